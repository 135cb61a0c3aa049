/*
 * Holds the ALS export dialog's fields between opening and OK. The constructor takes title, tempo
 * and pitch range from the conversion state and the check boxes from the export settings. Edits
 * and arrows then change only the model's own copies, and Ok turns these into export settings.
 */
#include "formats/als_dialog.h"

#include <algorithm>

namespace tonbo {
namespace {

constexpr int kMinTempo = 60, kMaxTempo = 182;
constexpr unsigned kMaxNoteLimit = 32767;

// The tempo byte holds half the tempo: only even tempos of 60..182.
int EvenTempo(long long t) { return int(std::clamp<long long>(t, kMinTempo, kMaxTempo)) & ~1; }

}  // namespace

AlsDialogModel::AlsDialogModel(const ConversionState& state, const ExportSettings& settings,
                               unsigned& rememberedNoteLimit)
    : title_(state.Title.view()),
      noteLimit_(std::to_string(rememberedNoteLimit)),
      tieToRest_(settings.AlsTieToRest != 0),
      restBetweenRepeats_(settings.AlsRestBetweenRepeats != 0),
      approxTriplets_(settings.AlsApproxTriplets != 0),
      remembered_(rememberedNoteLimit) {
  // Integer division by 2 drops an odd tempo to the even one below: Tempo 125 at Speed 16 gives
  // 125, then 124. Both clamp bounds are even, so the result stays even.
  const long long scaled = (long long)state.Tempo * state.Speed / 16;
  tempo_ = std::to_string(std::clamp<long long>(scaled / 2 * 2, kMinTempo, kMaxTempo));
  // The writer writes only the first track, so only its range counts.
  lo_ = state.MinPitch[0];
  hi_ = state.MaxPitch[0];
  key_ = OctaveFit(lo_, hi_, state.Transpose, kOctaves);
}

std::string AlsDialogModel::Field(int id) const {
  if (auto text = KeyRangeField(id, key_, lo_, hi_)) return *text;
  switch (id) {
    case kTitle: return title_;
    case kTempo: return tempo_;
    case kNoteLimit: return noteLimit_;
    default: return {};
  }
}

void AlsDialogModel::SetField(int id, std::string_view text) {
  // Typed text is kept as it is, even out of range; the numbers are limited when an arrow or Ok
  // reads them.
  if (id == kTitle) title_ = text;
  if (id == kTempo) tempo_ = text;
  if (id == kNoteLimit) noteLimit_ = text;
}

bool AlsDialogModel::Checked(int id) const {
  switch (id) {
    case kTieToRest: return tieToRest_;
    case kRestBetweenRepeats: return restBetweenRepeats_;
    case kApproxTriplets: return approxTriplets_;
    default: return false;
  }
}

void AlsDialogModel::SetChecked(int id, bool on) {
  if (id == kTieToRest) tieToRest_ = on;
  if (id == kRestBetweenRepeats) restBetweenRepeats_ = on;
  if (id == kApproxTriplets) approxTriplets_ = on;
}

void AlsDialogModel::Scroll(int id, Arrow arrow, bool ctrl) {
  if (id == kTempoArrows) {
    // The typed tempo is clamped and made even before the step, so 121 becomes 120 and Up gives
    // 122. Steps of 2 from an even value land exactly on 60 or 182.
    int t = EvenTempo(FieldUnsigned(tempo_));
    if (arrow == Arrow::Up && t < kMaxTempo) t += 2;
    if (arrow == Arrow::Down && t > kMinTempo) t -= 2;
    tempo_ = std::to_string(t);
  } else if (id == kKeyArrows) {
    key_ = KeyArrow(key_, arrow, ctrl);
  } else if (id == kNoteLimitArrows) {
    noteLimit_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimit_), arrow, ctrl ? 128 : 32));
  }
}

void AlsDialogModel::Ok(ExportSettings& settings) {
  settings.Title.Assign(std::string_view(title_));
  settings.Tempo = EvenTempo(FieldSigned(tempo_));
  settings.KeyShift = key_;
  // Capped while still unsigned, so the conversion to int below cannot overflow; 40000 is both
  // exported and remembered as 32767.
  const unsigned limit = std::min(FieldUnsigned(noteLimit_), kMaxNoteLimit);
  settings.NoteLimit = int(limit);
  remembered_ = limit;
  settings.AlsTieToRest = tieToRest_ ? 1 : 0;
  settings.AlsRestBetweenRepeats = restBetweenRepeats_ ? 1 : 0;
  settings.AlsApproxTriplets = approxTriplets_ ? 1 : 0;
}

std::unique_ptr<ExportDialogModel> OpenAlsDialog(const ConversionState& state, const ExportSettings& settings,
                                                 unsigned& rememberedNoteLimit) {
  return std::make_unique<AlsDialogModel>(state, settings, rememberedNoteLimit);
}

}  // namespace tonbo
