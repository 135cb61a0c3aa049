// The MOZIO settings dialog model: opening values, the keys used with the
// octave fit, the arrows, OK and CANCEL.
#include "formats/mozio_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format_table.h"

namespace tonbo {
namespace {

using D = MozioDialogModel;

// Owns what a dialog is opened on. OK writes the note limit back to remembered, so this object has
// to outlive the dialog; dialog is declared last and is therefore destroyed first.
struct Opened {
  ConversionState state;
  ExportSettings settings;
  unsigned remembered = 0;
  std::unique_ptr<ExportDialogModel> dialog;
  // Can be called again after a change to state or settings; the new model replaces the old one
  // without an OK.
  void Open() { dialog = OpenMozioDialog(state, settings, remembered); }
};

// Builds a state from the lowest and highest pitch of each part, in track order. {0, 0} stands for
// a part without notes, and an empty list still counts as one track.
ConversionState Melody(std::initializer_list<std::pair<int, int>> ranges) {
  ConversionState s;
  int t = 0;
  for (auto [lo, hi] : ranges) {
    s.MinPitch[std::size_t(t)] = lo;
    s.MaxPitch[std::size_t(t)] = hi;
    ++t;
  }
  s.TrackCount = t == 0 ? 1 : t;
  return s;
}

struct RangeCase {
  const char* name;
  ConversionState state;
  // Expected texts of the fields, not numbers, since the model hands out strings.
  std::string key, lo, hi;
};

class MozioDialogRange : public testing::TestWithParam<RangeCase> {};

// The key starts at the state's Transpose and moves by octaves. In the rows with notes the lowest
// key used ends up in 72..83: 60 + 12 = 72, 90 - 12 = 78. The two range fields show the pitches
// with the key added, so 60..71 becomes 72..83.
TEST_P(MozioDialogRange, OpensWithTheOctaveFit) {
  Opened o{.state = GetParam().state};
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kKey), GetParam().key);
  EXPECT_EQ(o.dialog->Field(D::kLowestKey), GetParam().lo);
  EXPECT_EQ(o.dialog->Field(D::kHighestKey), GetParam().hi);
}

// The second part has the lower pitch 40. If it counted, the fit would start from 40 and not from
// 60, and the key would not be 12.
ConversionState PseudoChords() {
  ConversionState s = Melody({{60, 71}, {40, 100}});
  s.PseudoChord = 2;
  return s;
}
// 80 - 5 = 75 already lies in the range, so the fit adds no octave and the key stays -5.
ConversionState Transposed() {
  ConversionState s = Melody({{80, 100}});
  s.Transpose = -5;
  return s;
}

// Without a note the pitches stay 0, and four octaves up give 48 for all three fields. In
// ThreeParts the range is 74 to 100, joined from the first and third parts; the fourth part's 30
// and 120 are left out.
INSTANTIATE_TEST_SUITE_P(Cases, MozioDialogRange,
                         testing::Values(
                             // No note: the key rises four times.
                             RangeCase{"EmptyMelody", Melody({}), "48", "48", "48"},
                             RangeCase{"From60To71", Melody({{60, 71}}), "12", "72", "83"},
                             RangeCase{"AlreadyInRange", Melody({{72, 100}}), "0", "72", "100"},
                             RangeCase{"High", Melody({{90, 110}}), "-12", "78", "98"},
                             // Up to three parts; a part without notes does not lower the range.
                             RangeCase{"ThreeParts", Melody({{76, 80}, {0, 0}, {74, 100}, {30, 120}}), "0", "74",
                                       "100"},
                             RangeCase{"PseudoChordsTakeTheFirst", PseudoChords(), "12", "72", "83"},
                             RangeCase{"StartsFromTheTranspose", Transposed(), "-5", "75", "95"}),
                         [](const auto& c) { return std::string(c.param.name); });

// The tempo is scaled by Speed / 16 and then goes up to the next step: 90 x 24 / 16 = 135 shows
// 138. Below the steps it is 60, and above them 168, as for 120 x 32 / 16 = 240.
TEST(MozioDialogModel, OpeningTempoOnTheFormatsSteps) {
  struct Case {
    int tempo, speed;
    const char* shown;
  };
  for (const Case& c :
       {Case{120, 16, "126"}, Case{126, 16, "126"}, Case{100, 16, "108"}, Case{0, 16, "60"}, Case{150, 16, "150"},
        Case{151, 16, "168"}, Case{120, 32, "168"}, Case{120, 8, "60"}, Case{90, 24, "138"}}) {
    Opened o;
    o.state.Tempo = c.tempo;
    o.state.Speed = c.speed;
    o.Open();
    EXPECT_EQ(o.dialog->Field(D::kTempo), c.shown) << c.tempo << " x " << c.speed;
  }
}

TEST(MozioDialogModel, OpeningTitleLimitedTo22Bytes) {
  Opened o;
  o.state.Title.Assign(std::string(30, 'a'));
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kTitle), std::string(22, 'a'));
  // A double-byte character that would end beyond byte 22 is left out.
  o.state.Title.Assign(std::string(21, 'a') + "\x82\xA0" + "b");
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kTitle), std::string(21, 'a'));
  // 20 + 2 bytes end exactly at 22, so the double-byte character stays and just the "b" is cut.
  // With 21 bytes before it, it would end at 23.
  o.state.Title.Assign(std::string(20, 'a') + "\x82\xA0" + "b");
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kTitle), std::string(20, 'a') + "\x82\xA0");
  // Typing is limited alike.
  o.dialog->SetField(D::kTitle, std::string(25, 'c'));
  EXPECT_EQ(o.dialog->Field(D::kTitle), std::string(22, 'c'));
}

// The check boxes open from the export settings, but the note limit opens from the value kept
// since the last OK.
TEST(MozioDialogModel, OpeningCheckBoxesAndRememberedNoteLimit) {
  Opened o;
  o.settings.CopyProhibit = 1;
  o.remembered = 96;
  o.Open();
  EXPECT_TRUE(o.dialog->Checked(D::kCopyProhibit));
  EXPECT_FALSE(o.dialog->Checked(D::kTriplets));
  EXPECT_EQ(o.dialog->Field(D::kNoteLimit), "96");
  // The settings' own note limit is not what the dialog shows.
  o.settings.NoteLimit = 7;
  o.settings.AllowTripletSixteenths = 1;
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kNoteLimit), "96");
  EXPECT_TRUE(o.dialog->Checked(D::kTriplets));
}

TEST(MozioDialogModel, TempoArrows) {
  Opened o;
  o.Open();  // 126
  // Presses the arrow once and gives the tempo shown afterwards.
  auto step = [&](Arrow a) {
    o.dialog->Scroll(D::kTempoArrows, a, false);
    return o.dialog->Field(D::kTempo);
  };
  EXPECT_EQ(step(Arrow::Up), "138");
  EXPECT_EQ(step(Arrow::Up), "150");
  EXPECT_EQ(step(Arrow::Up), "168");
  EXPECT_EQ(step(Arrow::Up), "168");
  EXPECT_EQ(step(Arrow::Other), "168");
  // Walks all the steps down from 168; the repeated 60 shows that the lowest one holds.
  for (const char* t : {"150", "138", "126", "114", "108", "96", "84", "72", "60", "60"})
    EXPECT_EQ(step(Arrow::Down), t);
}

// The last argument of Scroll chooses the step: one semitone with false, an octave with true. The
// lowest and highest keys move along with the key.
TEST(MozioDialogModel, KeyArrowsMoveTheKeysUsed) {
  Opened o{.state = Melody({{60, 71}})};
  o.Open();  // key 12, 72..83
  o.dialog->Scroll(D::kKeyArrows, Arrow::Up, false);
  EXPECT_EQ(o.dialog->Field(D::kKey), "13");
  EXPECT_EQ(o.dialog->Field(D::kLowestKey), "73");
  EXPECT_EQ(o.dialog->Field(D::kHighestKey), "84");
  o.dialog->Scroll(D::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(o.dialog->Field(D::kKey), "25");
  // 25 + 12 = 37 is brought back to 36. The opening fit does not keep this bound: a melody without
  // notes opens at 48.
  o.dialog->Scroll(D::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(o.dialog->Field(D::kKey), "36");  // not above 36
  o.dialog->Scroll(D::kKeyArrows, Arrow::Up, false);
  EXPECT_EQ(o.dialog->Field(D::kKey), "36");
  // 36 - 6 x 12 = -36 reaches the lower bound exactly, and the keys used are then 60 - 36 = 24 and
  // 71 - 36 = 35.
  for (int i = 0; i < 6; ++i) o.dialog->Scroll(D::kKeyArrows, Arrow::Down, true);
  EXPECT_EQ(o.dialog->Field(D::kKey), "-36");  // not below -36
  EXPECT_EQ(o.dialog->Field(D::kLowestKey), "24");
  EXPECT_EQ(o.dialog->Field(D::kHighestKey), "35");
}

// The arrows go to the next multiple of 32 above or below the typed number, so 33 gives 64 or 32.
// A number over 1024 counts as 1024 first, hence 5000 goes down to 992. Text that is no number
// counts as 0.
TEST(MozioDialogModel, NoteLimitArrows) {
  struct Case {
    const char* before;
    Arrow arrow;
    const char* after;
  };
  for (const Case& c : {Case{"0", Arrow::Up, "32"}, Case{"33", Arrow::Up, "64"}, Case{"64", Arrow::Up, "96"},
                        Case{"64", Arrow::Down, "32"}, Case{"33", Arrow::Down, "32"}, Case{"0", Arrow::Down, "0"},
                        Case{"5000", Arrow::Up, "1024"}, Case{"5000", Arrow::Down, "992"},
                        Case{"1023", Arrow::Up, "1024"}, Case{"abc", Arrow::Up, "32"}}) {
    Opened o;
    o.Open();
    o.dialog->SetField(D::kNoteLimit, c.before);
    o.dialog->Scroll(D::kNoteLimitArrows, c.arrow, false);
    EXPECT_EQ(o.dialog->Field(D::kNoteLimit), c.after) << c.before;
  }
}

// Tempo and key change through their arrows alone. The values that stay are the opening ones: 120
// raised to the step 126, and 48 for a state without notes.
TEST(MozioDialogModel, ReadOnlyFieldsIgnoreTyping) {
  Opened o;
  o.Open();
  o.dialog->SetField(D::kTempo, "999");
  o.dialog->SetField(D::kKey, "5");
  EXPECT_EQ(o.dialog->Field(D::kTempo), "126");
  EXPECT_EQ(o.dialog->Field(D::kKey), "48");
}

TEST(MozioDialogModel, OkAppliesTheFields) {
  Opened o{.state = Melody({{60, 71}})};
  o.state.Title.Assign(std::string_view("melody"));
  o.settings.Instrument = 5;
  o.Open();
  o.dialog->SetField(D::kTitle, "new title");
  o.dialog->Scroll(D::kTempoArrows, Arrow::Down, false);
  o.dialog->Scroll(D::kKeyArrows, Arrow::Down, false);
  // Typing may go past the 1024 where the arrows stop; OK then lowers the number to 32767.
  o.dialog->SetField(D::kNoteLimit, "40000");
  o.dialog->SetChecked(D::kCopyProhibit, true);
  o.dialog->SetChecked(D::kTriplets, true);
  // Starting from a copy carries Instrument along, which shows that OK leaves fields it does not
  // own as they were.
  ExportSettings out = o.settings;
  o.dialog->Ok(out);
  EXPECT_EQ(out.Title.view(), "new title");
  EXPECT_EQ(out.Tempo, 114);
  EXPECT_EQ(out.KeyShift, 11);
  EXPECT_EQ(out.NoteLimit, 32767);  // lowered to 32767
  EXPECT_EQ(out.CopyProhibit, 1);
  EXPECT_EQ(out.AllowTripletSixteenths, 1);
  EXPECT_EQ(out.Instrument, 5);  // not this dialog's
  // The lowered number is remembered, not the typed 40000.
  EXPECT_EQ(o.remembered, 32767u);
}

TEST(MozioDialogModel, RemembersTheNoteLimitOfTheLastOk) {
  Opened o;
  o.Open();
  o.dialog->SetField(D::kNoteLimit, "128");
  o.dialog->Ok(o.settings);
  EXPECT_EQ(o.remembered, 128u);
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kNoteLimit), "128");
  // CANCEL: the model is dropped and nothing is stored.
  o.dialog->SetField(D::kNoteLimit, "64");
  o.dialog->SetChecked(D::kCopyProhibit, true);
  // Typed text and ticked boxes live in the model until Ok, so dropping it loses them and leaves
  // the settings and remembered as they were.
  o.dialog.reset();
  EXPECT_EQ(o.remembered, 128u);
  EXPECT_EQ(o.settings.CopyProhibit, 0);
  o.Open();
  EXPECT_EQ(o.dialog->Field(D::kNoteLimit), "128");
}

TEST(MozioDialogModel, IsTheFormatTablesDialog) {
  const FormatInfo* f = FormatByTarget(6);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->dialog, nullptr);
  ConversionState state;
  // The caller owns remembered and must declare it before the dialog, which writes to it on OK.
  ExportSettings settings;
  unsigned remembered = 0;
  auto dialog = f->dialog(state, settings, remembered);
  // The cast checks the real type behind the base pointer, as a dialog of another format would
  // also be non-null.
  EXPECT_NE(dynamic_cast<MozioDialogModel*>(dialog.get()), nullptr);
}

}  // namespace
}  // namespace tonbo
