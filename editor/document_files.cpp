/*
 * Replaces the editor's part with what a file holds, or with an empty part when nothing could be
 * converted. The extension alone picks the type; the file is then read and handed to the
 * converter, which writes into the score's part. Either way the view starts over and the undo
 * history restarts last, so the opening itself is not an undoable change.
 */
#include "editor/document_files.h"

#include <cerrno>

#include "core/file_io.h"
#include "core/format_table.h"
#include "editor/editor_messages.h"

namespace tonbo::pikola {
namespace {

// A missing file and an empty one open as an empty part, as they always
// did; any other failure to read is told.
bool OpensSilently(const IoResult& failure) {
  if (failure.problem == IoProblem::Empty) return true;
  // ENOTDIR is a missing file too: part of the path before the last name is not a folder.
  return failure.problem == IoProblem::System && (failure.code == ENOENT || failure.code == ENOTDIR);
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
  // Set before the read and taken back only for a failure that is told, so a missing file keeps
  // its name as the document.
  state.DocumentPath = path;
  state.DocumentLeftOut = {};
  score.ResetView();
  const int type = EditorSourceTypeOfExtension(path);
  // Stays false for a type that is not a format, a failed read and a failed conversion alike; all
  // of them end in the empty part below.
  bool converted = false;
  if (IsFormatSource(type)) {
    ReadResult read = ReadFile(path, {.regularFilesOnly = true});
    if (read.status) {
      converter.SetInputBytes(std::move(read.bytes));
      converter.ReloadInput = true;
      converter.AttachEditorPart(&score.part());
      converted = bool(converter.ConvertMelody(path, std::nullopt, type, kTargetEditorPart));
    } else if (!OpensSilently(read.status)) {
      result.error = messages::ReadFailure(path, read.status);
      state.DocumentPath.clear();
    }
  }
  if (converted) {
    // Has to follow the conversion, since it looks at the state, stream and output that the
    // conversion left in the converter.
    result.leftOut = WhatOpeningLeftOut(converter.state, converter.settings, converter.stream(), converter.output(),
                                        converter.input(), type);
    state.DocumentLeftOut = result.leftOut;
    if (result.leftOut.Any()) result.notice = messages::OpenNotice(path, result.leftOut, type == kSourceMml);
  } else {
    ResetConversionState(converter.state);
    score.Clear();
    score.part().EditorTempo = kDefaultTempo;
  }
  score.MarkAllChanged();
  score.StartHistory();
  // A file that could not be read leaves no document, as New does.
  result.title = IsFormatSource(type) && result.error.empty() ? WindowTitle(path) : WindowTitle("");
  return result;
}

}  // namespace tonbo::pikola
