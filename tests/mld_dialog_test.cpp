// The MLD file settings dialog model: opening values, the octave fit over
// up to four parts, the arrows, the instrument combo and OK.
#include "formats/mld_dialog.h"

#include <gtest/gtest.h>

namespace tonbo {
namespace {

// Holds what OpenMldDialog works from, so a test can read settings and remembered after Ok has
// written to them. The model comes last among the members and is therefore destroyed first, while
// the objects it was opened on still exist. In the tests below, fields 101 to 104 are title,
// tempo, key and note limit, 201 and 202 the lowest and highest pitch, and arrows 151 to 153 drive
// fields 102 to 104.
struct Dialog {
  ConversionState state;
  ExportSettings settings;
  unsigned remembered = 0;
  std::unique_ptr<ExportDialogModel> model;
  // Each call replaces the model and so ends the life of the previous one: a pointer from an
  // earlier Open must not be used again. The caller never owns the result.
  ExportDialogModel* Open() {
    model = OpenMldDialog(state, settings, remembered);
    return model.get();
  }
};

// The shown tempo is Tempo * Speed / 16 with the fraction dropped, then clamped: 125 * 8 / 16 is
// 62.5 and shows 62, while 200 * 32 / 16 is 400 and shows 250.
TEST(MldDialog, OpeningTempoIsTheSourceTempoAtSpeedWithin30To250) {
  struct Case {
    int tempo, speed;
    const char* shown;
  } cases[] = {{120, 16, "120"}, {20, 16, "30"}, {200, 32, "250"}, {125, 8, "62"}, {99, 17, "105"}};
  for (const Case& c : cases) {
    Dialog d;
    d.state.Tempo = c.tempo;
    d.state.Speed = c.speed;
    EXPECT_EQ(d.Open()->Field(102), c.shown);
  }
}

TEST(MldDialog, OpeningShowsTitleChecksAndRememberedLimit) {
  Dialog d;
  const std::string longTitle(40, 'x');  // no length limit on the title field
  d.state.Title.Assign(std::string_view(longTitle));
  d.settings.CopyProhibit = 1;
  d.settings.MailBase64 = 1;
  d.settings.Instrument = 4;
  d.remembered = 96;
  ExportDialogModel* m = d.Open();
  EXPECT_EQ(m->Field(101), longTitle);
  EXPECT_TRUE(m->Checked(kMldCopyProhibit));
  EXPECT_TRUE(m->Checked(kMldMailBase64));
  EXPECT_EQ(m->Field(104), "96");
  EXPECT_EQ(m->Field(kMldInstrumentCombo), "");  // the combo starts empty every time
  d.settings = {};
  m = d.Open();
  EXPECT_FALSE(m->Checked(kMldCopyProhibit));
  EXPECT_FALSE(m->Checked(kMldMailBase64));
}

// The key moves in whole octaves and the shown range moves with it: 40 to 50 rises by 24 to 64 to
// 74, and 100 to 120 falls by 24 to 76 to 96. With no parts the range is 0 to 0, so four octaves
// give 48 for all three fields.
TEST(MldDialog, OctaveFitOverUpToFourParts) {
  struct Case {
    std::vector<std::pair<int, int>> ranges;
    int pseudoChord;
    int key, lo, hi;
  } cases[] = {
      {{}, 0, 48, 48, 48},  // an empty melody rises four times
      {{{60, 71}}, 0, 0, 60, 71},
      {{{40, 50}}, 0, 24, 64, 74},
      {{{100, 120}}, 0, -24, 76, 96},
      {{{60, 62}, {0, 0}, {50, 100}}, 0, 0, 50, 100},                       // a track without notes adds no range
      {{{60, 62}, {61, 63}, {62, 64}, {63, 65}, {20, 127}}, 0, 0, 60, 65},  // a fifth track is not a part
      {{{60, 62}, {20, 127}}, 2, 0, 60, 62},                                // pseudo-chords: the first only
  };
  for (const Case& c : cases) {
    Dialog d;
    d.state.TrackCount = int(c.ranges.size());
    d.state.PseudoChord = c.pseudoChord;
    // All ranges go into the state, even those the dialog must ignore; 20 to 127 would widen the
    // shown range if it were counted.
    for (std::size_t t = 0; t < c.ranges.size(); ++t) {
      d.state.MinPitch[t] = c.ranges[t].first;
      d.state.MaxPitch[t] = c.ranges[t].second;
    }
    ExportDialogModel* m = d.Open();
    EXPECT_EQ(m->Field(103), std::to_string(c.key));
    EXPECT_EQ(m->Field(201), std::to_string(c.lo));
    EXPECT_EQ(m->Field(202), std::to_string(c.hi));
  }
}

// The opening key is the transposition plus the octave fit, which is 0 here because 60 to 71 needs
// no shift.
TEST(MldDialog, KeyStartsAtTransposeAndStepsWithTheArrows) {
  Dialog d;
  d.state.Transpose = 3;
  d.state.MinPitch[0] = 60;
  d.state.MaxPitch[0] = 71;
  ExportDialogModel* m = d.Open();
  EXPECT_EQ(m->Field(103), "3");
  m->Scroll(152, Arrow::Up, false);
  EXPECT_EQ(m->Field(103), "4");
  EXPECT_EQ(m->Field(201), "64");
  EXPECT_EQ(m->Field(202), "75");
  // With true the arrow moves an octave. Three octaves from 4 would make 40, but the key stops at
  // 36.
  m->Scroll(152, Arrow::Up, true);
  m->Scroll(152, Arrow::Up, true);
  m->Scroll(152, Arrow::Up, true);
  EXPECT_EQ(m->Field(103), "36");
  m->Scroll(152, Arrow::Down, true);
  EXPECT_EQ(m->Field(103), "24");
  m->SetField(103, "7");  // read-only
  EXPECT_EQ(m->Field(103), "24");
}

// The typed text is clamped before the step: "abc" counts as 0, becomes 30 and then steps to 31.
// Arrow::Other takes no step but still clamps, so 500 becomes 250.
TEST(MldDialog, TempoArrowsStepTheTypedValueWithin30To250) {
  struct Case {
    const char* typed;
    Arrow arrow;
    const char* shown;
  } cases[] = {
      {"249", Arrow::Up, "250"},    {"250", Arrow::Up, "250"}, {"31", Arrow::Down, "30"},   {"30", Arrow::Down, "30"},
      {"500", Arrow::Other, "250"}, {"abc", Arrow::Up, "31"},  {"120", Arrow::Down, "119"},
  };
  for (const Case& c : cases) {
    Dialog d;
    ExportDialogModel* m = d.Open();
    m->SetField(102, c.typed);
    m->Scroll(151, c.arrow, false);
    EXPECT_EQ(m->Field(102), c.shown) << c.typed;
  }
}

// The arrows land on multiples of 32 instead of subtracting 32 from what was typed: 40 goes down
// to 32, not 8. They stay within 0 to 1024.
TEST(MldDialog, NoteLimitArrowsStepBy32) {
  struct Case {
    const char* typed;
    Arrow arrow;
    const char* shown;
  } cases[] = {{"0", Arrow::Up, "32"}, {"40", Arrow::Down, "32"}, {"2000", Arrow::Up, "1024"}, {"0", Arrow::Down, "0"}};
  for (const Case& c : cases) {
    Dialog d;
    ExportDialogModel* m = d.Open();
    m->SetField(104, c.typed);
    m->Scroll(153, c.arrow, false);
    EXPECT_EQ(m->Field(104), c.shown);
  }
}

// Instrument is one-based, with 0 for no choice. A list entry gives its index plus one, and a
// typed number gives itself plus one, at most 256. Text that is no number, or one too large to
// read, gives 0.
TEST(MldDialog, InstrumentFromTheComboText) {
  const auto entries = MldInstrumentEntries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2], "A1(\x83I\x83\x8B\x83K\x83\x93\x95\x97)");  // A1(オルガン風)
  struct Case {
    std::string text;
    int instrument;
  } cases[] = {
      {"", 0},
      {std::string(entries[0]), 1},
      {std::string(entries[2]), 3},
      {std::string(entries[5]), 6},
      {"a1(\x83I\x83\x8B\x83K\x83\x93\x95\x97)", 3},  // the list search ignores the case of letters
      {"B1(\x83S\x83"
       "A\x83m\x95\x97)",
       0},  // but not of a double-byte character's second byte
      {"0", 1},
      {"100", 101},
      {" 7", 8},
      {"255", 256},
      {"300", 256},
      {"abc", 0},
      {"99999999999", 0},
  };
  for (const Case& c : cases) {
    Dialog d;
    ExportDialogModel* m = d.Open();
    m->SetField(kMldInstrumentCombo, c.text);
    m->Ok(d.settings);
    EXPECT_EQ(d.settings.Instrument, c.instrument) << c.text;
  }
}

TEST(MldDialog, OkStoresTheFields) {
  Dialog d;
  d.state.Title.Assign(std::string_view("song"));
  // Starts nonzero so that the 0 expected below proves Ok overwrites it.
  d.settings.Instrument = 5;
  ExportDialogModel* m = d.Open();
  m->SetField(101, std::string(300, 't'));
  m->SetField(102, "300");
  // Typing allows more than the arrows do: the limit is cut to 32767, not to 1024.
  m->SetField(104, "40000");
  m->SetChecked(kMldCopyProhibit, true);
  m->SetChecked(kMldMailBase64, true);
  m->Scroll(152, Arrow::Down, false);
  m->Ok(d.settings);
  EXPECT_EQ(d.settings.Title.view(), std::string(255, 't'));
  EXPECT_EQ(d.settings.Tempo, 250);
  EXPECT_EQ(d.settings.KeyShift, 47);  // the empty melody's 48, one down
  EXPECT_EQ(d.settings.NoteLimit, 32767);
  EXPECT_EQ(d.remembered, 32767u);
  EXPECT_EQ(d.settings.Instrument, 0);  // nothing chosen or typed
  EXPECT_EQ(d.settings.CopyProhibit, 1);
  EXPECT_EQ(d.settings.MailBase64, 1);
  EXPECT_EQ(d.Open()->Field(104), "32767");
}

// A negative number must clamp to the lower bound; read as unsigned, -5 would be huge and give
// 250. Empty text counts as 0.
TEST(MldDialog, OkClampsTheSignedTempo) {
  struct Case {
    const char* typed;
    int tempo;
  } cases[] = {{"-5", 30}, {"", 30}, {"29", 30}, {"140", 140}, {"251", 250}};
  for (const Case& c : cases) {
    Dialog d;
    ExportDialogModel* m = d.Open();
    m->SetField(102, c.typed);
    m->Ok(d.settings);
    EXPECT_EQ(d.settings.Tempo, c.tempo) << c.typed;
  }
}

TEST(MldDialog, CancelStoresNothing) {
  Dialog d;
  d.remembered = 64;
  ExportDialogModel* m = d.Open();
  m->SetField(104, "10");
  m->SetChecked(kMldMailBase64, true);
  // Destroying the model without calling Ok is the cancel; the edits were held only in the model.
  d.model.reset();
  EXPECT_EQ(d.remembered, 64u);
  EXPECT_EQ(d.settings.MailBase64, 0);
}

}  // namespace
}  // namespace tonbo
