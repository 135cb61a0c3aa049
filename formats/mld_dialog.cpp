/*
 * Holds the dialog's editable fields as text from opening to confirmation. The constructor fills
 * them from the conversion state and settings, the field, check and scroll methods change them,
 * and only Ok turns the text into bounded numbers in the export settings. The instrument is
 * resolved at that point too, by comparing the combo text with the fixed entries and then reading
 * it as a number.
 */
#include "formats/mld_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/text_encoding.h"

namespace tonbo {
namespace {

// The order is significant: an entry's index plus one is its instrument number. The first literal
// is split before the A because a hex escape takes every hex digit that follows, so \x83A would be
// read as one escape.
constexpr std::array<std::string_view, 6> kInstrumentEntries{
    "B1(\x83s\x83"
    "A\x83m\x95\x97)",                         // B1(ピアノ風)
    "C1(\x93S\x8B\xD5\x95\x97)",               // C1(鉄琴風)
    "A1(\x83I\x83\x8B\x83K\x83\x93\x95\x97)",  // A1(オルガン風)
    "B2(\x83M\x83^\x81[\x95\x97)",             // B2(ギター風)
    "C2(\x96\xD8\x8B\xD5\x95\x97)",            // C2(木琴風)
    "A2(\x83\x8A\x81[\x83h\x95\x97)",          // A2(リード風)
};

constexpr int kParts = 4;

char Fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The combo box's exact-string search ignores the case of single-byte
// letters; the second byte of a double-byte character is compared as it is.
bool SameEntryText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A second byte may look like a letter: the first entry holds 0x83 followed by 's', which must
    // not match 0x83 followed by 'S'. Both bytes are therefore compared unfolded, and a lead byte
    // that ends the text is compared alone.
    if (IsCp932LeadByte(uint8_t(a[i]))) {
      if (a[i] != b[i]) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
    } else if (Fold(a[i]) != Fold(b[i])) {
      return false;
    }
  }
  return true;
}

// The combo text read as an unsigned number: digits after optional blanks,
// within 32 bits; anything else is no number.
std::optional<uint32_t> ReadsAsUnsigned(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  const std::size_t first = i;
  uint64_t v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    v = v * 10 + uint64_t(t[i] - '0');
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit value cannot overflow however many digits are typed.
    if (v > UINT32_MAX) return std::nullopt;
  }
  if (i == first) return std::nullopt;
  return uint32_t(v);
}

class MldDialogModel final : public ExportDialogModel {
 public:
  MldDialogModel(const ConversionState& state, const ExportSettings& settings, unsigned& remembered)
      : remembered_(remembered) {
    title_ = std::string(state.Title.view());
    // Speed counts in sixteenths: 16 leaves the tempo as it is, and 24 turns 120 into 180. The
    // product is formed in long long and clamped before it becomes text.
    const long long tempo = (long long)state.Tempo * state.Speed / 16;
    tempo_ = std::to_string(std::clamp<long long>(tempo, kMldTempoMin, kMldTempoMax));
    range_ = ComputeKeyRange(state, kParts, state.Transpose, kMldOctaves);
    key_ = range_.key;
    noteLimit_ = std::to_string(remembered_);
    copyProhibit_ = settings.CopyProhibit != 0;
    mail_ = settings.MailBase64 != 0;
  }

  std::string Field(int id) const override {
    if (auto text = KeyRangeField(id, key_, range_.lo, range_.hi)) return *text;
    switch (id) {
      case 101: return title_;
      case 102: return tempo_;
      case 104: return noteLimit_;
      case kMldInstrumentCombo: return instrument_;
      default: return {};
    }
  }

  void SetField(int id, std::string_view text) override {
    switch (id) {
      case 101: title_ = text; break;
      case 102: tempo_ = text; break;
      case 104: noteLimit_ = text; break;
      case kMldInstrumentCombo: instrument_ = text; break;
      default: break;  // the key and the range are not editable
    }
  }

  bool Checked(int id) const override {
    if (id == kMldCopyProhibit) return copyProhibit_;
    if (id == kMldMailBase64) return mail_;
    return false;
  }

  void SetChecked(int id, bool on) override {
    if (id == kMldCopyProhibit) copyProhibit_ = on;
    if (id == kMldMailBase64) mail_ = on;
  }

  void Scroll(int id, Arrow arrow, bool ctrl) override {
    switch (id) {
      case 151: {
        // The tempo field is editable: the arrows step what it holds.
        unsigned v = std::clamp<unsigned>(FieldUnsigned(tempo_), kMldTempoMin, kMldTempoMax);
        // The value is clamped before the step, so a field that reads as 300 becomes 250 on Up and
        // 249 on Down.
        if (arrow == Arrow::Up && v < kMldTempoMax) ++v;
        if (arrow == Arrow::Down && v > kMldTempoMin) --v;
        tempo_ = std::to_string(v);
        break;
      }
      case 152: key_ = KeyArrow(key_, arrow, ctrl); break;
      case 153: noteLimit_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimit_), arrow, 32)); break;
      default: break;
    }
  }

  void Ok(ExportSettings& settings) override {
    settings.Title.Assign(std::string_view(title_));
    settings.Tempo = std::clamp(FieldSigned(tempo_), kMldTempoMin, kMldTempoMax);
    settings.KeyShift = key_;
    // The capped limit is both exported and remembered, so a larger typed number is not carried
    // over to the next opening.
    const unsigned limit = std::min(FieldUnsigned(noteLimit_), 32767u);
    settings.NoteLimit = int(limit);
    remembered_ = limit;
    settings.Instrument = InstrumentNumber();
    settings.CopyProhibit = copyProhibit_ ? 1 : 0;
    settings.MailBase64 = mail_ ? 1 : 0;
  }

 private:
  // An entry of the list gives 1..6; a typed number g gives g + 1, at most 256.
  int InstrumentNumber() const {
    for (std::size_t i = 0; i < kInstrumentEntries.size(); ++i)
      if (SameEntryText(instrument_, kInstrumentEntries[i])) return int(i) + 1;
    // The sum is widened to 64 bits because 4294967295 plus one would wrap to 0 in 32 bits. A
    // typed 0 gives 1, the same as the first entry, and 300 gives 256.
    if (const auto g = ReadsAsUnsigned(instrument_)) return int(std::min<uint64_t>(uint64_t(*g) + 1, 256));
    // Reached when the text is neither an entry nor a number, including the empty text the combo
    // starts with.
    return 0;
  }

  // Refers to the caller's variable, which must outlive the model; Ok writes through it.
  unsigned& remembered_;
  std::string title_, tempo_, noteLimit_, instrument_;
  KeyRange range_;
  int key_ = 0;
  bool copyProhibit_ = false;
  bool mail_ = false;
};

}  // namespace

std::span<const std::string_view> MldInstrumentEntries() { return kInstrumentEntries; }

std::unique_ptr<ExportDialogModel> OpenMldDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit) {
  return std::make_unique<MldDialogModel>(state, settings, rememberedNoteLimit);
}

}  // namespace tonbo
