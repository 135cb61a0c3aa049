// The editor's part and the melody stream: reading the serialised part,
// fitting a stream to the length codes, and the way back and forth.
#include "core/editor_part.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;

// One pair of the serialised part: a length code and a pitch, where pitch 0 is a rest and pitch 1
// a tie to the entry before.
struct Entry {
  int code, pitch;
};
bool operator==(const Entry& a, const Entry& b) { return a.code == b.code && a.pitch == b.pitch; }
void PrintTo(const Entry& e, std::ostream* os) { *os << "(" << e.code << ", " << e.pitch << ")"; }

// The serialised part: tempo byte, pairs, and the closing 0xFF past the
// counted length.
Bytes Serialised(int tempo, const std::vector<Entry>& entries) {
  Bytes b{uint8_t(tempo)};
  for (const Entry& e : entries) {
    b.push_back(uint8_t(e.code));
    b.push_back(uint8_t(e.pitch));
  }
  return b;
}

std::vector<Sound> Read(ConversionState& st, const std::vector<Entry>& entries, int tempo = 120) {
  MelodyStream s;
  ReadEditorPart(st, Serialised(tempo, entries), s);
  return Sounds(s);
}

// A stream of one or more tracks of (pitch, ticks) items.
MelodyStream Stream(const std::vector<std::vector<Sound>>& tracks) {
  // Numbers of 16 bits go high byte first, so {72, 240} is stored as 72, 0, 240 after the two
  // tempo bytes.
  MelodyStream s;
  s.Put16(120);
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    // 0xFF separates tracks and is not put after the last one, so a single track ends with the
    // stream.
    if (t > 0) s.Put(0xFF);
    for (const Sound& x : tracks[t]) {
      s.Put(uint8_t(x.pitch));
      s.Put16(uint16_t(x.ticks));
    }
  }
  return s;
}

std::vector<Entry> Pairs(const OutputBuffer& out) {
  std::vector<Entry> e;
  // One tempo byte and two bytes per pair make an odd length. EXPECT is used since ASSERT returns
  // without a value and cannot stand in this function.
  EXPECT_EQ(out.length() % 2, 1u);
  for (std::size_t i = 1; i + 1 < out.length(); i += 2) e.push_back({out.At(i), out.At(i + 1)});
  return e;
}

std::vector<Entry> Write(const ConversionState& st, const MelodyStream& s, int keyShift = 0) {
  ExportSettings settings;
  settings.KeyShift = keyShift;
  OutputBuffer out;
  WriteEditorPart(st, settings, s, out);
  return Pairs(out);
}

// --- Reading ---------------------------------------------------------------

TEST(ReadEditorPart, TiesAndContinuationsExtendTheItemBefore) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<Sound> sounds;
  };
  // Code 5 is 240 ticks and code 7 is 120, so a tied pair gives 360. A pitch of 1 lengthens the
  // item before, whereas one of 128 or more repeats the pitch before as an item of its own: {5,
  // 60}, {5, 200} gives two items of 240, not one of 480.
  const Case cases[] = {
      {"quarter tied to an eighth", {{5, 72}, {7, 1}}, {{72, 360}}},
      {"rest and its continuation", {{5, 0}, {7, 1}}, {{0, 360}}},
      {"a tie at the start continues the initial rest", {{7, 1}, {5, 72}}, {{0, 120}, {72, 240}}},
      {"code 9 and an unknown code count 30", {{9, 60}, {0, 62}, {14, 64}}, {{60, 30}, {62, 30}, {64, 30}}},
      {"a pitch of 128 and above continues the note", {{5, 60}, {5, 200}, {5, 0}}, {{60, 240}, {60, 240}, {0, 240}}},
      {"every length code",
       {{1, 60}, {2, 60}, {3, 60}, {4, 60}, {5, 60}, {6, 60}, {7, 60}, {8, 60}, {10, 60}, {11, 60}, {12, 60}, {13, 60}},
       {{60, 960},
        {60, 720},
        {60, 480},
        {60, 360},
        {60, 240},
        {60, 180},
        {60, 120},
        {60, 60},
        {60, 15},
        {60, 160},
        {60, 80},
        {60, 40}}},
  };
  for (const Case& c : cases) {
    ConversionState st;
    EXPECT_EQ(Read(st, c.entries), c.sounds) << c.what;
  }
}

TEST(ReadEditorPart, ALongTieChainIsCappedAt65535) {
  std::vector<Entry> entries{{1, 60}};
  // 300 whole notes of 960 ticks make 288000, far past what the 16-bit ticks field holds; the sum
  // must stop at 65535 instead of wrapping.
  entries.insert(entries.end(), 299, Entry{1, 1});
  ConversionState st;
  const std::vector<Sound> expected{{60, 65535}};
  EXPECT_EQ(Read(st, entries), expected);
  EXPECT_EQ(st.NoteCount[0], 300);  // ties count as entries
}

TEST(ReadEditorPart, FillsTheStateOfOneTrack) {
  ConversionState st;
  // Stale values from an earlier melody, which the read has to clear.
  st.Title.Assign(std::string_view("old"));
  st.TrackOffset[0] = 9;
  st.LeadingRest = 5;
  MelodyStream s;
  ReadEditorPart(st, Serialised(150, {{5, 0}, {5, 72}, {7, 1}, {5, 55}, {5, 90}}), s);
  EXPECT_EQ(s.At(0), 0);
  EXPECT_EQ(s.At(1), 150);
  EXPECT_EQ(st.Tempo, 150);
  // The tie counts here though it makes no item: five entries, but four items in the stream.
  EXPECT_EQ(st.NoteCount[0], 5);
  // The range covers sounding notes only; otherwise the rest's 0 would be the minimum.
  EXPECT_EQ(st.MinPitch[0], 55);
  EXPECT_EQ(st.MaxPitch[0], 90);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.TrackOffset[0], 0);  // reset values
  EXPECT_EQ(st.LeadingRest, 0);
  EXPECT_TRUE(st.Title.empty());
  // No 0xFF closes the track.
  EXPECT_EQ(s.length(), 2u + 4 * 3);
}

TEST(ReadEditorPart, ACodeOf0xFFEndsTheWalk) {
  ConversionState st;
  // 0xFF stands where a length code is expected, so the walk stops there, and neither its pitch 62
  // nor the quarter after it is read.
  const std::vector<Sound> expected{{60, 240}};
  EXPECT_EQ(Read(st, {{5, 60}, {0xFF, 62}, {5, 64}}), expected);
}

TEST(ReadEditorPart, StopsWhenTheStreamIsFull) {
  std::vector<Entry> entries(50000, Entry{5, 60});
  ConversionState st;
  MelodyStream s;
  ReadEditorPart(st, Serialised(120, entries), s);
  // The last item starts at 131069 at most, so the stream ends at 131072.
  EXPECT_EQ(s.length(), 131072u);
  // Two tempo bytes and three per item: 2 + 3 * 43690 = 131072. The remaining 6310 entries are
  // dropped and not counted.
  EXPECT_EQ(st.NoteCount[0], 43690);
}

TEST(SerialiseEditorPart, WritesLowBytesAndClosesWith0xFF) {
  EditorPart part;
  part.EditorTempo = 300;
  part.PartNoteCount[0] = 2;
  part.EditorLengths[0][0] = 5;
  part.EditorPitches[0][0] = 0x148;  // the low byte is written
  part.EditorLengths[0][1] = 7;
  part.EditorPitches[0][1] = 1;
  FixedBuffer out(kBufferCapacity);
  // The result counts the tempo byte and two pairs, not the closing 0xFF, which is in the buffer
  // all the same. The tempo is cut to its low byte, 300 - 256 = 44.
  EXPECT_EQ(SerialiseEditorPart(part, out), 5u);
  const Bytes expected{44, 5, 0x48, 7, 1, 0xFF};
  EXPECT_EQ(Bytes(out.view().begin(), out.view().end()), expected);
}

TEST(SerialiseEditorPart, TakesAtMost2048Entries) {
  EditorPart part;
  part.PartNoteCount[0] = 5000;
  FixedBuffer out(kBufferCapacity);
  // 1 + 2 * 2048 = 4097 bytes are counted and the closing 0xFF makes 4098, although the part
  // claims 5000 entries.
  EXPECT_EQ(SerialiseEditorPart(part, out), 2u * 2048 + 1);
  EXPECT_EQ(out.length(), 2u * 2048 + 2);
}

// --- Writing ---------------------------------------------------------------

TEST(WriteEditorPart, FitsLengthsToTheCodes) {
  struct Case {
    const char* what;
    std::vector<Sound> items;
    int noSubSixteenth;
    int keyShift;
    std::vector<Entry> pairs;
  };
  // Lengths are split greedily, longest code first, with ties for the remainder: 320 = 240 + 80
  // gives codes 5 and 12, 100 = 60 + 40 gives 8 and 13. A rest of 10 ticks is added to the note
  // before, 230 + 10 = 240. The shifted pitch stays within 2 and 127, because 0 and 1 mean rest
  // and tie: 10 - 12 would be -2 and becomes 2.
  const Case cases[] = {
      {"a quarter with the key shift", {{72, 240}}, 0, 5, {{5, 77}}},
      {"1200 ticks: whole and tied quarter", {{72, 1200}}, 0, 0, {{1, 72}, {5, 1}}},
      {"a rest of 1200", {{0, 1200}, {72, 240}}, 0, 0, {{1, 0}, {5, 1}, {5, 72}}},
      {"a short rest joins the note before", {{72, 230}, {0, 10}, {74, 240}}, 0, 0, {{5, 72}, {5, 74}}},
      {"the same on the sixteenth grid", {{72, 230}, {0, 10}, {74, 240}}, 1, 0, {{5, 72}, {5, 74}}},
      {"greedy: the quarter before the eighth triplet", {{72, 320}}, 0, 0, {{5, 72}, {12, 1}}},
      {"eighth triplets", {{72, 80}, {74, 80}, {76, 80}}, 0, 0, {{12, 72}, {12, 74}, {12, 76}}},
      {"eighth triplets on the sixteenth grid", {{72, 80}, {74, 80}, {76, 80}}, 1, 0, {{12, 72}, {12, 74}, {12, 76}}},
      {"100 ticks are not short-rounded", {{72, 100}, {74, 240}}, 1, 0, {{8, 72}, {13, 1}, {5, 74}}},
      {"the key shift is clamped above", {{120, 240}}, 0, 12, {{5, 127}}},
      {"the key shift is clamped below", {{10, 240}}, 0, -12, {{5, 2}}},
      {"pitch bytes above 127 read as 127", {{0x90, 240}}, 0, 0, {{5, 127}}},
      {"a short note rounds up on the grid", {{72, 10}, {74, 240}}, 0, 0, {{10, 72}, {5, 74}}},
  };
  for (const Case& c : cases) {
    ConversionState st;
    st.NoSubSixteenth = c.noSubSixteenth;
    EXPECT_EQ(Write(st, Stream({c.items}), c.keyShift), c.pairs) << c.what;
  }
}

TEST(WriteEditorPart, FittingRunsWhateverJoinShortRestsSays) {
  ConversionState st;
  // Switched off here, yet 230 and 10 ticks still merge into a quarter, as they do with the
  // default state.
  st.JoinShortRests = 0;
  const std::vector<Entry> expected{{5, 72}, {5, 74}};
  EXPECT_EQ(Write(st, Stream({{{72, 230}, {0, 10}, {74, 240}}})), expected);
}

TEST(WriteEditorPart, OnlyTheFirstTrackReachesThePart) {
  ConversionState st;
  const std::vector<Entry> expected{{5, 60}};
  EXPECT_EQ(Write(st, Stream({{{60, 240}}, {{64, 240}}})), expected);
}

TEST(WriteEditorPart, ControlItemsAreSkipped) {
  MelodyStream s;
  // Each of 0xFC, 0xFB and 0xF5 is followed by one value byte that has to be skipped with it;
  // otherwise the 5 or the 90 would be taken for a pitch.
  const uint8_t bytes[] = {0, 120, 0xFC, 5, 60, 0, 240, 0xFB, 90, 0xF5, 1, 62, 0, 240};
  s.Assign(bytes);
  ConversionState st;
  const std::vector<Entry> expected{{5, 60}, {5, 62}};
  EXPECT_EQ(Write(st, s), expected);
}

TEST(WriteEditorPart, TheTempoByteIsClampedTo4Through255) {
  for (auto [tempo, stored] : {std::pair{300, 255}, {2, 4}, {120, 120}, {-5, 4}}) {
    ConversionState st;
    st.Tempo = tempo;
    OutputBuffer out;
    // The stream's own header says 120, so the stored byte shows that the tempo is taken from the
    // state. With no items the tempo byte is all that is written.
    WriteEditorPart(st, {}, Stream({{}}), out);
    EXPECT_EQ(out.length(), 1u);
    EXPECT_EQ(out.At(0), stored) << tempo;
  }
}

TEST(WriteEditorPart, SourceTicksAreScaledByTheWholeNote) {
  ConversionState st;
  st.WholeNoteTicks = 1920;  // a quarter is 480 source ticks
  // Source ticks are halved, 960 / 1920: 480 becomes 240, code 5, and 960 becomes 480, code 3.
  const std::vector<Entry> expected{{5, 60}, {3, 62}};
  EXPECT_EQ(Write(st, Stream({{{60, 480}, {62, 960}}})), expected);
}

TEST(WriteEditorPart, StopsWhenTheOutputIsFull) {
  // 43000 notes of 1200 ticks would make 86000 pairs.
  ConversionState st;
  // The input itself fits, 2 + 3 * 43000 = 129002 bytes, so it is the output that fills up.
  MelodyStream s = Stream({std::vector<Sound>(43000, Sound{60, 1200})});
  OutputBuffer out;
  WriteEditorPart(st, {}, s, out);
  // 131071 = 1 + 2 * 65535: the output ends on a whole pair, with none cut in half.
  EXPECT_EQ(out.length(), 131071u);
}

// --- Both ways -------------------------------------------------------------

TEST(EditorPartRoundTrip, SingleCodesComeBackAndTieChainsAreResplit) {
  const std::vector<Entry> entries{{5, 72}, {7, 74}, {8, 76}, {11, 77}, {11, 79}, {11, 81}, {3, 0},
                                   {4, 72}, {7, 1},  {1, 60}, {6, 62},  {12, 64}, {13, 65}};
  // The dotted quarter tied to an eighth comes back as a half note.
  const std::vector<Entry> expected{{5, 72}, {7, 74}, {8, 76}, {11, 77}, {11, 79}, {11, 81},
                                    {3, 0},  {3, 72}, {1, 60}, {6, 62},  {12, 64}, {13, 65}};
  // The stream holds ticks, not codes: 360 + 120 = 480 is stored as one item, and the writer picks
  // code 3 for it. One state serves both directions, as it carries the tempo 96 across.
  ConversionState st;
  MelodyStream s;
  ReadEditorPart(st, Serialised(96, entries), s);
  OutputBuffer out;
  WriteEditorPart(st, {}, s, out);
  EXPECT_EQ(out.At(0), 96);
  EXPECT_EQ(Pairs(out), expected);
}

TEST(PrepareExportState, OneTrackWithThePartsRange) {
  EditorPart part;
  const int pitches[] = {0, 1, 60, 72, 0, 55, 1};
  part.PartNoteCount[0] = 7;
  for (int i = 0; i < 7; ++i) {
    part.EditorLengths[0][std::size_t(i)] = 5;
    part.EditorPitches[0][std::size_t(i)] = uint16_t(pitches[i]);
  }
  part.EditorPitches[0][7] = 100;  // beyond the count
  ConversionState st;
  st.TrackCount = 4;
  PrepareExportState(st, part);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.MinPitch[0], 55);
  EXPECT_EQ(st.MaxPitch[0], 72);

  EditorPart rests;
  rests.PartNoteCount[0] = 2;
  rests.EditorPitches[0][1] = 1;
  // The same state is used again, so the range 55 to 72 must be cleared: a part without notes
  // gives 0 and 0.
  PrepareExportState(st, rests);
  EXPECT_EQ(st.MinPitch[0], 0);
  EXPECT_EQ(st.MaxPitch[0], 0);
}

}  // namespace
}  // namespace tonbo
