/*
 * Holds the chara-melody export settings while the dialog is open. They are worked out from the
 * melody at construction, changed by typing or by the arrows, and reach ExportSettings only in Ok.
 * Typed text is kept as it stands and becomes a number only when an arrow or Ok needs one. The
 * tempo stays on the entries of kCmdTempos, so the writer finds an exact digit for it.
 */
#include "formats/cmd_dialog.h"

#include <algorithm>

#include "formats/cmd.h"

namespace tonbo {
namespace {

constexpr unsigned kMaxNoteLimit = 32767;

}  // namespace

CmdDialogModel::CmdDialogModel(const ConversionState& state)
    : header_(kHeaderEntries[0]), noteLimit_(std::to_string(kOpeningNoteLimit)) {
  // The first tempo digit's tempo that is not below the melody's.
  const long long scaled = (long long)state.Tempo * state.Speed / 16;
  // Stays for a melody faster than the table: Tempo 120 at Speed 32 scales to 240, above 168. At
  // Speed 16 it is 120 and the loop picks 126.
  tempo_ = kCmdTempos[9];
  for (int t : kCmdTempos)
    if (t >= scaled) {
      tempo_ = t;
      break;
    }
  lo_ = state.MinPitch[0];
  hi_ = state.MaxPitch[0];
  key_ = OctaveFit(lo_, hi_, state.Transpose, kOctaves);
}

std::string CmdDialogModel::Field(int id) const {
  if (auto text = KeyRangeField(id, key_, lo_, hi_)) return *text;
  switch (id) {
    case kHeader: return header_;
    case kTempo: return std::to_string(tempo_);
    case kNoteLimit: return noteLimit_;
    default: return {};
  }
}

void CmdDialogModel::SetField(int id, std::string_view text) {
  if (id == kHeader) header_ = text;
  if (id == kNoteLimit) noteLimit_ = text;
}

void CmdDialogModel::Scroll(int id, Arrow arrow, bool ctrl) {
  if (id == kTempoArrows) {
    if (arrow == Arrow::Up && tempo_ < kCmdTempos[9]) {
      for (int t : kCmdTempos)
        if (t > tempo_) {
          tempo_ = t;
          break;
        }
    } else if (arrow == Arrow::Down && tempo_ > kCmdTempos[0]) {
      // Runs from the top so that the first hit is the nearest lower entry: 126 goes to 114.
      for (int i = 9; i >= 0; --i)
        if (kCmdTempos[i] < tempo_) {
          tempo_ = kCmdTempos[i];
          break;
        }
    }
  } else if (id == kKeyArrows) {
    key_ = KeyArrow(key_, arrow, ctrl);
  } else if (id == kNoteLimitArrows) {
    noteLimit_ = std::to_string(NoteLimitArrow(FieldUnsigned(noteLimit_), arrow, 32));
  }
}

void CmdDialogModel::Ok(ExportSettings& settings) {
  settings.Title.Assign(std::string_view(header_));  // the writer's header text
  settings.Tempo = tempo_;
  settings.KeyShift = key_;
  // Capped while still unsigned, so the int cannot overflow; 0 stays 0, which WriteCmd takes as no
  // limit.
  settings.NoteLimit = int(std::min(FieldUnsigned(noteLimit_), kMaxNoteLimit));
}

std::unique_ptr<ExportDialogModel> OpenCmdDialog(const ConversionState& state, const ExportSettings&, unsigned&) {
  return std::make_unique<CmdDialogModel>(state);
}

}  // namespace tonbo
