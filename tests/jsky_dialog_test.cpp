// The J-SKY settings dialog model: title, tempo values, the octave fit for
// four parts, the remembered note limit and OK.
#include "formats/jsky_dialog.h"

#include <gtest/gtest.h>

#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::MelodyState;
using M = JskyDialogModel;

// The key field opens on a multiple of 12 that brings the melody into 57..102. Low holds 40..50:
// adding 12 leaves 52, still too low, so 24 is chosen and gives 64..74. High holds 100..115:
// taking off 12 leaves 103, so it takes off 24. The tempo goes up to the next of 96, 108, 126 and
// 150, so 100 shows as 108, and 200 stops at 150.
TEST(JskyDialog, OpeningValues) {
  struct Case {
    const char* name;
    ConversionState state;
    const char *tempo, *key, *lo, *hi;
  };
  // Speed 32 makes the tempo of 60 count as 120, which goes up to 126.
  ConversionState fast = MelodyState({{69, 90}}, 60);
  fast.Speed = 32;
  const Case cases[] = {
      {"Empty", MelodyState({}), "126", "48", "48", "48"},
      {"Low", MelodyState({{40, 50}}, 100), "108", "24", "64", "74"},
      {"High", MelodyState({{100, 115}}, 200), "150", "-24", "76", "91"},
      {"InRange", MelodyState({{57, 102}}, 96), "96", "0", "57", "102"},
      {"SpeedDoublesTempo", fast, "126", "0", "69", "90"},
      // The range covers four tracks; a fifth does not count.
      {"FourTracks", MelodyState({{70, 80}, {65, 75}, {80, 95}, {60, 70}, {20, 30}}), "126", "0", "60", "95"},
  };
  for (const auto& c : cases) {
    unsigned remembered = 0;
    auto m = OpenJskyDialog(c.state, {}, remembered);
    EXPECT_EQ(m->Field(M::kTempo), c.tempo) << c.name;
    EXPECT_EQ(m->Field(M::kKey), c.key) << c.name;
    EXPECT_EQ(m->Field(M::kLowest), c.lo) << c.name;
    EXPECT_EQ(m->Field(M::kHighest), c.hi) << c.name;
  }
}

// From 96 three steps up reach 108, 126 and 150; the fourth must stay at 150, just as the second
// step down stays at 96.
TEST(JskyDialog, TempoArrows) {
  unsigned remembered = 0;
  auto m = OpenJskyDialog(MelodyState({}, 97), {}, remembered);
  EXPECT_EQ(m->Field(M::kTempo), "108");
  m->Scroll(M::kTempoArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kTempo), "96");
  m->Scroll(M::kTempoArrows, Arrow::Down, false);
  EXPECT_EQ(m->Field(M::kTempo), "96");
  for (int i = 0; i < 4; ++i) m->Scroll(M::kTempoArrows, Arrow::Up, false);
  EXPECT_EQ(m->Field(M::kTempo), "150");
}

// One step adds 12 to the key and to both range fields. Five more would give 72, but the key stops
// at 36. That is still past what the opening fit allows, since 70 + 36 is 106.
TEST(JskyDialog, KeyArrowsShowTheRange) {
  unsigned remembered = 0;
  auto m = OpenJskyDialog(MelodyState({{60, 70}}), {}, remembered);
  EXPECT_EQ(m->Field(M::kKey), "0");
  m->Scroll(M::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(m->Field(M::kKey), "12");
  EXPECT_EQ(m->Field(M::kLowest), "72");
  EXPECT_EQ(m->Field(M::kHighest), "82");
  for (int i = 0; i < 5; ++i) m->Scroll(M::kKeyArrows, Arrow::Up, true);
  EXPECT_EQ(m->Field(M::kKey), "36");
}

TEST(JskyDialog, Title) {
  ConversionState st = MelodyState({});
  // The double-byte character takes bytes 24 and 25, so it straddles the limit. "bcd" is a
  // separate literal because b, c and d are hex digits and would be read as part of the escape.
  const std::string longTitle = std::string(23, 'a') + "\x88\x9F" + "bcd";
  st.Title.Assign(longTitle);
  unsigned remembered = 0;
  auto m = OpenJskyDialog(st, {}, remembered);
  // The opening title is shown whole; OK reads 24 bytes of it.
  EXPECT_EQ(m->Field(M::kTitle), longTitle);
  ExportSettings s;
  m->Ok(s);
  EXPECT_EQ(s.Title.view(), longTitle.substr(0, 24));
  // Typing stops at 24 bytes, never inside a double-byte character.
  m->SetField(M::kTitle, longTitle);
  // The character would end at byte 25, so it is dropped whole and "bcd" does not move up into its
  // place.
  EXPECT_EQ(m->Field(M::kTitle), std::string(23, 'a'));
  m->SetField(M::kTitle, std::string(30, 'z'));
  EXPECT_EQ(m->Field(M::kTitle), std::string(24, 'z'));
}

// The limit lives in the caller's variable, which OK writes and the next dialog opens with. Each
// block destroys its model before the variable is checked.
TEST(JskyDialog, RemembersItsNoteLimit) {
  unsigned remembered = 0;
  {
    auto m = OpenJskyDialog(MelodyState({}), {}, remembered);
    EXPECT_EQ(m->Field(M::kNoteLimit), "0");
    m->Scroll(M::kNoteLimitArrows, Arrow::Up, false);
    m->Scroll(M::kNoteLimitArrows, Arrow::Up, false);
    EXPECT_EQ(m->Field(M::kNoteLimit), "64");
    ExportSettings s;
    m->Ok(s);
    EXPECT_EQ(s.NoteLimit, 64);
  }
  EXPECT_EQ(remembered, 64u);
  {
    auto m = OpenJskyDialog(MelodyState({}), {}, remembered);
    EXPECT_EQ(m->Field(M::kNoteLimit), "64");
    m->SetField(M::kNoteLimit, "2000");
    m->Scroll(M::kNoteLimitArrows, Arrow::Up, false);
    // The arrows stop at 1024, even when a larger number was typed before.
    EXPECT_EQ(m->Field(M::kNoteLimit), "1024");
    m->SetField(M::kNoteLimit, "40000");
    ExportSettings s;
    m->Ok(s);
    // A typed number may pass the arrows' 1024 but is capped at 32767, and the capped value is the
    // one remembered.
    EXPECT_EQ(s.NoteLimit, 32767);
  }
  EXPECT_EQ(remembered, 32767u);
  {
    // CANCEL: the model is dropped without OK.
    auto m = OpenJskyDialog(MelodyState({}), {}, remembered);
    m->SetField(M::kNoteLimit, "5");
  }
  EXPECT_EQ(remembered, 32767u);
}

// The settings start with nonzero values in fields this dialog does not store, so an OK that reset
// them would show. The key comes from the fit: 45..60 needs 12 to reach 57.
TEST(JskyDialog, OkStoresItsFieldsOnly) {
  unsigned remembered = 0;
  ExportSettings s;
  s.CopyProhibit = 1;
  s.AllowTripletSixteenths = 1;
  s.Instrument = 4;
  auto m = OpenJskyDialog(MelodyState({{45, 60}}, 150), s, remembered);
  EXPECT_FALSE(m->Checked(185));
  m->SetField(M::kKey, "5");  // read-only
  m->Ok(s);
  EXPECT_EQ(s.Tempo, 150);
  EXPECT_EQ(s.KeyShift, 12);
  EXPECT_EQ(s.CopyProhibit, 1);
  EXPECT_EQ(s.AllowTripletSixteenths, 1);
  EXPECT_EQ(s.Instrument, 4);
  EXPECT_EQ(static_cast<M*>(m.get())->FocusId(), M::kTempoArrows);
}

TEST(JskyDialog, TheFormatTableOpensIt) {
  for (const char* ext : {".smd", ".smz"}) {
    const FormatInfo* f = FormatByExtension(ext);
    // ASSERT ends the test here, because the next lines dereference the pointer.
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->dialog, nullptr);
    unsigned remembered = 0;
    auto m = f->dialog(MelodyState({}), {}, remembered);
    EXPECT_NE(dynamic_cast<JskyDialogModel*>(m.get()), nullptr) << ext;
  }
}

}  // namespace
}  // namespace tonbo
