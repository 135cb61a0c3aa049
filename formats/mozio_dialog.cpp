/*
 * Holds the working values of an export settings dialog between its opening and OK. The
 * constructor fills them from the conversion state, the settings and the remembered note limit;
 * Field and Checked report them, while SetField, SetChecked and Scroll change them. The export
 * settings and the remembered limit stay untouched until Ok writes them, so dropping the model
 * discards the edits.
 */
#include "formats/mozio_dialog.h"

#include <algorithm>

#include "core/octave_fit.h"
#include "formats/mozio.h"

namespace tonbo {
namespace {

constexpr int kParts = 3;  // main melody and two sub-melodies
constexpr OctaveBounds kMozioOctaves{72, 95, 84, 107};
constexpr unsigned kNoteLimitStep = 32;
constexpr unsigned kNoteLimitMax = 32767;

}  // namespace

MozioDialogModel::MozioDialogModel(const ConversionState& state, const ExportSettings& settings,
                                   unsigned& rememberedNoteLimit)
    : remembered_(rememberedNoteLimit) {
  title_ = CutShiftJis(state.Title.view(), kTitleLimit);

  // The tempo as it plays at the conversion speed, on the format's steps.
  const long playing = long(state.Tempo) * state.Speed / 16;
  // Kept when the playing tempo is above the last step. Otherwise the first step not below it
  // wins: tempo 120 at speed 16 plays at 120 and becomes 126.
  tempo_ = kMozioTempos.back();
  for (int t : kMozioTempos)
    if (t >= playing) {
      tempo_ = t;
      break;
    }
  ShowTempo();

  // Must precede ComputeRange, which passes this key to the fit and replaces it with the result.
  key_ = state.Transpose;
  ComputeRange(state);

  noteLimitText_ = std::to_string(remembered_);
  copyProhibit_ = settings.CopyProhibit != 0;
  triplets_ = settings.AllowTripletSixteenths != 0;
}

void MozioDialogModel::ComputeRange(const ConversionState& state) {
  const KeyRange r = ComputeKeyRange(state, kParts, key_, kMozioOctaves);
  lo_ = r.lo;
  hi_ = r.hi;
  key_ = r.key;
}

void MozioDialogModel::ShowTempo() { tempoText_ = std::to_string(tempo_); }

std::string MozioDialogModel::Field(int id) const {
  // The range is computed once, at opening; the current key is passed with it on each call, so key
  // arrows need no new scan.
  if (auto text = KeyRangeField(id, key_, lo_, hi_)) return *text;
  switch (id) {
    case kTitle: return title_;
    case kTempo: return tempoText_;
    case kNoteLimit: return noteLimitText_;
    default: return {};
  }
}

void MozioDialogModel::SetField(int id, std::string_view text) {
  // Tempo and key are read-only; the arrows set them.
  if (id == kTitle) title_ = CutShiftJis(text, kTitleLimit);
  // Kept as typed; the upper bound is applied only in Ok.
  if (id == kNoteLimit) noteLimitText_ = std::string(text);
}

bool MozioDialogModel::Checked(int id) const {
  if (id == kCopyProhibit) return copyProhibit_;
  if (id == kTriplets) return triplets_;
  return false;
}

void MozioDialogModel::SetChecked(int id, bool on) {
  if (id == kCopyProhibit) copyProhibit_ = on;
  if (id == kTriplets) triplets_ = on;
}

void MozioDialogModel::Scroll(int id, Arrow arrow, bool ctrl) {
  switch (id) {
    case kTempoArrows:
      // tempo_ is always a table value, so from 126 Up gives 138 and Down 114. The end checks keep
      // both searches from stepping outside the table, which must stay ascending.
      if (arrow == Arrow::Up && tempo_ < kMozioTempos.back()) {
        tempo_ = *std::upper_bound(kMozioTempos.begin(), kMozioTempos.end(), tempo_);
      } else if (arrow == Arrow::Down && tempo_ > kMozioTempos.front()) {
        tempo_ = *(std::lower_bound(kMozioTempos.begin(), kMozioTempos.end(), tempo_) - 1);
      }
      ShowTempo();
      break;
    case kKeyArrows: key_ = KeyArrow(key_, arrow, ctrl); break;
    case kNoteLimitArrows:
      noteLimitText_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimitText_), arrow, kNoteLimitStep));
      break;
    default: break;
  }
}

void MozioDialogModel::Ok(ExportSettings& settings) {
  settings.Title.Assign(std::string_view(title_));
  settings.Tempo = FieldSigned(tempoText_);
  settings.KeyShift = FieldSigned(Field(kKey));
  // Writes through the reference into the caller's variable, which must outlive this model. An
  // entry of 40000 is stored as 32767 here and in the settings.
  remembered_ = std::min(FieldUnsigned(noteLimitText_), kNoteLimitMax);
  settings.NoteLimit = int(remembered_);
  settings.CopyProhibit = copyProhibit_ ? 1 : 0;
  settings.AllowTripletSixteenths = triplets_ ? 1 : 0;
}

std::unique_ptr<ExportDialogModel> OpenMozioDialog(const ConversionState& state, const ExportSettings& settings,
                                                   unsigned& rememberedNoteLimit) {
  return std::make_unique<MozioDialogModel>(state, settings, rememberedNoteLimit);
}

}  // namespace tonbo
