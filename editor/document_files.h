#pragma once
// Opening a file into the editor, free of any window system. The command
// line, a dropped file and the open dialog all open through OpenIntoEditor;
// the saves are the file commands' (editor/file_commands.h).

#include <string>

#include "core/converter.h"
#include "editor/editor_state.h"
#include "editor/left_out.h"
#include "editor/score_editor.h"

namespace tonbo::pikola {

// The editor's SourceType of a path by its extension alone (".m3u"
// kSourcePlayList, unknown kSourceUnknown), whether or not the file exists.
int EditorSourceTypeOfExtension(const std::string& path);

struct OpenResult {
  std::string title;  // the window title to show (UTF-8)
  // Set when the file exists but could not be read at all (no permission,
  // an I/O error, a folder, a FIFO or device): what to tell the user. A
  // missing or empty file, or one that holds no melody, opens as an empty
  // part without a word.
  std::string error;
  // What the part could not take from the file, and the notice that says
  // so (empty when it took everything).
  LeftOut leftOut;
  std::string notice;
};

// Opens `path` into the part: the caret, the selection and the view start
// over; a readable file of a known type is converted into the part and sets
// its tempo; anything else leaves an empty part at tempo 120. Only a
// regular file is read, and nothing waits on a FIFO or device. The path
// becomes DocumentPath, and what the part left out of it DocumentLeftOut,
// except for a file that could not be read, which leaves no document (the
// title then is "PIKOLA"), so that a later save asks for a name. The undo
// history starts afresh and the part counts as unmodified. The caller
// redraws the score in full and shows the tempo.
OpenResult OpenIntoEditor(Converter& converter, ScoreEditor& score, EditorState& state, const std::string& path);

}  // namespace tonbo::pikola
