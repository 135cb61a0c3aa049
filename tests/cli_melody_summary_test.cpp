// The lengths tonbo info says: rounded as std::round rounds, halves up,
// also at the last bit below a half.
#include "cli/melody_summary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonbo::cli {
namespace {

TEST(MelodySummary, RoundedIsStdRoundForLengths) {
  for (double x : {0.0, 0.4, 0.5, 0.49999999999999994, 1.5, 2.5, 2.4999999999999996, 9499.5, 9500.499999999998,
                   1e15 + 0.5, 4503599627370495.5, 0x1p52, 0x1p60, 1e300}) {
    EXPECT_EQ(Rounded(x), std::round(x)) << x;
  }
}

TEST(MelodySummary, DurationRoundsOnceToTheTenth) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0:00.0"}, Case{9.54, "0:09.5"}, Case{9.55, "0:09.6"}, Case{59.96, "1:00.0"},
                        Case{599.96, "10:00.0"}, Case{-1, "0:00.0"}}) {
    EXPECT_EQ(Duration(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace tonbo::cli
