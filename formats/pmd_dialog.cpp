/*
 * Backs the Pana-melody export dialog, holding its settings between opening and confirmation. The
 * constructor works out starting tempo, key and pitch range from the conversion state; Field then
 * shows them, SetField, SetChecked and Scroll change them, and nothing reaches ExportSettings
 * until Ok. Note limit and instrument stay as raw text until then, so half-typed input is kept as
 * it is.
 */
#include "formats/pmd_dialog.h"

#include <algorithm>

namespace tonbo {
namespace {

constexpr std::array<int, 10> kTempi{60, 72, 84, 96, 108, 114, 126, 138, 150, 168};
constexpr OctaveBounds kPmdOctaves{72, 95, 84, 107};
constexpr int kParts = 3;
constexpr unsigned kOpeningNoteLimit = 128;
constexpr unsigned kMaxNoteLimit = 160;

// "1(シンセ)" .. "7(リコーダー)", "9(口笛)".
constexpr std::array<std::string_view, 8> kEntries{
    "\x31\x28\x83\x56\x83\x93\x83\x5a\x29",
    "\x32\x28\x83\x73\x83\x41\x83\x6d\x29",
    "\x33\x28\x93\x64\x8e\x71\x83\x49\x83\x8b\x83\x4b\x83\x93\x29",
    "\x34\x28\x83\x60\x83\x83\x83\x79\x83\x8b\x83\x49\x83\x8b\x83\x4b\x83\x93\x29",
    "\x35\x28\x96\xd8\x8b\xd5\x29",
    "\x36\x28\x93\x53\x8b\xd5\x29",
    "\x37\x28\x83\x8a\x83\x52\x81\x5b\x83\x5f\x81\x5b\x29",
    "\x39\x28\x8c\xfb\x93\x4a\x29",
};

// Typed text that is a number: blanks, digits, blanks.
bool ReadsAsNumber(std::string_view t, long long& value) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  const std::size_t digits = i;
  value = 0;
  // Capping after each digit keeps a long run of digits from overflowing.
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) value = std::min(value * 10 + (t[i] - '0'), 1000000LL);
  if (i == digits) return false;
  while (i < t.size() && t[i] == ' ') ++i;
  return i == t.size();
}

}  // namespace

const std::array<std::string_view, 8>& PmdDialogModel::InstrumentEntries() { return kEntries; }

// Matches whole entries first, then a bare number; text that is neither gives 0.
int PmdDialogModel::InstrumentFor(std::string_view text) {
  // The first seven entries give 1 to 7; the eighth is labelled 9, so its index 7 can't simply be
  // raised by one.
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    if (text == kEntries[i]) return i < 7 ? int(i) + 1 : 9;
  long long e = 0;
  if (ReadsAsNumber(text, e)) return int(std::min(e + 1, 10LL));
  return 0;
}

PmdDialogModel::PmdDialogModel(const ConversionState& state, const ExportSettings& settings)
    : tempo_(OpeningTempo(state, kTempi)),
      noteLimit_(std::to_string(kOpeningNoteLimit)),
      fixedName_(settings.PmdFixedName != 0) {
  const KeyRange r = ComputeKeyRange(state, kParts, state.Transpose, kPmdOctaves);
  key_ = r.key;
  lo_ = r.lo;
  hi_ = r.hi;
}

std::string PmdDialogModel::Field(int id) const {
  // Key and range ids are answered here first; an empty result falls through to the switch.
  if (auto text = KeyRangeField(id, key_, lo_, hi_)) return *text;
  switch (id) {
    case kTempo: return std::to_string(tempo_);
    case kNoteLimit: return noteLimit_;
    case kInstrument: return instrument_;
    default: return {};
  }
}

// Tempo and key ignore typed text and change only through Scroll.
void PmdDialogModel::SetField(int id, std::string_view text) {
  if (id == kNoteLimit) noteLimit_ = text;
  if (id == kInstrument) instrument_ = text;
}

bool PmdDialogModel::Checked(int id) const { return id == kFixedName && fixedName_; }

void PmdDialogModel::SetChecked(int id, bool on) {
  if (id == kFixedName) fixedName_ = on;
}

void PmdDialogModel::Scroll(int id, Arrow arrow, bool ctrl) {
  switch (id) {
    case kTempoArrows: tempo_ = TempoArrow(tempo_, arrow, kTempi); break;
    case kKeyArrows: key_ = KeyArrow(key_, arrow, ctrl); break;
    case kNoteLimitArrows:
      // The limit is parsed from its text at each step, so an arrow continues from whatever was
      // typed.
      noteLimit_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimit_), arrow, 32, kMaxNoteLimit));
      break;
    default: break;
  }
}

void PmdDialogModel::Ok(ExportSettings& settings) {
  settings.Tempo = FieldSigned(Field(kTempo));
  settings.KeyShift = FieldSigned(Field(kKey));
  const unsigned limit = FieldUnsigned(noteLimit_);
  // Zero means the maximum here, as does anything above it: 0 and 200 both store 160, while 100
  // stays 100.
  settings.NoteLimit = int(limit == 0 || limit > kMaxNoteLimit ? kMaxNoteLimit : limit);
  settings.Instrument = InstrumentFor(instrument_);
  settings.PmdFixedName = fixedName_ ? 1 : 0;
}

std::unique_ptr<ExportDialogModel> OpenPmdDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& /*rememberedNoteLimit*/) {
  return std::make_unique<PmdDialogModel>(state, settings);
}

}  // namespace tonbo
