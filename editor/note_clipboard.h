#pragma once
// The score's notes on the clipboard. Our own copies hold exactly the bytes
// of the note layout: the count n (16-bit little-endian), then per note its
// pitch byte and its length-code byte. Beside them goes the same melody as
// MML text, so that it can be pasted into a text editor or a mail.
//
// The clipboard is outside input: whatever it holds, parsing yields only
// pairs whose pitch is 0..127 and whose length code is 1..13.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonbo::pikola {

struct NotePair {
  int pitch = 0;
  int lengthCode = 0;
  bool operator==(const NotePair&) const = default;
};

// The system clipboard as the score sees it. The program gives the real
// one; tests give a fake.
class NoteClipboard {
 public:
  virtual ~NoteClipboard() = default;
  // Replaces the clipboard's content with the note bytes and their MML text
  // (UTF-8).
  virtual void PutNotes(std::span<const uint8_t> block, const std::string& mmlText) = 0;
  // The note bytes, or nothing when the clipboard holds no notes of ours.
  virtual std::optional<std::vector<uint8_t>> GetNotes() = 0;
};

std::vector<uint8_t> BuildNoteBlock(std::span<const NotePair> notes);

// The pairs a block holds: at most its count, at most as many as its bytes
// hold, without the pairs a paste must not take. Each byte is read as a
// signed 8-bit value, so a pitch byte of 128 or more is no pitch.
std::vector<NotePair> ParseNoteBlock(std::span<const uint8_t> block);

// The notes as an MML document at the given tempo, in UTF-8.
std::string NotesAsMmlText(std::span<const NotePair> notes, int tempo);

}  // namespace tonbo::pikola
