#include "editor/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/format_table.h"

namespace tonbo {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  // A path the system refuses to look at (a folder on the way without
  // permission) exists as far as the user can tell; it cannot be read.
  return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "読み取りが許可されていません";
    case EISDIR: return "フォルダです";
    case EIO: return "入出力エラーが起きました";
    default: return std::strerror(error);
  }
}

// Why an existing file cannot be read at all, or "" when it can (an empty
// file can: it holds no melody).
std::string ReadProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = Reason(errno);
  } else if (S_ISDIR(st.st_mode)) {
    why = Reason(EISDIR);
  } else {
    char byte;
    if (::read(fd, &byte, 1) < 0) why = Reason(errno);
  }
  ::close(fd);
  return why;
}

}  // namespace

int EditorSourceTypeOfExtension(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  if (ext == ".m3u") return kSourcePlayList;
  const FormatInfo* f = FormatByExtension(ext);
  return f ? f->editorSourceType : kSourceUnknown;
}

OpenResult OpenIntoEditor(Converter& converter, ScoreEditor& score, EditorState& state, const std::string& path) {
  OpenResult result;
  state.DocumentPath = path;
  score.ResetView();
  const int type = EditorSourceTypeOfExtension(path);
  bool converted = false;
  if (type > 0 && Exists(path)) {
    converter.ReloadInput = true;
    converter.AttachEditorPart(&score.part());
    converted = bool(converter.ConvertMelody(path, std::nullopt, type, kTargetEditorPart));
    if (!converted) {
      result.error = ReadProblem(path);
      if (!result.error.empty()) {
        result.error = "ファイルを読み込めません。\n" + path + "\n" + result.error;
        state.DocumentPath.clear();
      }
    }
  }
  if (!converted) {
    ResetConversionState(converter.state);
    score.Clear();
    score.part().EditorTempo = kDefaultTempo;
  }
  score.MarkAllChanged();
  score.StartHistory();
  result.title = type > 0 ? WindowTitle(path) : WindowTitle("");
  return result;
}

}  // namespace tonbo
