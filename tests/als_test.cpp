// The ALS reader and writer: length codes, ties, pitch bytes, the three
// handset options, block marks and the size limits.
#include "formats/als.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;
using namespace test_support::item_list;

// Tests the format from both ends with melodies written as lists of pitch and ticks, where a whole
// note is 960 ticks. StreamOf turns such a list into the internal stream, two tempo bytes followed
// by the items. The reading tests feed file bytes to ReadAls and compare the stream and the state
// it fills in; the writing tests go through Write, which runs WriteAls with adjusted settings and
// returns the file. The round trips join the two, passing Write's output to ReadBack.
MelodyStream StreamOf(const std::vector<Item>& items, int tempo = 120) {
  MelodyStream s;
  s.Put16(uint16_t(tempo));
  s.PutBytes(ItemBytes(items));
  return s;
}

// ---- Reading ----

struct ReadCase {
  const char* name;
  Bytes in;
  // Expected both in the stream and in the conversion state.
  int tempo;
  std::string title;
  std::vector<Item> items;
};

class AlsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AlsRead, GivesTheStream) {
  const ReadCase& c = GetParam();
  ConversionState st;
  MelodyStream out;
  ReadAls(st, c.in, out);
  EXPECT_EQ(out.Tempo(), c.tempo);
  EXPECT_EQ(st.Tempo, c.tempo);
  EXPECT_EQ(std::string(st.Title.view()), c.title);
  EXPECT_EQ(Body(out), ItemBytes(c.items));
  EXPECT_EQ(st.TrackCount, 1);
}

// A note is one or more length codes followed by a pitch byte, which is 21 below the pitch: 0xC4
// 0x27 is a quarter of 240 ticks at 39 + 21 = 60. Codes before one pitch byte add up, so 0xC0 0xC4
// gives 960 + 240 = 1200. The tempo is twice the amount by which its byte exceeds 66, so 141 gives
// 150. Lengths have 16 bits: a longer note is cut to 65535, while a longer rest continues in a
// second item.
const ReadCase kReadCases[] = {
    {"Empty", {}, 120, "", {}},
    {"HeaderTitleAndQuarter", {0xE1, 0xF0, 'S', 'o', 0xFD, 0xF1, 126, 0xC4, 0x27, 0xFF}, 120, "So", {Note(60, 240)}},
    {"TempoByte", {0xF1, 141, 0xC6, 0x27}, 150, "", {Note(60, 120)}},
    {"TiedCodesAddUp", {0xC0, 0xC4, 0x27}, 120, "", {Note(60, 1200)}},
    {"TempoByteOf66OrLessIgnored", {0xF1, 66, 0xC4, 0x27}, 120, "", {Note(60, 240)}},
    {"HighByteStopsNotesUntilValidTempo",
     {0xF2, 0xC4, 0x27, 0xF1, 66, 0xC4, 0x28, 0xF1, 126, 0xC6, 0x29},
     120,
     "",
     {Note(62, 120)}},
    {"StrayTitleEndStopsNotes", {0xC4, 0x27, 0xFD, 0xC4, 0x28}, 120, "", {Note(60, 240)}},
    {"EndByteEndsReading", {0xC4, 0x27, 0xFF, 0xC4, 0x28}, 120, "", {Note(60, 240)}},
    {"RestThenNote", {0xC4, 0x00, 0xC2, 0x27}, 120, "", {Rest(240), Note(60, 480)}},
    {"ConsecutiveRestsJoin", {0xC4, 0x00, 0xC6, 0x00, 0xC4, 0x27}, 120, "", {Rest(360), Note(60, 240)}},
    {"KeptPitchBeforeAnyNoteIsRest", {0xC4, 0x90, 0xC4, 0x27}, 120, "", {Rest(240), Note(60, 240)}},
    {"HighPitchByteKeepsPreviousPitch", {0xC4, 0x27, 0xC6, 0xA0}, 120, "", {Note(60, 240), Note(60, 120)}},
    {"EndByteInPitchPlaceAfterNote",
     {0xC4, 0x27, 0xC6, 0xFF, 0xC4, 0x29},
     120,
     "",
     {Note(60, 240), Note(60, 120), Note(62, 240)}},
    {"CodeWithoutPitchByteDropped", {0xC4, 0x27, 0xC4}, 120, "", {Note(60, 240)}},
    {"StartByteAndBlockMarksSkipped",
     {0xE1, 0xA1, 0x05, 0xE5, 0xC4, 0x27, 0xA1, 0xC6, 0x28},
     120,
     "",
     {Note(60, 240), Note(61, 120)}},
    {"ReadOnlyCodesAreThirtySeconds",
     {0xCA, 0x27, 0xCD, 0x28, 0xD5, 0x29},
     120,
     "",
     {Note(60, 30), Note(61, 30), Note(62, 30)}},
    {"CompoundCodes",
     {0xCE, 0x27, 0xCF, 0x28, 0xD0, 0x29, 0xD1, 0x2A},
     120,
     "",
     {Note(60, 600), Note(61, 1080), Note(62, 300), Note(63, 840)}},
    {"PitchClampedTo127", {0xC4, 0x7F}, 120, "", {Note(127, 240)}},
    {"LongTieCapped", Cat({Repeat({0xC0}, 70), {0x27}}), 120, "", {Note(60, 65535)}},
    {"LongRestSplit",
     Cat({Repeat({0xC0, 0x00}, 70), {0xC4, 0x27}}),
     120,
     "",
     {Rest(65535), Rest(70 * 960 - 65535), Note(60, 240)}},
    {"TrailingRestFlushed", {0xC4, 0x27, 0xC2, 0x00}, 120, "", {Note(60, 240), Rest(480)}},
    {"TitleToEndOfInput", {0xF0, 'a', 'b'}, 120, "ab", {}},
};

// The last argument names each case; gtest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AlsRead, ::testing::ValuesIn(kReadCases), CaseName<ReadCase>);

// The 45 surplus bytes must still be consumed as title, or the end of the title and the note after
// it would be misread.
TEST(AlsReader, KeepsAtMost255TitleBytes) {
  Bytes in = Cat({{0xF0}, Repeat({'x'}, 300), {0xFD, 0xC4, 0x27}});
  ConversionState st;
  MelodyStream out;
  ReadAls(st, in, out);
  EXPECT_EQ(st.Title.view(), std::string(255, 'x'));
  EXPECT_EQ(Body(out), ItemBytes({Note(60, 240)}));
}

// The input holds a rest of 120, a note of two tied codes at 64, a quarter at 60 and a closing
// rest. Rests do not enter the pitch range, and only the rest before the first note counts as
// leading.
TEST(AlsReader, RecordsCountsRangeAndLeadingRest) {
  const Bytes in = {0xC6, 0x00, 0xC0, 0xC4, 0x2B, 0xC4, 0x27, 0xC4, 0x00};
  ConversionState st;
  MelodyStream out;
  ReadAls(st, in, out);
  EXPECT_EQ(st.NoteCount[0], 5);  // every code, tied ones and rests too
  EXPECT_EQ(st.MinPitch[0], 60);
  EXPECT_EQ(st.MaxPitch[0], 64);
  EXPECT_EQ(st.LeadingRest, 120);
  // The track begins right after the two tempo bytes.
  EXPECT_EQ(st.TrackOffset[0], 2);
}

TEST(AlsReader, CutNotesBecomeRestsAndLeaveNoPitch) {
  ConversionState st;
  // The cut includes its own value, so 60 goes and 61 stays.
  st.LowNoteCut = 60;
  MelodyStream out;
  // The cut note leaves pitch 0 behind, so the kept-pitch byte after it is a rest.
  ReadAls(st, Bytes{0xC4, 0x27, 0xC4, 0x90, 0xC4, 0x28}, out);
  EXPECT_EQ(Body(out), ItemBytes({Rest(480), Note(61, 240)}));
  EXPECT_EQ(st.MinPitch[0], 61);

  // The short cut is inclusive as well: 120 ticks become a rest and 180 stay. The stream is used a
  // second time here, and must hold only the new melody afterwards.
  ConversionState shortCut;
  shortCut.ShortNoteCut = 120;
  ReadAls(shortCut, Bytes{0xC6, 0x27, 0xC5, 0x27}, out);
  EXPECT_EQ(Body(out), ItemBytes({Rest(120), Note(60, 180)}));
}

TEST(AlsReader, StopsPastTheStreamBound) {
  // More notes than fit. After 43688 of them the offset is exactly 0x1FFFA, which is not yet past
  // the bound, so one more is stored.
  const Bytes in = Repeat({0xC4, 0x27}, 50000);
  ConversionState st;
  MelodyStream out;
  ReadAls(st, in, out);
  // Notes of three bytes from offset 2: the first offset past 0x1FFFA.
  EXPECT_EQ(out.length(), 2u + 3u * 43689u);
  EXPECT_GT(out.length(), 0x1FFFAu);
}

// ---- Writing ----

using Prep = std::function<void(ConversionState&, ExportSettings&)>;

// `setup` may be empty, in which case Write keeps the default state and settings. A plain length
// is written as the codes that add up to it, longest first, then one pitch byte; where a compound
// code holds the whole length, as 0xCF does for 1080, it takes the place of the tie.
struct WriteCase {
  const char* name;
  std::vector<Item> items;
  Prep setup;
  Bytes body;  // between the header (empty title, tempo 120) and the end byte
};

// Tempo 120 is stored as 60 + 66 = 126.
const Bytes kHeader = {0xE1, 0xF0, 0xFD, 0xF1, 126};

// The setup runs before the writer, so it can change the state as well as the settings. The
// stream's own tempo stays at 120.
Bytes Write(const std::vector<Item>& items, const Prep& setup = {}) {
  ConversionState st;
  ExportSettings es;
  if (setup) setup(st, es);
  OutputBuffer out;
  WriteAls(st, es, StreamOf(items), out);
  return Bytes(out.view().begin(), out.view().end());
}

class AlsWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AlsWrite, GivesTheBytes) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(Write(c.items, c.setup), Cat({kHeader, c.body, {0xFF}}));
}

// Only the first code keeps the pitch and the others become rests: 1200 turns into a whole note
// and a quarter rest. Compound codes are not used then, so 600 splits into 480 and a rest of 120.
const Prep kTie = [](ConversionState&, ExportSettings& e) { e.AlsTieToRest = 1; };
// When the next note has the same pitch, the first gives up a sixteenth: 240 becomes 180 and a
// rest of 60. A rest too short to be written does not count as the gap: 230 and 10 first join to
// 240, which is then split the same way.
const Prep kRepeats = [](ConversionState&, ExportSettings& e) { e.AlsRestBetweenRepeats = 1; };
// Avoids the triplet codes 0xC7 and 0xC8 by tying binary lengths close to the value: 80 ticks
// become 60 + 15 = 75.
const Prep kApprox = [](ConversionState&, ExportSettings& e) { e.AlsApproxTriplets = 1; };
// This one is set on the conversion state, not in the export settings. It makes a rest of 40 after
// a note of 200 disappear into the note, giving 240.
const Prep kJoin = [](ConversionState& s, ExportSettings&) { s.JoinShortRests = 1; };

// Pitch bytes are limited at both ends. With a shift of 30, pitch 127 would need 136 and is held
// at 0x7F; with -12, pitch 10 would fall below zero and is held at 2. Without a shift, pitches
// over 127 are written as 127, which is 0x6A. The note limit counts length codes rather than
// notes, so it can cut a tie after its first code, and the pitch byte still follows.
const WriteCase kWriteCases[] = {
    {"Quarter", {Note(60, 240), Note(62, 240)}, {}, {0xC4, 0x27, 0xC4, 0x29}},
    {"WholeTiedToQuarter", {Note(60, 1200), Note(62, 240)}, {}, {0xC0, 0xC4, 0x27, 0xC4, 0x29}},
    {"WholeTiedToQuarterAsRest", {Note(60, 1200), Note(62, 240)}, kTie, {0xC0, 0x27, 0xC4, 0x00, 0xC4, 0x29}},
    {"WholeAndEighth", {Note(60, 1080), Note(62, 240)}, {}, {0xCF, 0x27, 0xC4, 0x29}},
    {"WholeAndEighthAsRest", {Note(60, 1080), Note(62, 240)}, kTie, {0xC0, 0x27, 0xC6, 0x00, 0xC4, 0x29}},
    {"CompoundCodes", {Note(60, 600), Note(61, 300), Note(62, 840)}, {}, {0xCE, 0x27, 0xD0, 0x28, 0xD1, 0x29}},
    {"NoCompoundCodesWithTieToRest",
     {Note(60, 600), Note(61, 300)},
     kTie,
     {0xC2, 0x27, 0xC6, 0x00, 0xC4, 0x28, 0xC9, 0x00}},
    {"LongNoteTiedToRests", {Note(60, 2400)}, kTie, {0xC0, 0x27, 0xC0, 0x00, 0xC2, 0x00}},
    {"RepeatedPitchGivesUpRest", {Note(60, 240), Note(60, 240)}, kRepeats, {0xC5, 0x27, 0xC9, 0x00, 0xC4, 0x27}},
    {"RepeatedPitchWithoutOption", {Note(60, 240), Note(60, 240)}, {}, {0xC4, 0x27, 0xC4, 0x27}},
    {"RestBetweenRepeatsAlreadyThere",
     {Note(60, 240), Rest(240), Note(60, 240)},
     kRepeats,
     {0xC4, 0x27, 0xC4, 0x00, 0xC4, 0x27}},
    {"BorrowedRestDoesNotSeparateRepeats",
     {Note(60, 230), Rest(10), Note(60, 240)},
     kRepeats,
     {0xC5, 0x27, 0xC9, 0x00, 0xC4, 0x27}},
    {"DifferentPitchNoGap", {Note(60, 240), Note(61, 240)}, kRepeats, {0xC4, 0x27, 0xC4, 0x28}},
    {"QuarterTriplet", {Note(60, 160), Note(62, 240)}, {}, {0xC6, 0xC8, 0x27, 0xC4, 0x29}},
    {"QuarterTripletApproximated", {Note(60, 160), Note(62, 240)}, kApprox, {0xC6, 0xCB, 0xCC, 0x27, 0xC4, 0x29}},
    {"EighthTriplet", {Note(60, 80), Note(62, 240)}, {}, {0xC7, 0x27, 0xC4, 0x29}},
    {"EighthTripletApproximated", {Note(60, 80), Note(62, 240)}, kApprox, {0xC9, 0xCC, 0x27, 0xC4, 0x29}},
    {"ShortRestOnSixtyFourthGrid",
     {Note(60, 200), Rest(40), Note(62, 240)},
     {},
     {0xC5, 0xCB, 0x27, 0xCB, 0x00, 0xC4, 0x29}},
    {"ShortRestJoinsNoteOnSixteenthGrid", {Note(60, 200), Rest(40), Note(62, 240)}, kJoin, {0xC4, 0x27, 0xC4, 0x29}},
    {"ThirtySecondKeptWithSixtyFourthRounding", {Note(60, 30), Note(62, 240)}, kJoin, {0xCB, 0x27, 0xC4, 0x29}},
    {"ThirtySecondRoundedWithoutSubSixteenths",
     {Note(60, 30), Note(62, 240)},
     [](ConversionState& s, ExportSettings&) { s.JoinShortRests = s.NoSubSixteenth = 1; },
     {0xC9, 0x27, 0xC4, 0x29}},
    {"HighPitchBytesAre127", {Note(127, 240), Note(0x90, 240)}, {}, {0xC4, 0x6A, 0xC4, 0x6A}},
    {"KeyShiftUpClamped",
     {Note(60, 240), Note(127, 240), Note(0x90, 240)},
     [](ConversionState&, ExportSettings& e) { e.KeyShift = 30; },
     {0xC4, 0x45, 0xC4, 0x7F, 0xC4, 0x7F}},
    {"KeyShiftDownClamped",
     {Note(60, 240), Note(10, 240)},
     [](ConversionState&, ExportSettings& e) { e.KeyShift = -12; },
     {0xC4, 0x1B, 0xC4, 0x02}},
    {"ControlsSkipped",
     {Note(60, 240), Raw({0xFB, 0x40}), Raw({0xF5, 0x01}), Note(62, 240)},
     {},
     {0xC4, 0x27, 0xC4, 0x29}},
    {"OnlyTheFirstTrack", {Note(60, 240), Raw({0xFF}), Note(62, 240)}, {}, {0xC4, 0x27}},
    {"NoteLimitCountsCodes",
     {Note(60, 240), Note(62, 240), Note(64, 240)},
     [](ConversionState&, ExportSettings& e) { e.NoteLimit = 2; },
     {0xC4, 0x27, 0xC4, 0x29}},
    {"NoteLimitCutsInsideANote",
     {Note(60, 1200), Note(62, 240)},
     [](ConversionState&, ExportSettings& e) { e.NoteLimit = 1; },
     {0xC0, 0x27}},
    {"SourceTicksScaled",
     {Note(60, 96), Note(62, 48)},
     [](ConversionState& s, ExportSettings&) { s.WholeNoteTicks = 384; },
     {0xC4, 0x27, 0xC6, 0x29}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AlsWrite, ::testing::ValuesIn(kWriteCases), CaseName<WriteCase>);

// Title and tempo both come from the export settings. In the second call only the state's tempo is
// changed, so byte 4, the tempo when the title is empty, keeps the default 126.
TEST(AlsWriter, HeaderHoldsTitleAndHalfTheTempo) {
  const auto out = Write({}, [](ConversionState& s, ExportSettings& e) {
    s.Tempo = 90;  // the source tempo is not used
    e.Title.Assign(std::string_view("Ab"));
    e.Tempo = 150;
  });
  EXPECT_EQ(out, (Bytes{0xE1, 0xF0, 'A', 'b', 0xFD, 0xF1, 75 + 66, 0xFF}));
  EXPECT_EQ(Write({}, [](ConversionState& s, ExportSettings&) { s.Tempo = 90; })[4], 126);
}

TEST(AlsWriter, PlacesBlockMarksEvery250Bytes) {
  std::vector<Item> items;
  for (int i = 0; i < 300; ++i) items.push_back(Note(60 + i % 2, 240));
  const auto out = Write(items);
  std::vector<std::size_t> marks;
  // Notes here consist of 0xC4 and 0x27 or 0x28 alone, so 0xA1 can only be a mark.
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == 0xA1) marks.push_back(i);
  // Before the first item ending past byte 250 (item 122 at 249..250), then
  // before the first ending more than 250 bytes after that mark.
  EXPECT_EQ(marks, (std::vector<std::size_t>{249, 498}));
  EXPECT_EQ(out.size(), kHeader.size() + 2 * 300 + 2 + 1);
}

// The 123 notes bring the file to 252 bytes, long enough for a mark if the limit were not tested
// first.
TEST(AlsWriter, NoBlockMarkOnceTheLimitIsReached) {
  std::vector<Item> items;
  for (int i = 0; i < 300; ++i) items.push_back(Note(60, 240));
  const auto out = Write(items, [](ConversionState&, ExportSettings& e) { e.NoteLimit = 123; });
  // Item 122 ends past byte 250, but it is the 123rd code.
  EXPECT_EQ(out.size(), kHeader.size() + 2 * 123 + 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0xA1), 0);
}

// Long notes fill the output; wherever the items fall against the limit,
// the file stays within the buffer and is closed with the end byte.
TEST(AlsWriter, OutputLimitKeepsTheEndByte) {
  struct Variant {
    const char* name;
    Item filler;
    Prep setup;
  };
  const Variant variants[] = {
      {"long notes", Note(60, 65535), {}},
      {"ties as rests and repeat gaps", Note(60, 400),
       [](ConversionState& s, ExportSettings& e) {
         s.JoinShortRests = s.NoSubSixteenth = 1;
         // The fillers all have pitch 60, so each one is followed by a repeat and must give up a
         // rest.
         e.AlsTieToRest = e.AlsRestBetweenRepeats = 1;
       }},
  };
  for (const Variant& v : variants) {
    // The prefix shifts where the fillers start. With the first variant each pair of steps adds a
    // two-byte note, and an odd prefix adds a tied note of three bytes, so even and odd positions
    // are both tried.
    for (int prefix = 0; prefix < 48; ++prefix) {
      std::vector<Item> items;
      for (int i = 0; i < prefix / 2; ++i) items.push_back(Note(62, 240));
      if (prefix % 2) items.push_back(Note(62, 1200));
      while (3 * items.size() < 0x1FFF0) items.push_back(v.filler);
      const auto out = Write(items, v.setup);
      SCOPED_TRACE(std::string(v.name) + ", prefix " + std::to_string(prefix));
      // The lower bound proves that the writer stopped at its limit and did not simply run out of
      // notes.
      ASSERT_GT(out.size(), 0x1FFFCu);
      ASSERT_LE(out.size(), kBufferCapacity);
      ASSERT_EQ(out.back(), 0xFF);
    }
  }
}

// ---- Round trips ----

std::vector<Item> ReadBack(const Bytes& file) {
  ConversionState st;
  MelodyStream s;
  ReadAls(st, file, s);
  std::vector<Item> items;
  const Bytes b = Body(s);
  // Each item has three bytes, the pitch and then the ticks with the high byte first. This reading
  // holds only for streams without control bytes, which the round trips do not use.
  for (std::size_t i = 0; i + 2 < b.size(); i += 3) items.push_back({b[i], b[i + 1] << 8 | b[i + 2]});
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in this
  // function.
  EXPECT_EQ(s.Tempo(), 120);
  return items;
}

void ExpectSameItems(const std::vector<Item>& got, const std::vector<Item>& want) {
  // The loop indexes both lists by one size, so unequal sizes must end the function here.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].pitch, want[i].pitch) << "item " << i;
    EXPECT_EQ(got[i].ticks, want[i].ticks) << "item " << i;
  }
}

// Lengths such as 3000 have no code of their own and must survive as ties. Each rest stands
// between notes or at an end, since the reader joins neighbouring rests and the counts would then
// differ.
TEST(AlsRoundTrip, KeepsEveryLengthTheCodesHold) {
  const int lengths[] = {960, 720, 480, 360, 240, 180, 120, 80, 40, 60, 30, 15, 600, 1080, 300, 840, 1200, 3000};
  std::vector<Item> melody = {Rest(240)};
  int i = 0;
  for (int d : lengths) {
    melody.push_back(Note(48 + (i * 7) % 60, d));
    if (++i % 3 == 0) melody.push_back(Rest(d));
  }
  ExpectSameItems(ReadBack(Write(melody)), melody);
}

TEST(AlsRoundTrip, KeepsMelodyAcrossBlockMarks) {
  std::vector<Item> melody;
  for (int i = 0; i < 600; ++i) melody.push_back(Note(50 + i % 40, i % 5 == 0 ? 480 : 120));
  const Bytes file = Write(melody);
  // About 1200 bytes of notes need at least four marks; without this check the test could pass
  // with no mark in the file.
  ASSERT_GT(std::count(file.begin(), file.end(), 0xA1), 3);
  ExpectSameItems(ReadBack(file), melody);
}

// Both options move time from a note to a rest and keep the total: 1200 becomes 960 + 240, and 240
// becomes 180 + 60.
TEST(AlsRoundTrip, OptionsChangeTheNotesAsTheHandsetsNeed) {
  ExpectSameItems(ReadBack(Write({Note(60, 1200), Note(62, 240)}, kTie)), {Note(60, 960), Rest(240), Note(62, 240)});
  ExpectSameItems(ReadBack(Write({Note(60, 240), Note(60, 240)}, kRepeats)), {Note(60, 180), Rest(60), Note(60, 240)});
}

// Looking the format up by extension and by target number must lead to the same table entry.
TEST(AlsFormat, IsRegistered) {
  const FormatInfo* f = FormatByExtension(".als");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->reader, &ReadAls);
  EXPECT_EQ(f->writer, &WriteAls);
  EXPECT_NE(f->dialog, nullptr);
  EXPECT_EQ(FormatByTarget(1), f);
}

}  // namespace
}  // namespace tonbo
