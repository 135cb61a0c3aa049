#include "core/length_fitting.h"

namespace tonbo {

LengthFitter::LengthFitter(const ConversionState& state, FittingGrid grid) : g_(grid) {
  d_ = long(state.WholeNoteTicks) * state.TimeScale / 16;
  if (d_ < 1) d_ = 1;  // a degenerate time base must not divide by zero
  h_ = d_ / 2;
  if (g_.grid < 1) g_.grid = 1;
  exact_ = g_.unitsPerWhole % d_ == 0;
  scale_ = g_.unitsPerWhole / d_;
  gridAhead_ = long(g_.grid) * g_.unitsPerWhole / d_;
}

}  // namespace tonbo
