/*
 * Turns score notes into clipboard bytes and back, and into MML text for other programs. The byte
 * form is written and read here directly, while the text form goes through the same Converter that
 * handles an editor part, fed with a temporary part holding just these notes.
 */
#include "editor/note_clipboard.h"

#include <memory>

#include "core/converter.h"
#include "core/editor_part.h"
#include "core/format_table.h"
#include "core/text_encoding.h"

namespace tonbo::pikola {

std::vector<uint8_t> BuildNoteBlock(std::span<const NotePair> notes) {
  std::vector<uint8_t> block(2 + 2 * notes.size(), 0);
  block[0] = uint8_t(notes.size() & 0xFF);
  block[1] = uint8_t((notes.size() >> 8) & 0xFF);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    block[2 + 2 * i] = uint8_t(notes[i].pitch);
    block[3 + 2 * i] = uint8_t(notes[i].lengthCode);
  }
  return block;
}

std::vector<NotePair> ParseNoteBlock(std::span<const uint8_t> block) {
  std::vector<NotePair> notes;
  if (block.size() < 2) return notes;
  const std::size_t held = (block.size() - 2) / 2;
  // Neither the count nor the size is believed alone: a block of 8 bytes that claims 5 notes holds
  // (8 - 2) / 2 = 3 pairs, so 3 are read. An odd last byte is ignored.
  const std::size_t count = std::min<std::size_t>(block[0] | (std::size_t(block[1]) << 8), held);
  for (std::size_t i = 0; i < count; ++i) {
    const int pitch = int8_t(block[2 + 2 * i]);
    const int code = int8_t(block[3 + 2 * i]);
    // A bad pair is dropped by itself; the pairs after it are still taken.
    if (pitch < 0 || pitch > 127 || code < 1 || code > 13) continue;
    notes.push_back({pitch, code});
  }
  return notes;
}

std::string NotesAsMmlText(std::span<const NotePair> notes, int tempo) {
  auto part = std::make_unique<EditorPart>();
  // Notes beyond the part's capacity are left out of the text.
  const std::size_t n = std::min<std::size_t>(notes.size(), kPartCapacity);
  for (std::size_t i = 0; i < n; ++i) {
    part->EditorPitches[0][i] = uint16_t(notes[i].pitch);
    part->EditorLengths[0][i] = uint16_t(notes[i].lengthCode);
  }
  part->PartNoteCount[0] = int(n);
  part->EditorTempo = tempo;
  Converter converter(Program::Editor);
  converter.AttachEditorPart(part.get());
  // A failed conversion gives an empty string.
  if (!converter.ConvertMelody({}, std::nullopt, kSourceEditorPart, kTargetMml)) return {};
  const auto bytes = converter.output();
  return Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tonbo::pikola
