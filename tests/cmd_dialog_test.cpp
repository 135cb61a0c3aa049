// The chara-melody export settings model: header combo, tempo table, octave
// fit over the first track, note limit 64 at every opening, OK.
#include "formats/cmd_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/conversion_state.h"
#include "core/format_table.h"
#include "formats/cmd.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using D = CmdDialogModel;

// Leaving out the tempo gives 120, which is not in the dialog's table, so such a dialog opens at
// 126.
ConversionState Melody(int lo, int hi, int tempo = 120) { return test_support::MelodyState({{lo, hi}}, tempo); }

TEST(CmdDialogModel, OpensWithTheHeaderCombo) {
  D d(Melody(60, 72));
  EXPECT_EQ(d.Field(D::kHeader), "]]");
  ASSERT_EQ(d.HeaderEntries().size(), 2u);
  EXPECT_EQ(d.HeaderEntries()[0], "]]");
  EXPECT_EQ(d.HeaderEntries()[1], "*6*6");
}

TEST(CmdDialogModel, OpensWithTheFirstTableTempoNotBelowTheMelodys) {
  // Speed 16 leaves the melody's tempo as it is and 32 doubles it: 60 at speed 32 counts as 120
  // and opens at 126. A tempo found in the table stays, 109 goes up to 114, and the table's ends
  // hold what lies outside, 10 giving 60 and 169 giving 168.
  const struct {
    int tempo, speed, shown;
  } cases[] = {{120, 16, 126}, {126, 16, 126}, {100, 16, 108}, {169, 16, 168},
               {10, 16, 60},   {60, 32, 126},  {109, 16, 114}};
  for (const auto& c : cases) {
    ConversionState s = Melody(60, 72, c.tempo);
    s.Speed = c.speed;
    D d(s);
    EXPECT_EQ(d.Field(D::kTempo), std::to_string(c.shown)) << c.tempo << " at speed " << c.speed;
  }
}

TEST(CmdDialogModel, FitsTheFirstTrackIntoTheHandsetKeys) {
  // The fit moves by whole octaves and the shown keys include the shift: 60 to 72 goes up 24 to 84
  // to 96, and 95 to 115 comes down 12 to 83 to 103. An empty melody has 0 at both ends and stops
  // after four octaves, at 48.
  const struct {
    const char* name;
    int lo, hi, key, shownLo, shownHi;
  } cases[] = {
      {"empty melody", 0, 0, 48, 48, 48},
      {"middle melody raised twice", 60, 72, 24, 84, 96},
      {"already inside", 79, 107, 0, 79, 107},
      {"high melody lowered", 95, 115, -12, 83, 103},
  };
  for (const auto& c : cases) {
    ConversionState s = Melody(c.lo, c.hi);
    // The second track spans 20 to 127, so a fit or a shown range that took it in would miss the
    // expected numbers.
    s.MinPitch[1] = 20;  // later tracks are not written
    s.MaxPitch[1] = 127;
    s.TrackCount = 2;
    D d(s);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.Field(D::kKey), std::to_string(c.key));
    EXPECT_EQ(d.Field(D::kLowestKey), std::to_string(c.shownLo));
    EXPECT_EQ(d.Field(D::kHighestKey), std::to_string(c.shownHi));
  }
}

TEST(CmdDialogModel, TempoArrowsWalkTheTable) {
  // 150 is a table entry, so the first step up reaches the top, 168, where a second one changes
  // nothing.
  D d(Melody(60, 72, 150));
  d.Scroll(D::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(d.Field(D::kTempo), "168");
  d.Scroll(D::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(d.Field(D::kTempo), "168");
  d.Scroll(D::kTempoArrows, Arrow::Other, false);
  EXPECT_EQ(d.Field(D::kTempo), "168");
  // 60 stands twice because the final step down is made at the lower end and must stay there.
  for (int t : {150, 138, 126, 114, 108, 96, 84, 72, 60, 60}) {
    d.Scroll(D::kTempoArrows, Arrow::Down, false);
    EXPECT_EQ(d.Field(D::kTempo), std::to_string(t));
  }
  d.SetField(D::kTempo, "100");  // read-only
  EXPECT_EQ(d.Field(D::kTempo), "60");
}

TEST(CmdDialogModel, NoteLimitIs64AtEveryOpeningAndStepsBy32) {
  // 500 is a marker that no step below yields, so the check after OK shows the value was left
  // alone.
  unsigned remembered = 500;
  ExportSettings es;
  auto d = OpenCmdDialog(Melody(60, 72), es, remembered);
  EXPECT_EQ(d->Field(D::kNoteLimit), "64");
  d->Scroll(D::kNoteLimitArrows, Arrow::Up, true);  // Ctrl does not change the step
  EXPECT_EQ(d->Field(D::kNoteLimit), "96");
  d->SetField(D::kNoteLimit, "70");
  d->Scroll(D::kNoteLimitArrows, Arrow::Down, false);
  EXPECT_EQ(d->Field(D::kNoteLimit), "64");
  d->SetField(D::kNoteLimit, "3000");
  // The arrows stop at 1024 even when the typed number is above it. OK by itself lets a larger
  // number through, up to the 32767 seen in OkStoresTheHeaderAsTitle.
  d->Scroll(D::kNoteLimitArrows, Arrow::Up, false);
  EXPECT_EQ(d->Field(D::kNoteLimit), "1024");
  d->Ok(es);
  EXPECT_EQ(es.NoteLimit, 1024);
  EXPECT_EQ(remembered, 500u);  // nothing is kept between openings
  // By now es holds 1024 and remembered 500, yet a new dialog shows 64, so neither feeds the
  // opening value.
  EXPECT_EQ(OpenCmdDialog(Melody(60, 72), es, remembered)->Field(D::kNoteLimit), "64");
}

TEST(CmdDialogModel, KeyArrows) {
  // 79 to 91 already fits, so the shift starts at 0. With Ctrl these arrows step a whole octave,
  // from -1 to 11, unlike those of the note limit.
  D d(Melody(79, 91));
  d.Scroll(D::kKeyArrows, Arrow::Down, false);
  EXPECT_EQ(d.Field(D::kKey), "-1");
  EXPECT_EQ(d.Field(D::kLowestKey), "78");
  EXPECT_EQ(d.Field(D::kHighestKey), "90");
  d.Scroll(D::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(d.Field(D::kKey), "11");
}

TEST(CmdDialogModel, OkStoresTheHeaderAsTitle) {
  ConversionState s = Melody(60, 72, 100);
  // The melody has a title of its own here, so the check on es.Title shows that the header text is
  // stored and not the song's name.
  s.Title.Assign(std::string_view("Song"));
  D d(s);
  d.SetField(D::kHeader, "*6*6");
  d.SetField(D::kNoteLimit, "99999");
  d.Scroll(D::kKeyArrows, Arrow::Up, false);
  ExportSettings es;
  es.AlsTieToRest = 1;
  d.Ok(es);
  EXPECT_EQ(es.Title.view(), "*6*6");
  EXPECT_EQ(es.Tempo, 108);
  EXPECT_EQ(es.KeyShift, 25);  // 24 from the octave fit, then one up
  EXPECT_EQ(es.NoteLimit, 32767);
  EXPECT_EQ(es.AlsTieToRest, 1);  // not this dialog's
}

TEST(CmdDialogModel, ItsHeaderTextIsWhatTheWriterWrites) {
  ConversionState s = Melody(60, 72);
  ExportSettings es;
  unsigned remembered = 0;
  // Going through the format table also checks that .cmd leads to this dialog.
  auto d = FormatByExtension(".cmd")->dialog(s, es, remembered);
  d->SetField(D::kHeader, "*6*6");
  d->Ok(es);
  MelodyStream stream;
  // The stream holds the two-byte tempo and no items, so the output is the header and the tempo
  // digit alone. OK stored 126 for the melody's 120, and 126 is written as the 6 after *6*6.
  stream.Put16(120);
  OutputBuffer out;
  WriteCmd(s, es, stream, out);
  EXPECT_EQ(std::string(out.view().begin(), out.view().end()), "*6*66");
}

}  // namespace
}  // namespace tonbo
