#pragma once
// Export settings dialogs without any UI: the model holds the fields as
// text and the check boxes, steps values with the arrows, and applies the
// fields to ExportSettings on OK. Qt views in the editor only bind widgets
// to a model; tonbo opens a model and confirms it with OK.
//
// Field and control identifiers are those of the dialog resources
// (101 title, 102 tempo, 103 key, 104 note limit, 151..153 the arrows, ...).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/conversion_state.h"
#include "core/octave_fit.h"

namespace tonbo {

enum class Arrow { Up, Down, Other };  // SB_LINEUP, SB_LINEDOWN, anything else

class ExportDialogModel {
 public:
  virtual ~ExportDialogModel() = default;

  // Field texts are Shift-JIS bytes, as the dialog's edit controls hold them.
  virtual std::string Field(int id) const = 0;
  virtual void SetField(int id, std::string_view text) = 0;  // typing into an editable field
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool on) = 0;
  // An arrow of scroll bar `id`; `ctrl` while Ctrl is held.
  virtual void Scroll(int id, Arrow arrow, bool ctrl) = 0;
  // OK: stores the fields in the settings (and what the dialog remembers).
  virtual void Ok(ExportSettings& settings) = 0;
  // CANCEL stores nothing: simply drop the model.
};

// Numbers as the dialogs read their fields: an optional sign and digits
// after optional blanks; text that is no number gives 0.
int FieldSigned(std::string_view text);
unsigned FieldUnsigned(std::string_view text);

// A title field's text limit: at most maxBytes bytes of Shift-JIS, never
// splitting a double-byte character.
std::string CutShiftJis(std::string_view text, std::size_t maxBytes);

// The key arrows shared by every dialog: step 12 with Ctrl, else 1, within -36..36.
int KeyArrow(int key, Arrow arrow, bool ctrl);
// The note-limit arrows: the value lowered to `cap` (1024 in most dialogs),
// then to the next or previous multiple of step, up to `cap`.
unsigned NoteLimitArrow(unsigned value, Arrow arrow, unsigned step, unsigned cap = 1024);

// The tempo a dialog opens with: the first of its tempo values (ascending)
// not below ConversionState.Tempo x Speed / 16, else the last one.
int OpeningTempo(const ConversionState& state, std::span<const int> tempi);
// The tempo arrows: up to the next value above, down to the last below.
int TempoArrow(int tempo, Arrow arrow, std::span<const int> tempi);

// The range computation: lo and hi over the first `parts` tracks (only the
// first under pseudo-chords), then the octave fit from `key`.
struct KeyRange {
  int lo = 0, hi = 0, key = 0;
};
KeyRange ComputeKeyRange(const ConversionState& state, int parts, int key, OctaveBounds bounds);

// The fields every dialog shows alike: 103 the key, 201 and 202 the lowest
// and highest pitch shifted by it. Nothing for any other id.
std::optional<std::string> KeyRangeField(int id, int key, int lo, int hi);

}  // namespace tonbo
