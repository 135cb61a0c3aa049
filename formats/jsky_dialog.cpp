/*
 * Keeps the edited values apart from ExportSettings: the constructor fills them from the
 * conversion state, SetField and Scroll change them, Field gives them as text, and Ok stores them.
 * The note limit stays as typed text until a step or Ok needs its number. Ok also writes that
 * limit through a reference to the caller's variable, which must therefore outlive the model.
 */
#include "formats/jsky_dialog.h"

#include <algorithm>
#include <array>

namespace tonbo {
namespace {

constexpr std::array<int, 4> kTempi{96, 108, 126, 150};
constexpr OctaveBounds kJskyOctaves{57, 90, 69, 102};
constexpr int kParts = 4;
constexpr unsigned kMaxNoteLimit = 32767;

bool IsLeadByte(uint8_t c) { return (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

// At most `limit` bytes of Shift-JIS text, without splitting a character.
std::string_view Limited(std::string_view t, std::size_t limit) {
  std::size_t i = 0;
  while (i < t.size()) {
    const std::size_t size = IsLeadByte(uint8_t(t[i])) ? 2 : 1;
    // A two-byte character that would cross the limit is left out whole: with limit 24 and 23
    // bytes taken, a lead byte ends the text at 23.
    if (i + size > limit) break;
    i += size;
  }
  // A lead byte as the very last byte counts as two, which puts i one past the size.
  return t.substr(0, std::min(i, t.size()));
}

}  // namespace

JskyDialogModel::JskyDialogModel(const ConversionState& state, unsigned& rememberedNoteLimit)
    : remembered_(rememberedNoteLimit),
      title_(state.Title.view()),
      tempo_(OpeningTempo(state, kTempi)),
      noteLimit_(std::to_string(rememberedNoteLimit)) {
  const KeyRange r = ComputeKeyRange(state, kParts, state.Transpose, kJskyOctaves);
  key_ = r.key;
  lo_ = r.lo;
  hi_ = r.hi;
}

std::string JskyDialogModel::Field(int id) const {
  if (auto text = KeyRangeField(id, key_, lo_, hi_)) return *text;
  switch (id) {
    case kTitle: return title_;
    case kTempo: return std::to_string(tempo_);
    case kNoteLimit: return noteLimit_;
    default: return {};
  }
}

void JskyDialogModel::SetField(int id, std::string_view text) {
  // Typing stops at the title field's limit; the opening title may be longer.
  if (id == kTitle) title_ = Limited(text, kTitleLimit);
  if (id == kNoteLimit) noteLimit_ = text;
}

void JskyDialogModel::Scroll(int id, Arrow arrow, bool ctrl) {
  switch (id) {
    case kTempoArrows: tempo_ = TempoArrow(tempo_, arrow, kTempi); break;
    case kKeyArrows: key_ = KeyArrow(key_, arrow, ctrl); break;
    // The step starts from the field's text, so a number typed by hand is its base.
    case kNoteLimitArrows: noteLimit_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimit_), arrow, 32)); break;
    default: break;
  }
}

void JskyDialogModel::Ok(ExportSettings& settings) {
  // The field is read with room for 24 bytes.
  settings.Title.Assign(std::string_view(title_).substr(0, kTitleLimit));
  settings.Tempo = FieldSigned(Field(kTempo));
  settings.KeyShift = FieldSigned(Field(kKey));
  // Capped while still unsigned, so the cast to int cannot turn negative: 40000 becomes 32767.
  const unsigned limit = std::min(FieldUnsigned(noteLimit_), kMaxNoteLimit);
  settings.NoteLimit = int(limit);
  remembered_ = limit;
}

std::unique_ptr<ExportDialogModel> OpenJskyDialog(const ConversionState& state, const ExportSettings& /*settings*/,
                                                  unsigned& rememberedNoteLimit) {
  return std::make_unique<JskyDialogModel>(state, rememberedNoteLimit);
}

}  // namespace tonbo
