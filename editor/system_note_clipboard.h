#pragma once
// The score's notes on the system clipboard: the note bytes under our own
// MIME type, and the same melody as plain MML text for other programs.
// Paste reads only our own type.

#include "editor/note_clipboard.h"

namespace tonbo::pikola {

inline constexpr const char* kNotesMimeType = "application/x-pikola-notes";

class SystemNoteClipboard : public NoteClipboard {
 public:
  void PutNotes(std::span<const uint8_t> block, const std::string& mmlText) override;
  std::optional<std::vector<uint8_t>> GetNotes() override;
};

}  // namespace tonbo::pikola
