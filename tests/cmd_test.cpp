// The chara-melody reader and writer: title line, headers, tempo digit,
// three-character tokens, ties and the size limits.
#include "formats/cmd.h"

#include <gtest/gtest.h>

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

// ---- Reading ----

struct ReadCase {
  const char* name;
  // After a header and one tempo digit come tokens of three characters: length, note, octave. In
  // 411 the length 4 is 240 ticks, note 1 is C and octave 1 starts at 60. Odd octave characters
  // lie twelve semitones apart, and an even one is a semitone above the odd one before it, so 413
  // is 72, 412 is 61 and 410 is 49. A token ending in 00 is a rest and one ending in 01 a tie,
  // while 402 still reads as the note 61.
  std::string in;
  int tempo;
  std::string title;
  std::vector<Item> items;
};

class CmdRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CmdRead, GivesTheStream) {
  const ReadCase& c = GetParam();
  ConversionState st;
  MelodyStream out;
  ReadCmd(st, Text(c.in), out);
  // The tempo goes into the stream and into the state, and the two must agree. Text without a
  // header gives 120.
  EXPECT_EQ(out.Tempo(), c.tempo);
  EXPECT_EQ(st.Tempo, c.tempo);
  EXPECT_EQ(std::string(st.Title.view()), c.title);
  EXPECT_EQ(Body(out), ItemBytes(c.items));
  EXPECT_EQ(st.TrackCount, 1);
}

// The title runs to the line end or to the first ]] or *6. What stands between it and the header
// is passed over, so the 12 before ]]4 is no tempo. Line breaks inside tokens don't count. A tie
// lengthens the item before it, note or rest, and becomes a rest itself when there is none. A
// later header sets the tempo anew and keeps the notes so far, *x ends the reading, and one or two
// characters left at the end are dropped.
const ReadCase kReadCases[] = {
    {"Empty", "", 120, "", {}},
    {"TitleHeaderTempoToken", "Song\r\n*6*64411", 108, "Song", {Note(60, 240)}},
    {"RestTiedToRest", "]]6400401", 126, "", {Rest(480)}},
    {"NoteTiedToTie", "]]6411401", 126, "", {Note(60, 480)}},
    {"TieChain", "]]6411401201", 126, "", {Note(60, 600)}},
    {"TieAcrossLineBreaks", "]]6411\r\n4\r\n01", 126, "", {Note(60, 480)}},
    {"LineBreaksInsideTokens", "]]64\r\n1\n1\r\n221", 126, "", {Note(60, 240), Note(62, 120)}},
    {"LengthCharacters",
     "]]6011111211311411511611711811911",
     126,
     "",
     {Note(60, 960), Note(60, 60), Note(60, 120), Note(60, 180), Note(60, 240), Note(60, 360), Note(60, 480),
      Note(60, 720), Note(60, 80), Note(60, 160)}},
    {"NoteCharacters",
     "]]6411421431441451461471481",
     126,
     "",
     {Note(60, 240), Note(62, 240), Note(64, 240), Note(65, 240), Note(67, 240), Note(69, 240), Note(71, 240),
      Note(60, 240)}},
    {"OctaveCharacters",
     "]]6412413417478419410402",
     126,
     "",
     {Note(61, 240), Note(72, 240), Note(96, 240), Note(108, 240), Note(108, 240), Note(49, 240), Note(61, 240)}},
    {"TieBeforeAnyNoteIsRest", "]]6401411", 126, "", {Rest(240), Note(60, 240)}},
    {"NoHeaderIsTitleOnly", "Song4411", 120, "Song4411", {}},
    {"DigitsBeforeTheTempoDigit", "Ti\r\n12]]4411", 108, "Ti", {Note(60, 240)}},
    {"OtherStarEndsTokens", "]]6411*x411", 126, "", {Note(60, 240)}},
    {"SecondHeaderTakesNewTempo", "]]4411]]6421", 126, "", {Note(60, 240), Note(62, 240)}},
    {"TitleEndsAtStarSix", "A*6B]]4411", 108, "A", {Note(60, 240)}},
    {"TitleEndsAtHeader", "Hi]]4411", 108, "Hi", {Note(60, 240)}},
    {"ShortTokenAtEnd", "]]64114", 126, "", {Note(60, 240)}},
    {"TokenCutByTheEnd", "]]6411431\r\n4\r\n1", 126, "", {Note(60, 240), Note(64, 240)}},
    {"RestBetweenNotes", "]]6400411600411", 126, "", {Rest(240), Note(60, 240), Rest(480), Note(60, 240)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CmdRead, ::testing::ValuesIn(kReadCases), CaseName<ReadCase>);

TEST(CmdReader, KeepsAtMost255TitleBytes) {
  ConversionState st;
  MelodyStream out;
  // The 45 title bytes past the limit are skipped and not read as tokens, so the note after the
  // line break is still found.
  ReadCmd(st, Text(std::string(300, 'x') + "\r\n]]4411"), out);
  EXPECT_EQ(st.Title.view(), std::string(255, 'x'));
  EXPECT_EQ(Body(out), ItemBytes({Note(60, 240)}));
}

TEST(CmdReader, RecordsCountsRangeAndLeadingRest) {
  ConversionState st;
  MelodyStream out;
  // Four tokens: a rest of 120, the note 60, a tie that lengthens it, and the note 64. The rest is
  // counted in NoteCount but leaves the pitch range alone.
  ReadCmd(st, Text("]]6200411401431"), out);
  EXPECT_EQ(st.NoteCount[0], 4);  // every token, ties and rests too
  EXPECT_EQ(st.MinPitch[0], 60);
  EXPECT_EQ(st.MaxPitch[0], 64);
  EXPECT_EQ(st.LeadingRest, 120);
  // The track starts right after the two-byte tempo at the head of the stream.
  EXPECT_EQ(st.TrackOffset[0], 2);
}

TEST(CmdReader, CutNotesBecomeRests) {
  ConversionState st;
  // The cut takes in its own value: pitch 60 goes and 62 stays. The time of the cut note is kept
  // as a rest, 240 plus the tied 120.
  st.LowNoteCut = 60;
  MelodyStream out;
  // A note tied across tokens is cut as a whole.
  ReadCmd(st, Text("]]6411201421"), out);
  EXPECT_EQ(Body(out), ItemBytes({Rest(360), Note(62, 240)}));

  ConversionState shortCut;
  // This limit is inclusive too, so the note of 120 is cut and the one of 180 kept. out still
  // holds the first melody, and the check passes only if ReadCmd starts the stream anew.
  shortCut.ShortNoteCut = 120;
  ReadCmd(shortCut, Text("]]6211311"), out);
  EXPECT_EQ(Body(out), ItemBytes({Rest(120), Note(60, 180)}));
}

TEST(CmdReader, StopsPastTheStreamBound) {
  std::string text = "]]6";
  // 50000 notes of three bytes would make 150002 bytes. 43688 notes end exactly at 0x1FFFA, which
  // is not yet past the bound, so one more is stored before the reader stops.
  for (int i = 0; i < 50000; ++i) text += "411";
  ConversionState st;
  MelodyStream out;
  ReadCmd(st, Text(text), out);
  EXPECT_EQ(out.length(), 2u + 3u * 43689u);  // the first note past offset 0x1FFFA
}

// ---- Writing ----

using Prep = std::function<void(ConversionState&, ExportSettings&)>;

std::string Write(const std::vector<Item>& items, const Prep& prep = {}) {
  ConversionState st;
  ExportSettings es;
  // Set before prep runs, so that a case can replace it. es.Title is the header text, while the
  // song's name comes from st.Title.
  es.Title.Assign(std::string_view("]]"));
  // Cases without preparation hold an empty function, and calling one would throw.
  if (prep) prep(st, es);
  MelodyStream s;
  // The tempo digit does not come from these bytes: SourceTempoWhenNoneSet gets a 4 from a state
  // tempo of 100 while the stream still says 120.
  s.Put16(120);
  s.PutBytes(ItemBytes(items));
  OutputBuffer out;
  WriteCmd(st, es, s, out);
  return std::string(out.view().begin(), out.view().end());
}

struct WriteCase {
  const char* name;
  std::vector<Item> items;
  Prep prep;
  std::string text;
};

class CmdWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CmdWrite, GivesTheText) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(Write(c.items, c.prep), c.text);
}

// t is captured by value because the returned function is kept in a table and runs long after this
// call has ended.
Prep Title(std::string t) {
  return [t](ConversionState& s, ExportSettings&) { s.Title.Assign(std::string_view(t)); };
}
Prep Settings(std::function<void(ExportSettings&)> f) {
  return [f](ConversionState&, ExportSettings& e) { f(e); };
}

// A duration no single character holds is split and tied: 1200 becomes 011 and 401. 980 leaves 20,
// too short for a token, while 40 is raised to 60. With 384 ticks to the whole note, 96 is scaled
// to 240. Pitches are held at 60 and 107 and not moved by octaves, so 50 becomes 60. In a title ]]
// loses its first bracket, since the reader would take it for the header, and the cut at 15 bytes
// leaves out a double-byte character it would split.
const WriteCase kWriteCases[] = {
    {"Empty", {}, {}, "]]6"},
    {"DottedHalf", {Note(64, 720), Note(60, 240)}, {}, "]]6731411"},
    {"WholeTiedToQuarter", {Note(60, 1200), Note(62, 240)}, {}, "]]6011401421"},
    {"Pitches",
     {Note(61, 240), Note(50, 240), Note(110, 240), Note(71, 240), Note(0x90, 240)},
     {},
     "]]6412411477471477"},
    {"Rest", {Note(60, 240), Rest(480), Note(62, 240)}, {}, "]]6411600421"},
    {"Triplets", {Note(60, 160), Note(62, 80), Note(64, 240)}, {}, "]]6911821431"},
    {"SixteenthTripletsRoundToSixteenths",
     {Note(60, 40), Note(62, 40), Note(64, 40), Note(65, 240)},
     {},
     "]]6111121441"},
    {"ShortRemainderDropped", {Note(60, 980), Note(62, 240)}, {}, "]]6011421"},
    {"KeyShift", {Note(60, 240)}, Settings([](ExportSettings& e) { e.KeyShift = 12; }), "]]6413"},
    {"TempoDigitUpTo60", {}, Settings([](ExportSettings& e) { e.Tempo = 60; }), "]]0"},
    {"TempoDigitUpTo72", {}, Settings([](ExportSettings& e) { e.Tempo = 61; }), "]]1"},
    {"TempoDigitUpTo150", {}, Settings([](ExportSettings& e) { e.Tempo = 150; }), "]]8"},
    {"TempoDigitAbove150", {}, Settings([](ExportSettings& e) { e.Tempo = 151; }), "]]9"},
    {"SourceTempoWhenNoneSet", {}, [](ConversionState& s, ExportSettings&) { s.Tempo = 100; }, "]]4"},
    {"OtherHeaderWrittenUnchanged",
     {Note(60, 240)},
     Settings([](ExportSettings& e) { e.Title.Assign(std::string_view("*6*6")); }),
     "*6*66411"},
    {"TitleLine", {Note(60, 240)}, Title("Song"), "Song\r\n]]6411"},
    {"TitleHeaderMarkBroken", {}, Title("A]]B"), "A ]B\r\n]]6"},
    {"TitleCutTo15", {}, Title("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNO\r\n]]6"},
    {"DoubleByteAtTheCutLeftOut", {}, Title("ABCDEFGHIJKLMN\x82\xA0"), "ABCDEFGHIJKLMN\r\n]]6"},
    {"DoubleByteBeforeTheCutKept", {}, Title("ABCDEFGHIJKLM\x82\xA0Z"), "ABCDEFGHIJKLM\x82\xA0\r\n]]6"},
    {"OnlyTheFirstTrack", {Note(60, 240), Raw({0xFF}), Note(62, 240)}, {}, "]]6411"},
    {"ControlsSkipped", {Note(60, 240), Raw({0xFB, 0x40}), Note(62, 240)}, {}, "]]6411421"},
    {"NoteLimitCountsTokens",
     {Note(60, 1200), Note(62, 240)},
     Settings([](ExportSettings& e) { e.NoteLimit = 2; }),
     "]]6011401"},
    {"NoteLimitCutsInsideANote",
     {Note(60, 1200), Note(62, 240)},
     Settings([](ExportSettings& e) { e.NoteLimit = 1; }),
     "]]6011"},
    {"SourceTicksScaled",
     {Note(60, 96), Note(62, 48)},
     [](ConversionState& s, ExportSettings&) { s.WholeNoteTicks = 384; },
     "]]6411221"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CmdWrite, ::testing::ValuesIn(kWriteCases), CaseName<WriteCase>);

TEST(CmdWriter, StopsPastTheOutputBound) {
  std::vector<Item> items(30000, Note(60, 1200));  // two tokens each
  // 60000 tokens are asked for. 43688 of them make 131067 characters, 0x1FFFB, still within the
  // bound, so one more is written and the text ends at 0x1FFFE.
  const std::string text = Write(items);
  // "]]6" and whole tokens up to the first length past 0x1FFFD.
  EXPECT_EQ(text.size(), 3u + 3u * 43689u);
  EXPECT_GT(text.size(), 0x1FFFDu);
  EXPECT_LE(text.size(), kBufferCapacity);
  // Token 43689 is the first of a pair, so the text ends between a note and its tie.
  EXPECT_EQ(text.substr(text.size() - 3), "011");
}

// ---- Round trips ----

TEST(CmdRoundTrip, KeepsEveryLengthTheCharactersHold) {
  // The first ten are the lengths of the single characters. 1200 and 1680 need two tokens, 960
  // tied to 240 and to 720.
  const int lengths[] = {960, 720, 480, 360, 240, 180, 120, 60, 80, 160, 1200, 1680};
  std::vector<Item> melody = {Rest(240)};
  int i = 0;
  for (int d : lengths) {
    // The modulo keeps pitches within 60 to 107, where the writer leaves them unchanged. Outside
    // that range clamping would spoil the comparison.
    melody.push_back(Note(60 + (i * 5) % 48, d));
    // The counter goes up on every pass, and every third note is followed by a rest of its own
    // length: 480, 180, 80 and 1680.
    if (++i % 3 == 0) melody.push_back(Rest(d));
  }
  const std::string text = Write(melody, Title("Song"));
  ConversionState st;
  MelodyStream back;
  ReadCmd(st, Text(text), back);
  EXPECT_EQ(std::string(st.Title.view()), "Song");
  EXPECT_EQ(back.Tempo(), 126);  // 120 is written as the digit of 126
  EXPECT_EQ(Body(back), ItemBytes(melody));
}

TEST(CmdRoundTrip, PitchesOutsideTheRangeComeBackClamped) {
  ConversionState st;
  MelodyStream back;
  // 40 comes back as 60 and not as 64, the same note two octaves up, so the shape of a melody
  // outside the range is lost.
  ReadCmd(st, Text(Write({Note(40, 240), Note(120, 240)})), back);
  EXPECT_EQ(Body(back), ItemBytes({Note(60, 240), Note(107, 240)}));
}

TEST(CmdFormat, IsRegistered) {
  const FormatInfo* f = FormatByExtension(".cmd");
  // Ends the test on a null pointer, which the checks below would follow.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->reader, &ReadCmd);
  EXPECT_EQ(f->writer, &WriteCmd);
  EXPECT_NE(f->dialog, nullptr);
  EXPECT_EQ(FormatByTarget(2), f);
}

}  // namespace
}  // namespace tonbo
