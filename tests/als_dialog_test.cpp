// The ALS export settings model: opening values, octave fit over the first
// track, the arrows, OK and the remembered note limit.
#include "formats/als_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/conversion_state.h"
#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using D = AlsDialogModel;

// The tests build a melody state here, open the dialog model on it, drive it through SetField,
// Scroll and SetChecked, and compare the text that Field shows. Ok then writes the fields into an
// ExportSettings and the note limit into `remembered`. The model refers to the caller's
// `remembered` variable, so that variable is declared before the model and outlives it.
ConversionState Melody(int lo, int hi, int tempo = 120) { return test_support::MelodyState({{lo, hi}}, tempo); }

struct TempoCase {
  int tempo, speed;
  const char* shown;
};

TEST(AlsDialogModel, OpensWithAnEvenTempoIn60To182) {
  // The results fit tempo times speed over 16, held in 60..182 and rounded down to even: 61 at
  // speed 32 opens as 122, 121 at speed 16 as 120.
  const TempoCase cases[] = {
      {120, 16, "120"}, {121, 16, "120"}, {200, 16, "182"}, {30, 16, "60"}, {61, 32, "122"}, {-40, 16, "60"},
  };
  for (const auto& c : cases) {
    ConversionState s = Melody(60, 72, c.tempo);
    s.Speed = c.speed;
    unsigned remembered = 0;
    D d(s, ExportSettings{}, remembered);
    EXPECT_EQ(d.Field(D::kTempo), c.shown) << c.tempo << " at speed " << c.speed;
  }
}

// lo, hi and transpose set up the first track; key is the shift the dialog must open with, shownLo
// and shownHi the range after that shift.
struct RangeCase {
  const char* name;
  int lo, hi, transpose;
  int key, shownLo, shownHi;
};

TEST(AlsDialogModel, FitsTheFirstTrackIntoTheHandsetKeys) {
  // The shift starts at the transpose and moves by octaves until the range fits. 48..60 raised
  // once would be 60..72, still too low, so it ends at 24; 100..120 lowered once would be 88..108,
  // still too high, so it ends at -24. The empty melody stops at 48.
  const RangeCase cases[] = {
      {"empty melody", 0, 0, 0, 48, 48, 48},          {"low melody raised twice", 48, 60, 0, 24, 72, 84},
      {"already inside", 62, 107, 0, 0, 62, 107},     {"high melody lowered twice", 100, 120, 0, -24, 76, 96},
      {"from the transpose", 62, 70, 12, 12, 74, 82},
  };
  for (const auto& c : cases) {
    ConversionState s = Melody(c.lo, c.hi);
    s.Transpose = c.transpose;
    s.MinPitch[1] = 20;  // later tracks are not written, so they do not count
    s.MaxPitch[1] = 127;
    s.TrackCount = 2;
    unsigned remembered = 0;
    D d(s, ExportSettings{}, remembered);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.Field(D::kKey), std::to_string(c.key));
    EXPECT_EQ(d.Field(D::kLowestKey), std::to_string(c.shownLo));
    EXPECT_EQ(d.Field(D::kHighestKey), std::to_string(c.shownHi));
  }
}

TEST(AlsDialogModel, OpensWithTitleRememberedLimitAndOptions) {
  ConversionState s = Melody(60, 72);
  s.Title.Assign(std::string_view("Melody"));
  ExportSettings es;
  es.AlsRestBetweenRepeats = 1;
  unsigned remembered = 96;
  D d(s, es, remembered);
  EXPECT_EQ(d.Field(D::kTitle), "Melody");
  EXPECT_EQ(d.Field(D::kNoteLimit), "96");
  EXPECT_FALSE(d.Checked(D::kTieToRest));
  EXPECT_TRUE(d.Checked(D::kRestBetweenRepeats));
  EXPECT_FALSE(d.Checked(D::kApproxTriplets));
}

// field is typed in before the arrow is pressed, and shown is the text expected afterwards.
struct ArrowCase {
  const char* field;
  Arrow arrow;
  bool ctrl;
  const char* shown;
};

TEST(AlsDialogModel, TempoArrowsStepEvenTemposFromTheField) {
  // The typed text is first brought to an even tempo in 60..182 and only then stepped by 2: 121
  // becomes 120, then 122, and an empty field becomes 60, then 62. Arrow::Other takes no step, so
  // 999 just lands on 182.
  const ArrowCase cases[] = {
      {"121", Arrow::Up, false, "122"}, {"120", Arrow::Down, false, "118"}, {"182", Arrow::Up, false, "182"},
      {"60", Arrow::Down, false, "60"}, {"59", Arrow::Down, false, "60"},   {"999", Arrow::Other, false, "182"},
      {"", Arrow::Up, false, "62"},     {"-5", Arrow::Down, false, "180"},  // read unsigned: very large
  };
  for (const auto& c : cases) {
    unsigned remembered = 0;
    D d(Melody(60, 72), ExportSettings{}, remembered);
    d.SetField(D::kTempo, c.field);
    d.Scroll(D::kTempoArrows, c.arrow, c.ctrl);
    EXPECT_EQ(d.Field(D::kTempo), c.shown) << "from " << c.field;
  }
}

TEST(AlsDialogModel, NoteLimitArrowsStepBy32Or128WithCtrl) {
  // An arrow goes to the next multiple of its step, not by a fixed distance: 100 down gives 96,
  // and 129 up with Ctrl gives 256. Values over 1024 are cut to it first, so 5000 down gives 992.
  const ArrowCase cases[] = {
      {"0", Arrow::Up, false, "32"},       {"0", Arrow::Up, true, "128"},         {"100", Arrow::Down, false, "96"},
      {"100", Arrow::Down, true, "0"},     {"1000", Arrow::Up, false, "1024"},    {"1024", Arrow::Up, true, "1024"},
      {"5000", Arrow::Down, false, "992"}, {"5000", Arrow::Other, false, "1024"}, {"0", Arrow::Down, false, "0"},
      {"129", Arrow::Up, true, "256"},
  };
  for (const auto& c : cases) {
    unsigned remembered = 0;
    D d(Melody(60, 72), ExportSettings{}, remembered);
    d.SetField(D::kNoteLimit, c.field);
    d.Scroll(D::kNoteLimitArrows, c.arrow, c.ctrl);
    EXPECT_EQ(d.Field(D::kNoteLimit), c.shown) << "from " << c.field << (c.ctrl ? " with Ctrl" : "");
  }
}

TEST(AlsDialogModel, KeyArrowsMoveTheRangeShown) {
  unsigned remembered = 0;
  D d(Melody(62, 74), ExportSettings{}, remembered);
  d.Scroll(D::kKeyArrows, Arrow::Up, false);
  EXPECT_EQ(d.Field(D::kKey), "1");
  EXPECT_EQ(d.Field(D::kLowestKey), "63");
  EXPECT_EQ(d.Field(D::kHighestKey), "75");
  // The key stops at 36 and -36. Steps of 12 would get there in three and six presses, so each
  // loop has one press more to push against the stop.
  for (int i = 0; i < 4; ++i) d.Scroll(D::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(d.Field(D::kKey), "36");
  for (int i = 0; i < 7; ++i) d.Scroll(D::kKeyArrows, Arrow::Down, true);
  EXPECT_EQ(d.Field(D::kKey), "-36");
  d.SetField(D::kKey, "5");  // read-only
  EXPECT_EQ(d.Field(D::kKey), "-36");
}

TEST(AlsDialogModel, OkStoresTheFieldsAndRemembersTheLimit) {
  unsigned remembered = 0;
  ConversionState s = Melody(62, 74);
  s.Title.Assign(std::string_view("Old"));
  D d(s, ExportSettings{}, remembered);
  d.SetField(D::kTitle, "New");
  d.SetField(D::kTempo, "151");
  // A typed limit may pass the 1024 where the arrows stop; Ok cuts 40000 to 32767.
  d.SetField(D::kNoteLimit, "40000");
  d.Scroll(D::kKeyArrows, Arrow::Down, false);
  d.SetChecked(D::kTieToRest, true);
  d.SetChecked(D::kApproxTriplets, true);
  // Ok fills a different object from the one the dialog opened with, so the two values set here
  // show that it leaves other settings as they were.
  ExportSettings es;
  es.Instrument = 7;
  es.CopyProhibit = 1;
  d.Ok(es);
  EXPECT_EQ(es.Title.view(), "New");
  EXPECT_EQ(es.Tempo, 150);
  EXPECT_EQ(es.KeyShift, -1);
  EXPECT_EQ(es.NoteLimit, 32767);
  EXPECT_EQ(remembered, 32767u);
  EXPECT_EQ(es.AlsTieToRest, 1);
  EXPECT_EQ(es.AlsRestBetweenRepeats, 0);
  EXPECT_EQ(es.AlsApproxTriplets, 1);
  EXPECT_EQ(es.Instrument, 7);  // not this dialog's
  EXPECT_EQ(es.CopyProhibit, 1);
}

TEST(AlsDialogModel, OkClampsATypedTempo) {
  // Ok takes -5 as below the range and stores 60, whereas the tempo arrows take the same text as
  // very large. Text without a number also ends at 60.
  const std::pair<const char*, int> cases[] = {{"183", 182}, {"-5", 60}, {"abc", 60}, {"61", 60}, {"100", 100}};
  for (const auto& [text, tempo] : cases) {
    unsigned remembered = 0;
    D d(Melody(62, 74), ExportSettings{}, remembered);
    d.SetField(D::kTempo, text);
    ExportSettings es;
    d.Ok(es);
    EXPECT_EQ(es.Tempo, tempo) << text;
  }
}

TEST(AlsDialogModel, CancelStoresNothing) {
  unsigned remembered = 64;
  {
    D d(Melody(62, 74), ExportSettings{}, remembered);
    d.SetField(D::kNoteLimit, "128");
  }
  // Checked after the model is destroyed, so a limit stored by its destructor would show up too.
  EXPECT_EQ(remembered, 64u);
}

TEST(AlsDialogModel, TheTableOpensIt) {
  const FormatInfo* f = FormatByExtension(".als");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->dialog, nullptr);
  unsigned remembered = 160;
  // The table's function has to hand on the caller's own variable: 160 shows on opening, and 200
  // is back in it after Ok, not rounded to a multiple of 32.
  auto d = f->dialog(Melody(60, 72), ExportSettings{}, remembered);
  EXPECT_EQ(d->Field(AlsDialogModel::kNoteLimit), "160");
  ExportSettings es;
  d->SetField(AlsDialogModel::kNoteLimit, "200");
  d->Ok(es);
  EXPECT_EQ(remembered, 200u);
}

}  // namespace
}  // namespace tonbo
