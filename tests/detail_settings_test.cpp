// The conversion detail settings dialog and the pseudo-chord menu command.
#include "core/detail_settings.h"

#include <gtest/gtest.h>

#include "core/conversion_state.h"

namespace tonbo {
namespace {

using namespace detail_ids;

// The state goes into the model's constructor, so every member must be set before m is built. The
// two numbers and the mix of 0 and 1 flags differ, which makes most mix-ups between controls
// visible.
TEST(DetailSettings, OpensWithTheStoredSettings) {
  ConversionState st;
  st.ShortNoteCut = 12;
  st.LowNoteCut = 40;
  st.JoinShortRests = 0;
  st.NoSubSixteenth = 1;
  st.HighNotePriority = 1;
  DetailSettingsModel m(st);
  EXPECT_EQ(m.Field(kShortNoteCut), "12");
  EXPECT_EQ(m.Field(kLowNoteCut), "40");
  EXPECT_FALSE(m.Checked(kJoinShortRests));
  EXPECT_TRUE(m.Checked(kNoSubSixteenth));
  EXPECT_TRUE(m.Checked(kHighNotePriority));
  EXPECT_FALSE(m.Enabled(kNoSubSixteenth));  // 181 is not checked
  EXPECT_TRUE(m.Enabled(kJoinShortRests));
}

// Field formats the stored int as a 32-bit unsigned number, so -1 comes out as 2^32 - 1.
TEST(DetailSettings, FieldsShowStoredValuesUnsigned) {
  ConversionState st;
  st.ShortNoteCut = -1;  // as typed earlier
  EXPECT_EQ(DetailSettingsModel(st).Field(kShortNoteCut), "4294967295");
}

TEST(DetailSettings, ArrowsStepWithinTheirRanges) {
  struct Case {
    int scrollBar, field, start;
    Arrow arrow;
    bool ctrl;
    const char* shown;
  };
  // A step is 1, or with Ctrl 10 for the short note cut and 12 for the low note cut. Results stop
  // at 0 and at 100 or 127: 95 + 10 shows 100, 120 + 12 shows 127, and 7 - 12 shows 0.
  // Arrow::Other leaves the value alone.
  const Case cases[] = {
      {kShortNoteArrows, kShortNoteCut, 0, Arrow::Up, false, "1"},
      {kShortNoteArrows, kShortNoteCut, 0, Arrow::Up, true, "10"},
      {kShortNoteArrows, kShortNoteCut, 95, Arrow::Up, true, "100"},
      {kShortNoteArrows, kShortNoteCut, 100, Arrow::Up, false, "100"},
      {kShortNoteArrows, kShortNoteCut, 5, Arrow::Down, true, "0"},
      {kShortNoteArrows, kShortNoteCut, 0, Arrow::Down, false, "0"},
      {kShortNoteArrows, kShortNoteCut, 500, Arrow::Up, false, "500"},  // typed beyond: not pulled back
      {kShortNoteArrows, kShortNoteCut, 500, Arrow::Down, false, "499"},
      {kLowNoteArrows, kLowNoteCut, 0, Arrow::Up, true, "12"},
      {kLowNoteArrows, kLowNoteCut, 120, Arrow::Up, true, "127"},
      {kLowNoteArrows, kLowNoteCut, 127, Arrow::Up, false, "127"},
      {kLowNoteArrows, kLowNoteCut, 30, Arrow::Down, true, "18"},
      {kLowNoteArrows, kLowNoteCut, 7, Arrow::Down, true, "0"},
      {kLowNoteArrows, kLowNoteCut, 7, Arrow::Other, false, "7"},
  };
  for (const Case& c : cases) {
    ConversionState st;
    // Both members get the start value, so one table can serve either pair of arrows; only the
    // field named in the row is checked.
    st.ShortNoteCut = st.LowNoteCut = c.start;
    DetailSettingsModel m(st);
    m.Scroll(c.scrollBar, c.arrow, c.ctrl);
    EXPECT_EQ(m.Field(c.field), c.shown) << c.scrollBar << " from " << c.start;
  }
}

TEST(DetailSettings, ArrowsStepTheWorkingValueNotTheTypedText) {
  ConversionState st;
  st.LowNoteCut = 20;
  DetailSettingsModel m(st);
  // SetField changes the text but not the number that Scroll works from, so the step goes from 20
  // to 21 and the typed 90 is lost, rather than becoming 91.
  m.SetField(kLowNoteCut, "90");
  m.Scroll(kLowNoteArrows, Arrow::Up, false);
  EXPECT_EQ(m.Field(kLowNoteCut), "21");
}

TEST(DetailSettings, JoinShortRestsEnablesNoSubSixteenth) {
  ConversionState st;
  DetailSettingsModel m(st);
  m.SetChecked(kNoSubSixteenth, true);  // disabled: the click does nothing
  EXPECT_FALSE(m.Checked(kNoSubSixteenth));
  m.SetChecked(kJoinShortRests, true);
  EXPECT_TRUE(m.Enabled(kNoSubSixteenth));
  m.SetChecked(kNoSubSixteenth, true);
  EXPECT_TRUE(m.Checked(kNoSubSixteenth));
  // Unchecking the first box only disables the second one. Its mark survives, so code reading
  // Checked cannot take a set mark to mean that the box is enabled.
  m.SetChecked(kJoinShortRests, false);
  EXPECT_FALSE(m.Enabled(kNoSubSixteenth));
  EXPECT_TRUE(m.Checked(kNoSubSixteenth));  // a disabled box keeps its mark
}

TEST(DetailSettings, ResetRestoresTheRecommendedValues) {
  ConversionState st;
  st.ShortNoteCut = 50;
  st.LowNoteCut = 60;
  st.NoSubSixteenth = 1;
  st.HighNotePriority = 1;
  // JoinShortRests is still 0 in this state, so the check after Reset shows that the recommended
  // value is on, which differs from a fresh state.
  DetailSettingsModel m(st);
  m.Reset();
  EXPECT_EQ(m.Field(kShortNoteCut), "0");
  EXPECT_EQ(m.Field(kLowNoteCut), "0");
  EXPECT_TRUE(m.Checked(kJoinShortRests));
  EXPECT_FALSE(m.Checked(kNoSubSixteenth));
  EXPECT_FALSE(m.Checked(kHighNotePriority));
  EXPECT_TRUE(m.Enabled(kNoSubSixteenth));
  // Had Reset changed only the text, this step would start from the old 50 and show 51.
  m.Scroll(kShortNoteArrows, Arrow::Up, false);  // the working value is 0 too
  EXPECT_EQ(m.Field(kShortNoteCut), "1");
}

TEST(DetailSettings, OkTakesTypedValuesAsTheyStand) {
  struct Case {
    const char* typed;
    int stored;
  };
  // Ok reads the text as a signed number without the arrows' limits. Leading spaces are skipped,
  // and text with no number in it gives 0.
  const Case cases[] = {{"500", 500}, {"-7", -7}, {"", 0}, {"abc", 0}, {" 42", 42}};
  for (const Case& c : cases) {
    ConversionState st;
    // The 3 makes the empty and "abc" rows meaningful: they must overwrite the old value with 0,
    // not leave it as it was.
    st.ShortNoteCut = 3;
    DetailSettingsModel m(st);
    m.SetField(kShortNoteCut, c.typed);
    m.SetField(kLowNoteCut, c.typed);
    m.Ok(st);
    EXPECT_EQ(st.ShortNoteCut, c.stored) << c.typed;
    EXPECT_EQ(st.LowNoteCut, c.stored) << c.typed;
  }
}

TEST(DetailSettings, OkStoresTheFlagsAndCancelNothing) {
  ConversionState st;
  {
    // The inner scope ends the model's life without a call to Ok, so whatever it would write on
    // destruction would show in the checks below.
    DetailSettingsModel m(st);
    m.SetChecked(kJoinShortRests, true);
    m.SetChecked(kNoSubSixteenth, true);
    m.SetChecked(kHighNotePriority, true);
    m.Scroll(kShortNoteArrows, Arrow::Up, true);
    // CANCEL: the model is dropped.
  }
  EXPECT_EQ(st.JoinShortRests, 0);
  EXPECT_EQ(st.ShortNoteCut, 0);
  DetailSettingsModel m(st);
  m.SetChecked(kJoinShortRests, true);
  m.SetChecked(kNoSubSixteenth, true);
  m.SetChecked(kHighNotePriority, true);
  // The same edits as in the dropped model, now followed by Ok, so the two outcomes differ only by
  // that call.
  m.Scroll(kShortNoteArrows, Arrow::Up, true);
  m.Ok(st);
  EXPECT_EQ(st.JoinShortRests, 1);
  EXPECT_EQ(st.NoSubSixteenth, 1);
  EXPECT_EQ(st.HighNotePriority, 1);
  EXPECT_EQ(st.ShortNoteCut, 10);
  EXPECT_EQ(st.PseudoChord, 0);  // not part of the dialog
}

TEST(DetailSettings, PseudoChordTogglesBetweenZeroAndTwo) {
  ConversionState st;
  // The return value tells whether the setting is on after the toggle.
  EXPECT_TRUE(TogglePseudoChord(st));
  EXPECT_EQ(st.PseudoChord, 2);
  EXPECT_FALSE(TogglePseudoChord(st));
  EXPECT_EQ(st.PseudoChord, 0);
  st.PseudoChord = 1;  // any other value counts as on
  EXPECT_FALSE(TogglePseudoChord(st));
  EXPECT_EQ(st.PseudoChord, 0);
}

}  // namespace
}  // namespace tonbo
