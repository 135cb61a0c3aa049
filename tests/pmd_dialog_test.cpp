// The Pana-melody settings dialog model: opening values, arrows, the
// instrument combo box and OK.
#include "formats/pmd_dialog.h"

#include <gtest/gtest.h>

#include "core/format_table.h"
#include "formats/pmd.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::MelodyState;
using M = PmdDialogModel;

TEST(PmdDialog, OpeningValues) {
  // The lowest and highest notes are shown after the shift in the key field, which moves by
  // octaves towards the range 72 to 107: 60 to 71 needs +12, while 100 to 119 needs -12 and ends
  // at 107.
  struct Case {
    const char* name;
    ConversionState state;
    const char *tempo, *key, *lo, *hi;
  };
  // At Speed 32 the tempo counts double, so 60 becomes 120, and the field shows the allowed step
  // 126.
  ConversionState fast = MelodyState({{72, 84}}, 60);
  fast.Speed = 32;
  ConversionState chords = MelodyState({{60, 71}, {40, 50}});
  chords.PseudoChord = 2;
  const Case cases[] = {
      // An empty melody: the octave fit raises the key four times.
      {"Empty", MelodyState({}), "126", "48", "48", "48"},
      {"OneOctaveLow", MelodyState({{60, 71}}), "126", "12", "72", "83"},
      {"InRange", MelodyState({{72, 107}}, 60), "60", "0", "72", "107"},
      {"TooHigh", MelodyState({{100, 119}}, 200), "168", "-12", "88", "107"},
      {"SpeedDoublesTempo", fast, "126", "0", "72", "84"},
      // The range covers three tracks; a fourth does not count.
      {"ThreeTracks", MelodyState({{80, 90}, {75, 85}, {85, 100}, {30, 40}}), "126", "0", "75", "100"},
      {"PseudoChordsFirstTrackOnly", chords, "126", "12", "72", "83"},
  };
  for (const auto& c : cases) {
    // 77 would show up in the note limit field if the remembered value were used.
    unsigned remembered = 77;
    auto m = OpenPmdDialog(c.state, {}, remembered);
    EXPECT_EQ(m->Field(M::kTempo), c.tempo) << c.name;
    EXPECT_EQ(m->Field(M::kKey), c.key) << c.name;
    EXPECT_EQ(m->Field(M::kLowest), c.lo) << c.name;
    EXPECT_EQ(m->Field(M::kHighest), c.hi) << c.name;
    EXPECT_EQ(m->Field(M::kNoteLimit), "128") << c.name;  // never the remembered limit
    EXPECT_EQ(m->Field(M::kInstrument), "") << c.name;
  }
}

TEST(PmdDialog, Arrows) {
  unsigned remembered = 0;
  auto m = OpenPmdDialog(MelodyState({{72, 84}}), {}, remembered);
  m->Scroll(M::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kTempo), "138");
  // Four Ups in all end at 168, the top value, which a source tempo of 200 also opens with.
  m->Scroll(M::kTempoArrows, Arrow::Up, false);
  m->Scroll(M::kTempoArrows, Arrow::Up, false);
  m->Scroll(M::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kTempo), "168");
  m->Scroll(M::kTempoArrows, Arrow::Other, false);
  EXPECT_EQ(m->Field(M::kTempo), "168");

  // The last argument picks the step of the key: true moves it by an octave, false by one. The
  // range shown moves with it, so 72 to 84 becomes 60 to 72.
  m->Scroll(M::kKeyArrows, Arrow::Down, true);
  EXPECT_EQ(m->Field(M::kKey), "-12");
  EXPECT_EQ(m->Field(M::kLowest), "60");
  EXPECT_EQ(m->Field(M::kHighest), "72");
  m->Scroll(M::kKeyArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kKey), "-11");

  // The note limit steps by 32 up to 160.
  m->Scroll(M::kNoteLimitArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kNoteLimit), "160");
  m->Scroll(M::kNoteLimitArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kNoteLimit), "160");
  m->Scroll(M::kNoteLimitArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kNoteLimit), "128");
  m->SetField(M::kNoteLimit, "50");
  // From a typed value the arrow goes to the next multiple of 32 below, so 50 gives 32, not 18.
  m->Scroll(M::kNoteLimitArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kNoteLimit), "32");
  m->SetField(M::kNoteLimit, "900");
  // 900 counts as the maximum 160 first, and one step down from there is 128.
  m->Scroll(M::kNoteLimitArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kNoteLimit), "128");
}

TEST(PmdDialog, TempoArrowsStopAtTheEnds) {
  unsigned remembered = 0;
  // A tempo of 30 lies below the lowest step and opens at 60, so Down has nowhere to go.
  auto m = OpenPmdDialog(MelodyState({}, 30), {}, remembered);
  EXPECT_EQ(m->Field(M::kTempo), "60");
  m->Scroll(M::kTempoArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kTempo), "60");
  m->Scroll(M::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kTempo), "72");
}

TEST(PmdDialog, NoteLimitOnOk) {
  struct Case {
    const char* typed;
    int limit;
  };
  // Zero and an empty field give the maximum, and so does anything above 160; 100 is taken as
  // typed, not rounded to the arrows' 32.
  const Case cases[] = {{"0", 160}, {"", 160}, {"100", 100}, {"160", 160}, {"161", 160}, {"99999", 160}};
  for (const auto& c : cases) {
    unsigned remembered = 5;
    auto m = OpenPmdDialog(MelodyState({}), {}, remembered);
    m->SetField(M::kNoteLimit, c.typed);
    ExportSettings s;
    m->Ok(s);
    EXPECT_EQ(s.NoteLimit, c.limit) << c.typed;
    EXPECT_EQ(remembered, 5u) << c.typed;  // this dialog remembers none
  }
}

TEST(PmdDialog, InstrumentFromTheComboBox) {
  // A list entry is not read as a typed number: entries 0, 3 and 6 give 1, 4 and 7, but entry 7
  // gives 9. Its text begins with 9, yet typing a plain 9 would give 10.
  const auto& entries = M::InstrumentEntries();
  struct Case {
    std::string text;
    int instrument;
  };
  const Case cases[] = {
      {"", 0},
      {std::string(entries[0]), 1},
      {std::string(entries[3]), 4},
      {std::string(entries[6]), 7},
      {std::string(entries[7]), 9},  // "9(口笛)"
      // Typed numbers e give e + 1, at most 10.
      {"0", 1},
      {"8", 9},
      {" 2 ", 3},
      {"12", 10},
      {"abc", 0},
      {"3x", 0},
      {"-1", 0},
  };
  for (const auto& c : cases) {
    unsigned remembered = 0;
    auto m = OpenPmdDialog(MelodyState({}), {}, remembered);
    m->SetField(M::kInstrument, c.text);
    // The field keeps the text as typed, blanks included; the instrument number is read from the
    // settings after Ok.
    EXPECT_EQ(m->Field(M::kInstrument), c.text);
    ExportSettings s;
    m->Ok(s);
    EXPECT_EQ(s.Instrument, c.instrument) << c.text;
  }
}

// What the combo box gives ends up as the file's instrument bytes.
TEST(PmdDialog, InstrumentBytes) {
  struct Case {
    const char* typed;
    std::array<uint8_t, 3> bytes;
  };
  // Typed 8 becomes instrument 9, whose bytes are 1, 4, 12. Both 9 and 99 become instrument 10, so
  // their bytes agree.
  const Case cases[] = {{"", {1, 3, 0}}, {"8", {1, 4, 12}}, {"7", {2, 1, 12}}, {"9", {2, 1, 5}}, {"99", {2, 1, 5}}};
  for (const auto& c : cases) {
    unsigned remembered = 0;
    auto m = OpenPmdDialog(MelodyState({}), {}, remembered);
    m->SetField(M::kInstrument, c.typed);
    ExportSettings s;
    m->Ok(s);
    EXPECT_EQ(PmdInstrumentBytes(s.Instrument), c.bytes) << c.typed;
  }
}

TEST(PmdDialog, OkStoresItsFieldsOnly) {
  unsigned remembered = 0;
  ExportSettings before;
  before.PmdFixedName = 1;
  before.CopyProhibit = 1;
  before.AllowTripletSixteenths = 1;
  before.Title.Assign("kept");
  auto m = OpenPmdDialog(MelodyState({{60, 71}}, 100), before, remembered);
  EXPECT_TRUE(m->Checked(M::kFixedName));
  m->SetChecked(M::kFixedName, false);
  m->SetField(M::kTempo, "999");  // read-only: typing changes nothing
  // The copy carries flags and a title that are already set, so a field that Ok cleared by mistake
  // would show below. Tempo 100 opens at the step 108, and the typed 999 leaves no trace.
  ExportSettings s = before;
  m->Ok(s);
  EXPECT_EQ(s.Tempo, 108);
  EXPECT_EQ(s.KeyShift, 12);
  EXPECT_EQ(s.NoteLimit, 128);
  EXPECT_EQ(s.Instrument, 0);
  EXPECT_EQ(s.PmdFixedName, 0);
  EXPECT_EQ(s.CopyProhibit, 1);
  EXPECT_EQ(s.AllowTripletSixteenths, 1);
  EXPECT_EQ(s.Title.view(), "kept");
  EXPECT_EQ(static_cast<M*>(m.get())->FocusId(), M::kTempoArrows);
}

TEST(PmdDialog, TheFormatTableOpensIt) {
  const FormatInfo* f = FormatByExtension(".pmd");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->dialog, nullptr);
  unsigned remembered = 0;
  auto m = f->dialog(MelodyState({}), {}, remembered);
  // The cast at run time tells whether the dialog made through the table really is the Pana-melody
  // model.
  EXPECT_NE(dynamic_cast<PmdDialogModel*>(m.get()), nullptr);
}

}  // namespace
}  // namespace tonbo
