#include "core/detail_settings.h"

#include <algorithm>

namespace tonbo {
namespace {

using namespace detail_ids;

// The fields show the working values as unsigned numbers.
std::string Shown(int v) { return std::to_string(unsigned(v)); }

// Up raises by the step up to the top, down lowers by it down to 0; a value
// already beyond the limit is not moved towards it by the other arrow.
int Step(int v, Arrow arrow, int step, int top) {
  if (arrow == Arrow::Up && v < top) return std::min(v + step, top);
  if (arrow == Arrow::Down && v > 0) return std::max(v - step, 0);
  return v;
}

}  // namespace

DetailSettingsModel::DetailSettingsModel(const ConversionState& s)
    : shortWorking_(s.ShortNoteCut),
      lowWorking_(s.LowNoteCut),
      shortField_(Shown(s.ShortNoteCut)),
      lowField_(Shown(s.LowNoteCut)),
      join_(s.JoinShortRests != 0),
      noSubSixteenth_(s.NoSubSixteenth != 0),
      highPriority_(s.HighNotePriority != 0) {}

std::string DetailSettingsModel::Field(int id) const {
  if (id == kShortNoteCut) return shortField_;
  if (id == kLowNoteCut) return lowField_;
  return {};
}

void DetailSettingsModel::SetField(int id, std::string_view text) {
  if (id == kShortNoteCut) shortField_ = text;
  if (id == kLowNoteCut) lowField_ = text;
}

bool DetailSettingsModel::Checked(int id) const {
  switch (id) {
    case kJoinShortRests: return join_;
    case kNoSubSixteenth: return noSubSixteenth_;
    case kHighNotePriority: return highPriority_;
    default: return false;
  }
}

bool DetailSettingsModel::Enabled(int id) const { return id != kNoSubSixteenth || join_; }

void DetailSettingsModel::SetChecked(int id, bool on) {
  if (!Enabled(id)) return;  // a disabled box cannot be clicked
  switch (id) {
    case kJoinShortRests: join_ = on; break;
    case kNoSubSixteenth: noSubSixteenth_ = on; break;
    case kHighNotePriority: highPriority_ = on; break;
    default: break;
  }
}

void DetailSettingsModel::Scroll(int id, Arrow arrow, bool ctrl) {
  if (id == kShortNoteArrows) {
    shortWorking_ = Step(shortWorking_, arrow, ctrl ? 10 : 1, 100);
    shortField_ = Shown(shortWorking_);
  } else if (id == kLowNoteArrows) {
    lowWorking_ = Step(lowWorking_, arrow, ctrl ? 12 : 1, 127);
    lowField_ = Shown(lowWorking_);
  }
}

void DetailSettingsModel::Reset() {
  shortWorking_ = lowWorking_ = 0;
  shortField_ = lowField_ = Shown(0);
  join_ = true;
  noSubSixteenth_ = false;
  highPriority_ = false;
}

void DetailSettingsModel::Ok(ConversionState& s) const {
  s.ShortNoteCut = FieldSigned(shortField_);
  s.LowNoteCut = FieldSigned(lowField_);
  s.JoinShortRests = join_ ? 1 : 0;
  s.NoSubSixteenth = noSubSixteenth_ ? 1 : 0;  // kept as checked, even while disabled
  s.HighNotePriority = highPriority_ ? 1 : 0;
}

bool TogglePseudoChord(ConversionState& s) {
  s.PseudoChord = s.PseudoChord == 0 ? 2 : 0;
  return s.PseudoChord != 0;
}

}  // namespace tonbo
