#include "editor/file_commands.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/format_table.h"
#include "editor/editor_state.h"

namespace tonbo {
namespace {

constexpr std::string_view kProgramName = "PIKOLA";

// The formats the open dialog offers, in its order, by the table's keys.
constexpr std::array<std::string_view, 7> kOpenDialogFormats{"als", "cmd", "pmd", "mld", "mozio", "mml", "mid"};

// The save dialog's names for the three kinds of MOZIO file, one for each
// of the format's extensions.
constexpr std::array<std::string_view, 3> kMozioSaveKinds{"AN-X31Severﾌｧｲﾙ", "ﾄﾞｯﾄiﾌｧｲﾙ", "ﾄﾞｯﾄi試聴用ﾌｧｲﾙ"};

const FormatInfo* FormatByKey(std::string_view key) {
  for (const FormatInfo& f : Formats())
    if (f.key == key) return &f;
  return nullptr;
}

// The patterns of a format's extensions: "*.mmd;*.mel;*.sml".
std::string PatternsOf(const FormatInfo& f) {
  std::string patterns;
  for (std::string_view ext : f.extensions) {
    if (ext.empty()) continue;
    if (!patterns.empty()) patterns += ';';
    patterns += "*";
    patterns += ext;
  }
  return patterns;
}

// Paths split as the dialogs split them: drive and folder (with the
// closing slash), the file name, and the file name without its extension.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string StemOf(const std::string& path) {
  const std::string name = NameOf(path);
  return name.substr(0, name.find_last_of('.'));
}

std::string WorkingFolder() {
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  return ec || here.empty() ? std::string() : here + "/";
}

// The message of a save that could not be written: the file and the
// reason the system gave.
std::string WriteFailureText(const std::string& path, const std::string& error) {
  const std::string prefix = "cannot write " + path + ": ";
  const std::string reason = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
  std::string text = "ファイルを書き込めませんでした。\n\n" + path + "\n\n理由: " + reason;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) text += "\n\n元のファイルはそのまま残っています。";
  return text;
}

}  // namespace

int ExportKindOfCommand(int command) {
  switch (command) {
    case 5: return kSaveOverMml;
    case 111: return kTargetMml;
    case 101: return kTargetMidi;
    case 105: return 1;
    case 106: return 2;
    case 107: return 3;
    case 108: return 8;
    case 109: return 6;
    case 165: return 9;
    default: return 0;
  }
}

std::string MmlDocumentFor(const std::string& documentPath) {
  const std::string ext = ExtensionOf(documentPath);
  if (ext == ".mml") return documentPath;
  // Only the "c" goes, so that the name keeps the case it was given.
  if (ext == ".mmlc") return documentPath.substr(0, documentPath.size() - 1);
  return {};
}

std::string ExportExtension(int kind, const ExportSettings& settings) {
  const int target = kind == kSaveOverMml ? kTargetMml : kind;
  for (const FormatInfo& f : Formats())
    if (f.targetKind == target && f.mailText == (target == 8 && settings.MailBase64 != 0))
      return std::string(f.WriteExtension());
  return {};
}

std::string SuffixForFilter(const SaveRequest& request, int filterIndex) {
  if (filterIndex < 0 || filterIndex >= int(request.filters.size())) return request.defaultSuffix;
  const std::string& patterns = request.filters[std::size_t(filterIndex)].patterns;
  const std::string first = patterns.substr(0, patterns.find(';'));
  if (first.rfind("*.", 0) != 0 || first == "*.*") return request.defaultSuffix;
  return first.substr(2);
}

FileCommands::FileCommands(Converter& converter, EditorPart& part, std::string& documentPath,
                           FileCommandPrompts& prompts)
    : converter_(converter), part_(part), documentPath_(documentPath), prompts_(prompts) {}

OpenRequest FileCommands::OpenDialogRequest() const {
  OpenRequest r;
  r.title = std::string(kProgramName) + " [ファイルを開く]";
  r.folder = FolderOf(documentPath_);
  if (r.folder.empty()) r.folder = WorkingFolder();
  r.fileName = NameOf(documentPath_);
  std::string all;
  for (std::string_view key : kOpenDialogFormats) {
    const FormatInfo* f = FormatByKey(key);
    if (!f) continue;
    r.filters.push_back({std::string(f->displayName), PatternsOf(*f)});
    all += (all.empty() ? "" : ";") + r.filters.back().patterns;
  }
  r.filters.insert(r.filters.begin(), {"全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ", all});
  return r;
}

bool FileCommands::ChooseFileToOpen() {
  // DocumentPath changes only when a file was chosen, so that a cancel
  // leaves the saves' default name as it was.
  const std::optional<std::string> chosen = prompts_.AskFileToOpen(OpenDialogRequest());
  if (!chosen) return false;
  documentPath_ = *chosen;
  return true;
}

bool FileCommands::RunSettingsDialog(int kind) {
  const FormatInfo* f = FormatByTarget(kind);
  if (!f || !f->dialog) return true;  // MML and MIDI have no settings
  auto model = f->dialog(converter_.state, converter_.settings, rememberedNoteLimit_[std::size_t(kind)]);
  if (!prompts_.EditExportSettings(kind, *model)) return false;
  model->Ok(converter_.settings);
  return true;
}

std::string FileCommands::DefaultName(int kind) const {
  std::string name = StemOf(documentPath_);
  if (name.empty()) name = "noname";
  if (kind == 3 && converter_.settings.PmdFixedName != 0) name = "melody";
  return FolderOf(documentPath_) + name + ExportExtension(kind, converter_.settings);
}

SaveRequest FileCommands::SaveDialogRequest(int kind, const std::string& defaultName) const {
  const std::string ext = ExportExtension(kind, converter_.settings);
  SaveRequest r;
  r.title = std::string(kProgramName) + " [" + ext + "ファイルを作成]";
  // The last save's folder; before any save, the document's.
  r.folder = !lastSaveFolder_.empty() ? lastSaveFolder_ : FolderOf(documentPath_);
  if (r.folder.empty()) r.folder = WorkingFolder();
  // For MOZIO and J-SKY the file kind chosen in the dialog gives the extension.
  r.fileName = kind == 6 || kind == 9 ? StemOf(defaultName) : NameOf(defaultName);
  r.defaultSuffix = ext.empty() ? ext : ext.substr(1);
  if (kind == 6) {
    const FormatInfo* f = FormatByTarget(6);
    for (std::size_t i = 0; f && i < kMozioSaveKinds.size(); ++i)
      r.filters.push_back({std::string(kMozioSaveKinds[i]), "*" + std::string(f->extensions[i])});
  } else if (kind == 9) {
    for (const FormatInfo& f : Formats())
      if (f.targetKind == 9) r.filters.push_back({std::string(f.displayName), PatternsOf(f)});
  } else {
    r.filters.push_back({"すべてのﾌｧｲﾙ", "*.*"});
  }
  return r;
}

std::optional<std::string> FileCommands::ChooseOutput(int kind, const std::string& defaultName) {
  // Saving over an MML document needs no dialog.
  if (kind == kSaveOverMml)
    if (std::string own = MmlDocumentFor(documentPath_); !own.empty()) return own;
  const SaveAnswer answer = prompts_.AskSaveName(SaveDialogRequest(kind, defaultName));
  lastSaveFolder_ = answer.confirmed ? FolderOf(answer.path) : std::string();
  if (!answer.confirmed) return std::nullopt;
  return answer.path;
}

ExportResult FileCommands::Export(int kind) {
  const int target = kind == kSaveOverMml ? kTargetMml : kind;
  PrepareExportState(converter_.state, part_);
  // The settings dialogs open with the tempo the editor plays, which the
  // user may have changed since the file was read.
  converter_.state.Tempo = part_.EditorTempo;
  if (!RunSettingsDialog(target)) return {};
  const std::optional<std::string> path = ChooseOutput(kind, DefaultName(kind));
  if (!path) return {};

  const ConvertResult written = converter_.ConvertMelody({}, *path, kSourceEditorPart, target);
  if (!written) {
    prompts_.ShowError(WriteFailureText(*path, written.error));
    return {ExportOutcome::Failed, *path, std::nullopt};
  }
  ExportResult result{ExportOutcome::Written, *path, std::nullopt};
  if (target == kTargetMml) {
    documentPath_ = *path;
    result.title = WindowTitle(*path);
  }
  return result;
}

}  // namespace tonbo
