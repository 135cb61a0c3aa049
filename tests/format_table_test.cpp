// What the format table says about each format: the settings its writer
// takes (each one changes the written bytes exactly where the row says so),
// its marks (every example file holds its format's), the names for --from.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/export_dialog.h"
#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::Bytes;
using test_support::Cat;
using test_support::ReadFile;
using namespace test_support::item_bytes;

// Two tracks at 120 (240 ticks a quarter): a sixteenth triplet, repeated
// pitches, a note long enough to need ties, low and high notes.
MelodyStream Melody() {
  MelodyStream s;
  // These two bytes come before the first track, which is why StateOf() puts TrackOffset[0] at 2.
  s.Put(0);
  s.Put(120);
  // At 240 ticks a quarter a sixteenth is 60, so three notes of 40 fill the 120 of an eighth as a
  // triplet. The 1440 is six quarters, longer than a whole note of 960, hence the ties.
  const Bytes first = Cat({Note(72, 40), Note(74, 40), Note(76, 40), Note(72, 120), Note(72, 120), Note(79, 1440),
                           Rest(240), Note(84, 240), Note(60, 240), kEnd});
  const Bytes second = Cat({Note(55, 480), Note(57, 480), Note(59, 960), kEnd});
  for (uint8_t b : Cat({first, second})) s.Put(b);
  return s;
}

// States by hand the facts that go with Melody()'s bytes; tempo, pitch ranges and offsets must be
// updated together with the notes there.
ConversionState StateOf() {
  ConversionState s;
  s.Tempo = 120;
  s.TrackCount = 2;
  s.Title.Assign("Tune");
  s.MinPitch[0] = 60, s.MaxPitch[0] = 84;
  s.MinPitch[1] = 55, s.MaxPitch[1] = 59;
  s.TrackOffset[0] = 2;
  // The second track starts after the two leading bytes, nine items of three bytes and the
  // one-byte end mark: 2 + 27 + 1 = 30. Adding or removing an item in the first track moves this.
  s.TrackOffset[1] = 2 + 3 * 9 + 1;
  return s;
}

// One row of the test's table. The change gets both structures because some settings live in the
// conversion state and others in the export settings.
struct Setting {
  const char* name;
  unsigned bits;  // the row bits that say a writer takes it
  std::function<void(ConversionState&, ExportSettings&)> change;
};

// Writes the melody twice for each pair of writer and setting, before and after one change, and
// compares whether the bytes differ with what the row's bits promise. It fails both ways: when a
// declared setting has no effect, and when an undeclared one has.
TEST(FormatTable, EachSettingChangesTheBytesOfExactlyTheFormatsThatTakeIt) {
  const Setting settings[] = {
      {"Title", kUsesTitle | kUsesHeader, [](ConversionState&, ExportSettings& e) { e.Title.Assign("*6*6"); }},
      {"melody title", kUsesMelodyTitle, [](ConversionState& s, ExportSettings&) { s.Title.Assign("Other"); }},
      {"Tempo", kUsesTempo, [](ConversionState&, ExportSettings& e) { e.Tempo = 60; }},
      {"KeyShift", kUsesKeyShift, [](ConversionState&, ExportSettings& e) { e.KeyShift = 5; }},
      {"NoteLimit", kUsesNoteLimit, [](ConversionState&, ExportSettings& e) { e.NoteLimit = 3; }},
      {"Instrument", kUsesInstrument, [](ConversionState&, ExportSettings& e) { e.Instrument = 3; }},
      {"CopyProhibit", kUsesCopyProhibit, [](ConversionState&, ExportSettings& e) { e.CopyProhibit = 1; }},
      {"AllowTripletSixteenths", kUsesTriplet16,
       [](ConversionState&, ExportSettings& e) { e.AllowTripletSixteenths = 1; }},
      {"MailBase64", kUsesMail, [](ConversionState&, ExportSettings& e) { e.MailBase64 = 1; }},
      {"AlsTieToRest", kUsesAlsOptions, [](ConversionState&, ExportSettings& e) { e.AlsTieToRest = 1; }},
      {"AlsRestBetweenRepeats", kUsesAlsOptions,
       [](ConversionState&, ExportSettings& e) { e.AlsRestBetweenRepeats = 1; }},
      {"Velocity", kUsesVelocity, [](ConversionState& s, ExportSettings&) { s.Velocity = 50; }},
      {"Program", kUsesProgram, [](ConversionState& s, ExportSettings&) { s.Program = 5; }},
      {"SilentTrack", kUsesSilentTrack, [](ConversionState& s, ExportSettings&) { s.SilentTrack = 1; }},
      {"Transpose", kUsesTranspose, [](ConversionState& s, ExportSettings&) { s.Transpose = 2; }},
  };
  const MelodyStream melody = Melody();
  for (const FormatInfo& f : Formats()) {
    if (!f.Writes()) continue;
    for (const Setting& setting : settings) {
      SCOPED_TRACE(std::string(f.key) + " " + setting.name);
      // Built anew for each setting, since the change below alters the state in place and would
      // otherwise leak into the next comparison.
      ConversionState state = StateOf();
      ExportSettings base;
      // Starting values must differ from those the table sets, or a writer that takes the setting
      // would show no change: tempo goes from 120 to 60, instrument from 1 to 3.
      base.Tempo = 120;
      base.Instrument = 1;
      base.Title.Assign("]]");
      // WriteStream is given the target kind and not the row, so a mail text row has to ask for
      // its encoding through the settings.
      base.MailBase64 = f.mailText ? 1 : 0;
      std::vector<uint8_t> before, after;
      WriteStream(f.targetKind, state, base, melody, before);
      ExportSettings changed = base;
      setting.change(state, changed);
      // The base already has 1 here, so the table's change to 1 would do nothing; switching to 0
      // makes the two outputs differ.
      if (f.mailText && setting.bits == kUsesMail) changed.MailBase64 = 0;  // mail text is the row's own
      WriteStream(f.targetKind, state, changed, melody, after);
      // One shared bit is enough, so a title counts for a row with either kUsesTitle or
      // kUsesHeader. The second half expects a change for mail text rows even if their bits lack
      // kUsesMail.
      EXPECT_EQ(before != after, (f.uses & setting.bits) != 0 || (f.mailText && setting.bits == kUsesMail));
    }
  }
}

TEST(FormatTable, EveryExampleHoldsItsFormatsMark) {
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TONBO_SOURCE_DIR) / "examples")) {
    const FormatInfo* f = FormatByExtension(e.path().string());
    // Stops the test before the null row is dereferenced; a file in the examples folder whose
    // extension has no row therefore fails here.
    ASSERT_NE(f, nullptr) << e.path();
    EXPECT_TRUE(HoldsFormatMark(*f, ReadFile(e.path().string()))) << e.path();
    // Counts the examples whose format has a mark, because a format without one accepts any bytes,
    // as .mml does below.
    checked += !f->marks[0].empty();
  }
  // Keeps the loop from passing on an empty folder or on formats without marks alone.
  EXPECT_GT(checked, 0);
  // Marks are found anywhere, and in mail text once it is decoded.
  const FormatInfo& mid = *FormatByExtension(".mid");
  // The mark sits at byte 20 here, behind the wrapper's header; one space inside it, as in the
  // next check, is enough to miss.
  EXPECT_TRUE(HoldsFormatMark(mid, test_support::Text("RIFF....RMIDdata....MThd")));
  EXPECT_FALSE(HoldsFormatMark(mid, test_support::Text("MTh d")));
  const FormatInfo& mld = *FormatByExtension(".mld");
  EXPECT_TRUE(HoldsFormatMark(mld, test_support::Text("--B:M\r\nbWVsbw==\r\n")));   // "melo"
  EXPECT_FALSE(HoldsFormatMark(mld, test_support::Text("--B:M\r\naGVsbG8=\r\n")));  // "hello"
  EXPECT_FALSE(HoldsFormatMark(mld, test_support::Text("mel")));
  EXPECT_TRUE(HoldsFormatMark(*FormatByExtension(".mml"), test_support::Text("anything")));
}

// Compares row addresses, so a key and an extension of one format must lead to the same table
// entry, not to equal copies. Input names are given without the dot that FormatByExtension gets.
TEST(FormatTable, InputNamesAreKeysAndExtensions) {
  EXPECT_EQ(FormatForInputName("mid"), FormatByExtension(".mid"));
  EXPECT_EQ(FormatForInputName("rmi"), FormatByExtension(".mid"));
  EXPECT_EQ(FormatForInputName("mozio"), FormatByExtension(".mel"));
  EXPECT_EQ(FormatForInputName("sml"), FormatByExtension(".mel"));
  EXPECT_EQ(FormatForInputName("wam"), FormatByExtension(".wam"));
  EXPECT_EQ(FormatForInputName("mld-mail"), nullptr);  // written only; its text reads as mld
  EXPECT_EQ(FormatForInputName("txt"), nullptr);
  for (const FormatInfo& f : Formats()) EXPECT_FALSE(f.name.empty()) << f.key;
}

}  // namespace
}  // namespace tonbo
