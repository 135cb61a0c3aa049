#include "core/length_fitting.h"

namespace tonbo {

TimeBaseRatio::TimeBaseRatio(const ConversionState& state, int unitsPerWhole, int grid) {
  d = long(state.WholeNoteTicks) * state.TimeScale / 16;
  if (d < 1) d = 1;  // a degenerate time base must not divide by zero
  h = d / 2;
  exact = unitsPerWhole % d == 0;
  scale = unitsPerWhole / d;
  gridAhead = long(grid) * unitsPerWhole / d;
}

}  // namespace tonbo
