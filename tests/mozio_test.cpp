// The MOZIO/dot-i text format: reading tokens, headers and titles into the
// stream, and writing a stream back with the fitting to the length grid.
#include "formats/mozio.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/format_table.h"
#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;
using namespace test_support::item_bytes;

// Joins item bytes behind the tempo, high byte first. Nothing ends the last track: a case lists
// kEnd where it wants one. The default tempo is 120, while header code 6 reads as 126, so the
// reader cases pass their tempo explicitly.
Bytes Items(std::initializer_list<Bytes> items, int tempo = 120) {
  Bytes s{uint8_t(tempo >> 8), uint8_t(tempo)};
  for (const Bytes& i : items) s.insert(s.end(), i.begin(), i.end());
  return s;
}

// Returns the whole stream with its tempo bytes. The title, tempo and track facts are left in
// state for the caller to check, and a state used twice shows what a second read resets.
Bytes Read(std::string_view text, ConversionState& state) {
  MelodyStream out;
  ReadMozio(state, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out);
  return BytesOf(out.view());
}

// With the default arguments the header is "<MEL=0,,6,": no copy flag, no title, and code 6 for
// the state's tempo.
std::string Write(const Bytes& stream, const ExportSettings& settings = {}, const ConversionState& state = {}) {
  MelodyStream in;
  in.Assign(stream);
  OutputBuffer out;
  WriteMozio(state, settings, in, out);
  return std::string(out.view().begin(), out.view().end());
}

// ---- Reader ----

struct ReadCase {
  const char* name;
  std::string text;
  Bytes stream;
  // 0 when the text has no main melody header; a sub-melody without tokens still counts.
  int trackCount;
};

class MozioRead : public testing::TestWithParam<ReadCase> {};

// A token is three characters: note, octave and length. Octave digits 1, 3, 5 and 7 stand for 72,
// 84, 96 and 108, and the even digit after each raises the note by a semitone. So "144" is note 1
// in the raised octave of 84, pitch 85, with length 4, a quarter of 240 ticks. "00" and a length
// make a rest. Note characters 0, 8 and 9 read like 1, and a new sub-melody puts an end byte
// before its items.
TEST_P(MozioRead, GivesTheStream) {
  ConversionState state;
  EXPECT_EQ(Read(GetParam().text, state), GetParam().stream);
  EXPECT_EQ(state.TrackCount, GetParam().trackCount);
}

// "000" is a rest of a whole note. 69 of them pass the 65535 ticks that a 16-bit duration can
// hold, so the reader has to split the joined rest.
const std::string k69WholeRests = [] {
  std::string s;
  for (int i = 0; i < 69; ++i) s += "000";
  return s;
}();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MozioRead,
    testing::Values(
        ReadCase{"Empty", "", {0x00, 0x78}, 0},
        ReadCase{"NoHeader", "144 152", {0x00, 0x78}, 0},
        // "4" is the raised octave of 84; length "4" a quarter.
        ReadCase{"OneNote", "<MEL=0,abc,6,144>", Items({Note(85, 240)}, 126), 1},
        ReadCase{"RestBeforeNote", "<MEL=0,,0,004152>", Items({Rest(240), Note(96, 120)}, 60), 1},
        ReadCase{"LineBreaksInsideTokens", "<MEL=0,,6,1\r\n4\n\r4>", Items({Note(85, 240)}, 126), 1},
        ReadCase{"EveryLength",
                 "<MEL=0,,9,11011111211311411511611711811911A11x>",
                 Items({Note(72, 960), Note(72, 60), Note(72, 120), Note(72, 180), Note(72, 240), Note(72, 360),
                        Note(72, 480), Note(72, 720), Note(72, 80), Note(72, 160), Note(72, 40), Note(72, 30)},
                       168),
                 1},
        ReadCase{"NoteCharacters",
                 "<MEL=0,,6,814914014214314414514614714>",
                 Items({Note(72, 240), Note(72, 240), Note(72, 240), Note(74, 240), Note(76, 240), Note(77, 240),
                        Note(79, 240), Note(81, 240), Note(83, 240)},
                       126),
                 1},
        // "9" is the octave of 120, "0" the raised octave of 60.
        ReadCase{"OuterOctaves", "<MEL=0,,6,194104184>", Items({Note(120, 240), Note(61, 240), Note(109, 240)}, 126),
                 1},
        ReadCase{"SubMelodies",
                 "<MEL=0,,6,111><HMEL=1,0,0,212><HMEL=2,0,0,316>",
                 Items({Note(72, 60), kEnd, Note(74, 120), kEnd, Note(76, 480)}, 126), 3},
        ReadCase{"DigitsOutsideAPartAreIgnored", "<MEL=0,,6,111>999 <HMEL=1,12,34,>",
                 Items({Note(72, 60), kEnd}, 126), 2},
        ReadCase{"SubMelodyBeforeMainIsIgnored", "<HMEL=1,0,0,111><MEL=0,,6,212>", Items({Note(74, 120)}, 126), 1},
        ReadCase{"TempoThatIsNoDigitKeeps120", "<MEL=0,t,x,144>", Items({Note(85, 240)}, 120), 1},
        ReadCase{"RestsOver65535", "<MEL=0,,6," + k69WholeRests + "144",
                 // 69 x 960 = 66240 = 65535 + 705
                 Items({Rest(65535), Rest(705), Note(85, 240)}, 126), 1},
        ReadCase{"TrailingRestIsFlushed", "<MEL=0,,6,144004>", Items({Note(85, 240), Rest(240)}, 126), 1},
        ReadCase{"TokenCutByTheEnd", "<MEL=0,,6,14", Items({}, 126), 1}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(MozioRead, TitleEscapesAndCopyFlag) {
  ConversionState state;
  // A comma ends the title field, so a comma inside it is spelled &cmm. An ampersand that starts
  // no known escape, as in &x, stays as it is.
  Read("<MEL=1,a&lt;b&gt;c&cmmd&amp;e&x,6,>", state);
  EXPECT_EQ(state.Title.view(), "a<b>c,d&e&x");
  EXPECT_EQ(state.TransferProhibited, 1);
  // Reading into the same state again shows that the header clears the flag as well as setting it.
  Read("<MEL=0,t,6,>", state);
  EXPECT_EQ(state.TransferProhibited, 0);
}

TEST(MozioRead, TitleKeeps255Bytes) {
  ConversionState state;
  // The reader has to run through the 45 bytes it drops up to the comma; otherwise the tempo code
  // and the note after the title would be misread.
  const Bytes s = Read("<MEL=0," + std::string(300, 'x') + ",8,144>", state);
  EXPECT_EQ(state.Title.view(), std::string(255, 'x'));
  EXPECT_EQ(state.Tempo, 150);
  EXPECT_EQ(s, Items({Note(85, 240)}, 150));
}

TEST(MozioRead, TrackFacts) {
  ConversionState state;
  // The second part's two opening rests become one item of 480 ticks, so its four tokens fill
  // three items.
  Read("<MEL=0,,6,004114711><HMEL=1,0,0,00400411600A><HMEL=2,0,0,>", state);
  EXPECT_EQ(state.TrackCount, 3);
  // The offsets follow from three bytes an item and one for each track end: 2 + 9 + 1 = 12, then
  // 12 + 9 + 1 = 22.
  EXPECT_EQ((std::vector<int>{state.TrackOffset[0], state.TrackOffset[1], state.TrackOffset[2]}),
            (std::vector<int>{2, 12, 22}));
  EXPECT_EQ(state.MinPitch[0], 72);
  EXPECT_EQ(state.MaxPitch[0], 83);
  EXPECT_EQ(state.MinPitch[1], 72);
  EXPECT_EQ(state.MaxPitch[1], 72);
  EXPECT_EQ(state.MinPitch[2], 0);  // no note
  // Rests count as tokens.
  EXPECT_EQ((std::vector<int>{state.NoteCount[0], state.NoteCount[1], state.NoteCount[2]}),
            (std::vector<int>{3, 4, 0}));
  // The first part's rest before its first note; the second part's is longer.
  EXPECT_EQ(state.LeadingRest, 240);
}

// The smallest leading rest counts, whichever part it is in: 480 ticks in the main melody, 240 in
// the sub-melody.
TEST(MozioRead, ShorterLeadingRestOfALaterPart) {
  ConversionState state;
  Read("<MEL=0,,6,006141><HMEL=1,0,0,004141>", state);
  EXPECT_EQ(state.LeadingRest, 240);
}

TEST(MozioRead, DetailSettingsCutNotesIntoRests) {
  ConversionState state;
  state.LowNoteCut = 72;    // 72 is not above it
  state.ShortNoteCut = 60;  // a sixteenth is not above it
  // "114" is pitch 72 and falls to the low cut; "131" is a sixteenth and falls to the short cut.
  // Both become rests and join: 240 + 60 = 300.
  EXPECT_EQ(Read("<MEL=0,,6,144114131>", state), Items({Note(85, 240), Rest(300)}, 126));
  // Cut notes still count as tokens, but no longer enter the pitch range, which is why the minimum
  // below is 85 and not 72.
  EXPECT_EQ(state.NoteCount[0], 3);
  EXPECT_EQ(state.MinPitch[0], 85);
}

TEST(MozioRead, StopsAfterANoteEndingBeyondTheStreamBound) {
  ConversionState state;
  std::string text = "<MEL=0,,6,";
  // After 43688 notes the stream ends at 131066 = 0x1FFFA, which is not yet beyond the bound, so
  // the reader takes one more. The others of the 44000 are ignored.
  for (int i = 0; i < 44000; ++i) text += "114";
  const Bytes s = Read(text, state);
  // 2 + 3 x 43689 = 131069 is the first end beyond 0x1FFFA.
  EXPECT_EQ(s.size(), 131069u);
  EXPECT_EQ(state.NoteCount[0], 43689);
}

// Here the stream ends exactly on the bound. A further note would still be read from that point,
// as the test above shows, but a new part is not opened: neither its end byte nor its track count
// appears.
TEST(MozioRead, StopsBeforeASubMelodyBeyondTheStreamBound) {
  ConversionState state;
  std::string text = "<MEL=0,,6,";
  for (int i = 0; i < 43688; ++i) text += "114";  // ends at 131066
  const Bytes s = Read(text + "<HMEL=1,0,0,114>", state);
  EXPECT_EQ(s.size(), 131066u);
  EXPECT_EQ(state.TrackCount, 1);
}

// ---- Writer ----

struct WriteCase {
  const char* name;
  Bytes stream;
  std::string text;
  // Comes last so that rows with default settings can leave it out.
  ExportSettings settings = {};
};

// Builds settings inside a table row. It takes a plain function pointer, so the lambdas passed to
// it cannot capture anything.
ExportSettings With(void (*set)(ExportSettings&)) {
  ExportSettings s;
  set(s);
  return s;
}

class MozioWrite : public testing::TestWithParam<WriteCase> {};

// Each track end opens a sub-melody, even an empty one, up to two of them. Pitches get the key
// shift first and are then held to 72..119, so 107 + 24 = 131 is written as 119. There are no
// ties: what a token cannot hold follows as rests, as in 1200 = 960 + 240. Rounding errors are
// carried on, so three notes of 40 ticks become two sixteenths, 120 ticks in all. Title escapes
// count with their full length towards the 23 bytes and are never split.
TEST_P(MozioWrite, GivesTheText) { EXPECT_EQ(Write(GetParam().stream, GetParam().settings), GetParam().text); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Parts, MozioWrite,
    testing::Values(
        WriteCase{"Empty", Items({}), "<MEL=0,,6,>"},
        WriteCase{"OneTrackClosed", Items({Note(72, 240), kEnd}), "<MEL=0,,6,114><HMEL=1,0,0,>"},
        WriteCase{"OneTrackOpen", Items({Note(72, 240)}), "<MEL=0,,6,114>"},
        WriteCase{"TwoTracksClosed", Items({Note(72, 240), kEnd, Note(74, 240), kEnd}),
                  "<MEL=0,,6,114><HMEL=1,0,0,214><HMEL=2,0,0,>"},
        WriteCase{"FourthTrackNotWritten",
                  Items({Note(72, 240), kEnd, Note(74, 240), kEnd, Note(76, 240), kEnd, Note(77, 240)}),
                  "<MEL=0,,6,114><HMEL=1,0,0,214><HMEL=2,0,0,314>"},
        WriteCase{"ControlsAreSkipped", Items({{0xFB, 100}, Note(72, 240), {0xF5, 1}, Note(74, 240)}),
                  "<MEL=0,,6,114214>"}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

INSTANTIATE_TEST_SUITE_P(
    Pitches, MozioWrite,
    testing::Values(WriteCase{"Scale",
                              Items({Note(72, 60), Note(73, 60), Note(74, 60), Note(75, 60), Note(76, 60), Note(77, 60),
                                     Note(78, 60), Note(79, 60), Note(80, 60), Note(81, 60), Note(82, 60),
                                     Note(83, 60)}),
                              "<MEL=0,,6,111121211221311411421511521611621711>"},
                    WriteCase{"Octaves", Items({Note(84, 60), Note(96, 60), Note(108, 60), Note(119, 60)}),
                              "<MEL=0,,6,131151171771>"},
                    WriteCase{"ClampedTo72And119", Items({Note(2, 60), Note(71, 60), Note(120, 60), Note(0x90, 60)}),
                              "<MEL=0,,6,111111771771>"},
                    WriteCase{"KeyShift", Items({Note(60, 60), Note(107, 60)}), "<MEL=0,,6,131771>",
                              With([](ExportSettings& s) { s.KeyShift = 24; })},
                    WriteCase{"PitchOneIsWrittenAsRest", Items({Note(1, 240)}), "<MEL=0,,6,004>"}),
    [](const auto& c) { return std::string(c.param.name); });

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lengths, MozioWrite,
    testing::Values(
        WriteCase{"GridLengths",
                  Items({Note(72, 960), Note(72, 720), Note(72, 480), Note(72, 360), Note(72, 240), Note(72, 180),
                         Note(72, 120), Note(72, 60), Note(72, 80), Note(72, 160)}),
                  "<MEL=0,,6,110117116115114113112111118119>"},
        WriteCase{"Rests", Items({Rest(240), Note(72, 240), Rest(160)}), "<MEL=0,,6,004114009>"},
        // Whole plus quarter: no ties, the rest of the note is a rest.
        WriteCase{"NoteOf1200Ticks", Items({Note(72, 1200), Note(74, 240)}), "<MEL=0,,6,110004214>"},
        WriteCase{"LongRestInWholes", Items({Rest(2400)}), "<MEL=0,,6,000000006>"},
        // The third 40-tick note vanishes into the rounding.
        WriteCase{"SixteenthTripletsOff", Items({Note(72, 40), Note(72, 40), Note(72, 40), Note(74, 240)}),
                  "<MEL=0,,6,111111214>"},
        WriteCase{"SixteenthTripletsOn", Items({Note(72, 40), Note(72, 40), Note(72, 40), Note(74, 240)}),
                  "<MEL=0,,6,11A11A11A214>", With([](ExportSettings& s) { s.AllowTripletSixteenths = 1; })},
        // 100 is a sixteenth and a sixteenth triplet with the option on.
        WriteCase{"Length100WithTriplets", Items({Note(72, 100), Note(74, 240)}), "<MEL=0,,6,11100A214>",
                  With([](ExportSettings& s) { s.AllowTripletSixteenths = 1; })},
        // A short rest rounds up only from two thirds of a sixteenth.
        WriteCase{"ShortRestRounding", Items({Note(72, 240), Rest(30), Note(74, 240)}), "<MEL=0,,6,114214>"},
        // A3: 250 goes up to 300 and takes 50 from the rest after it.
        WriteCase{"FittingTakesFromTheRest", Items({Note(72, 250), Rest(230), Note(74, 240)}),
                  "<MEL=0,,6,114001003214>"},
        // A1: a rest shorter than the way to the grid joins the note.
        WriteCase{"FittingJoinsAShortRest", Items({Note(72, 250), Rest(20), Note(74, 240)}),
                  "<MEL=0,,6,114001214>"}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

INSTANTIATE_TEST_SUITE_P(
    Header, MozioWrite,
    testing::Values(WriteCase{"CopyProhibit", Items({}), "<MEL=1,,6,>",
                              With([](ExportSettings& s) { s.CopyProhibit = 1; })},
                    WriteCase{"SourceTempo60", Items({}, 60), "<MEL=0,,6,>"},  // the state's tempo, not the stream's
                    WriteCase{"Tempo160", Items({}), "<MEL=0,,9,>", With([](ExportSettings& s) { s.Tempo = 160; })},
                    WriteCase{"TitleEscapes", Items({}), "<MEL=0,a&lt;b&gt;c&cmmd&amp;e,6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string_view("a<b>c,d&e")); })},
                    WriteCase{"TitleCutAt23", Items({}), "<MEL=0," + std::string(23, 'a') + ",6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string(30, 'a')); })},
                    WriteCase{"EscapeBeyond23LeftOut", Items({}), "<MEL=0," + std::string(20, 'a') + ",6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string(20, 'a') + ",b"); })},
                    WriteCase{"AmpersandBeyond23LeftOut", Items({}), "<MEL=0," + std::string(19, 'a') + ",6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string(19, 'a') + "&"); })},
                    WriteCase{"DoubleByteBeyond23LeftOut", Items({}), "<MEL=0," + std::string(22, 'a') + ",6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string(22, 'a') + "\x82\xA0"); })},
                    WriteCase{"DoubleByteEndingAt23", Items({}), "<MEL=0," + std::string(21, 'a') + "\x82\xA0,6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string(21, 'a') + "\x82\xA0"); })},
                    WriteCase{"LoneLeadByteAtTheEnd", Items({}), "<MEL=0,ab,6,>",
                              With([](ExportSettings& s) { s.Title.Assign(std::string_view("ab\x82")); })}),
    [](const auto& c) { return std::string(c.param.name); });

// The code is that of the first step not below the tempo: 61 gives 1 for 72, and 151 gives 9 for
// 168. Tempos above the last step also get 9.
TEST(MozioWrite, TempoCodes) {
  const std::vector<std::pair<int, char>> cases{{1, '0'},   {60, '0'},  {61, '1'},  {72, '1'},  {84, '2'},
                                                {96, '3'},  {108, '4'}, {114, '5'}, {120, '6'}, {126, '6'},
                                                {138, '7'}, {150, '8'}, {151, '9'}, {300, '9'}};
  for (auto [tempo, code] : cases) {
    ExportSettings settings;
    settings.Tempo = tempo;
    // With an empty title, "<MEL=0,," takes eight characters, which puts the tempo code at index
    // 8.
    EXPECT_EQ(Write(Items({}), settings)[10 - 2], code) << tempo;
    // With no export tempo the melody's own tempo is written.
    ConversionState state;
    state.Tempo = tempo;
    EXPECT_EQ(Write(Items({}), {}, state)[8], code) << tempo;
  }
}

// Writing raises the tempo to a step, so just the ten step values themselves come back unchanged,
// as 60 does here.
TEST(MozioWrite, TempoCodesReadBack) {
  // 120 is written as code 6 and reads back as 126; 160 as 9, read as 168.
  for (auto [written, read] : std::vector<std::pair<int, int>>{{120, 126}, {160, 168}, {60, 60}}) {
    ExportSettings settings;
    settings.Tempo = written;
    ConversionState state;
    Read(Write(Items({Note(72, 240)}), settings), state);
    EXPECT_EQ(state.Tempo, read) << written;
  }
}

TEST(MozioWrite, TimeBaseOfTheSource) {
  ConversionState state;
  // Stream lengths are scaled to 960 ticks a whole note before the fitting, so 480 doubles them:
  // 120 is written as a quarter and 60 as an eighth.
  state.WholeNoteTicks = 480;
  EXPECT_EQ(Write(Items({Note(72, 120), Note(74, 60)}), {}, state), "<MEL=0,,6,114212>");
  // 97 ticks of 384 a whole are 242.5: the rounding error is carried, 243
  // then 242; the last length of the part goes up to the grid (A3).
  state.WholeNoteTicks = 384;
  // The second note lies above 240 with nothing after it to take the difference, so it goes up to
  // 300: the quarter 214 and the sixteenth rest 001.
  EXPECT_EQ(Write(Items({Note(72, 97), Note(74, 97)}), {}, state), "<MEL=0,,6,114214001>");
}

std::string Tokens(const char* token, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += token;
  return t;
}

// The limit counts tokens in a part, so a long note that needs several of them uses up more than
// one.
ExportSettings Limit(int n) {
  ExportSettings s;
  s.NoteLimit = n;
  return s;
}

TEST(MozioWrite, NoteLimitCutsEveryPart) {
  const Bytes quarters = Repeat(Note(72, 240), 12);
  const Bytes halves = Repeat(Note(74, 480), 12);
  // 2400 ticks hold five halves of 480. The note after the rest starts at 2400, no longer before
  // the cut, so just the rest is written: 960 + 960 + 480.
  Bytes s = Items({quarters, kEnd, halves, kEnd, Rest(2400), Note(76, 240)});
  // The main melody stops after 10 tokens at 2400 ticks; sub-melody 1
  // writes what starts before them, sub-melody 2 its rest up to there.
  EXPECT_EQ(Write(s, Limit(10)),
            "<MEL=0,,6," + Tokens("114", 10) + "><HMEL=1,0,0," + Tokens("216", 5) + "><HMEL=2,0,0,000000006>");
}

// The main melody has nothing left over after its tenth token, so no cut in time is set; with one
// at 2400 ticks the sub-melody would have five halves. It stops at ten of its twelve because the
// limit holds for it too.
TEST(MozioWrite, NoteLimitOfExactlyThePartSetsNoCut) {
  Bytes s = Items({Repeat(Note(72, 240), 10), kEnd, Repeat(Note(74, 480), 12)});
  EXPECT_EQ(Write(s, Limit(10)), "<MEL=0,,6," + Tokens("114", 10) + "><HMEL=1,0,0," + Tokens("216", 10) + ">");
}

TEST(MozioWrite, NoteLimitDropsTheRestOfTheLastItem) {
  // The tenth token is the whole of a 1200-tick note; the cut lies after
  // all of that note: 9 x 240 + 1200 = 3360, seven halves.
  Bytes s = Items({Repeat(Note(72, 240), 9), Note(72, 1200), Note(72, 240), kEnd, Repeat(Note(74, 480), 12)});
  // No "004" follows the "110" here, unlike in the case NoteOf1200Ticks: it would be the eleventh
  // token. The dropped quarter still counts in the time of the cut.
  EXPECT_EQ(Write(s, Limit(10)), "<MEL=0,,6," + Tokens("114", 9) + "110><HMEL=1,0,0," + Tokens("216", 7) + ">");
}

TEST(MozioWrite, StopsAfterATokenBeyondTheOutputBound) {
  // 43687 tokens are written: 10 + 3 x 43687 + 1 = 0x20000. One token earlier the text ends at
  // 0x1FFFC, where a token and the closing ">" just fit.
  const std::string out = Write(Items({Repeat(Note(72, 240), 43690)}));
  EXPECT_EQ(out.size(), 0x20000u);
  EXPECT_EQ(out.back(), '>');
  EXPECT_EQ(out.substr(out.size() - 4), "114>");
}

TEST(MozioWrite, SubMelodyHeaderNearTheBoundLeavesRoomForTheClose) {
  // 10 + 3 x 43682 = 0x1FFF0 at the track end: the header is written and
  // ends at 0x1FFFD, where a token would leave no room for the closing ">".
  const std::string out = Write(Items({Repeat(Note(72, 240), 43682), kEnd, Note(74, 240)}));
  // The header with the ">" before it has 13 characters, which leads from 0x1FFF0 to 0x1FFFD; the
  // one added here is the close. The sub-melody's note is dropped.
  EXPECT_EQ(out.size(), 0x1FFFDu + 1);
  EXPECT_EQ(out.substr(out.size() - 14), "><HMEL=1,0,0,>");
}

TEST(MozioWrite, PartEndBeyondTheBoundFinishes) {
  // 10 + 3 x 43683 = 0x1FFF3 at the track end: no further part.
  const std::string out = Write(Items({Repeat(Note(72, 240), 43683), kEnd, Note(74, 240)}));
  // A header would end at 0x1FFF3 + 13 = 0x20000 and leave no byte for the closing ">", so the
  // main melody is closed and the second track is dropped.
  EXPECT_EQ(out.size(), 0x1FFF3u + 1);
  EXPECT_EQ(out.substr(out.size() - 4), "114>");
}

// ---- Both ways ----

TEST(MozioRoundTrip, KeepsNotesAndLengthsOnTheGrid) {
  // The numbers are used directly with %, and the standard fixes what mt19937 yields, so the seed
  // gives the same texts on each platform.
  std::mt19937 rng(7);
  // Length A is left out: without AllowTripletSixteenths the writer would round it to the
  // sixteenth grid and the texts would differ.
  const char* lengths = "0123456789";
  for (int round = 0; round < 50; ++round) {
    // The header is one that the writer gives back unchanged: code 6 reads as 126, which is
    // written as 6 again, and both escapes are the writer's own spelling.
    std::string text = "<MEL=0,t&amp;&cmm,6,";
    for (int part = 0; part < 3; ++part) {
      // The ">" closes the part before; the last part gets its own after the loop.
      if (part > 0) text += "><HMEL=" + std::to_string(part) + ",0,0,";
      bool rest = false;
      // The count is 0 to 39, so a part may also be empty and must still keep its header.
      for (int i = int(rng() % 40); i > 0; --i) {
        // Two rests in a row would read as one.
        rest = !rest && rng() % 4 == 0;
        if (rest) {
          text += "00";
        } else {
          // 72..119 is the range the writer keeps, so no pitch is clamped on the way back.
          const int p = 72 + int(rng() % 48);
          const int s = p % 12;
          // The five semitones that are written as the note below them, raised.
          const bool raised = s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
          // Note digit for each semitone from C; a raised semitone shares the digit of the note
          // below it.
          const char notes[] = "1122344556677";
          text += notes[s];
          // For pitch 85 this is '1' + 2 x (7 - 6) + 1 = '4', and for 119 it is '1' + 2 x 3 = '7'.
          text += char('1' + 2 * (p / 12 - 6) + raised);
        }
        text += lengths[rng() % 10];
      }
    }
    text += ">";
    ConversionState state;
    MelodyStream stream;
    ReadMozio(state, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, stream);
    ExportSettings settings;
    // The writer takes the title from the export settings, so the one read has to be copied over.
    // The tempo needs no copy, as the writer falls back to the state's.
    settings.Title = state.Title;
    OutputBuffer out;
    WriteMozio(state, settings, stream, out);
    // Comparing the text and not the stream also checks the header, the escapes and the token
    // spelling.
    ASSERT_EQ(std::string(out.view().begin(), out.view().end()), text);
  }
}

TEST(MozioFormatTable, RegistersReaderWriterAndDialog) {
  // Three file extensions lead to the same reader, while the writer and the dialog are found by
  // the target number.
  for (const char* ext : {".mmd", ".mel", ".sml"}) {
    const FormatInfo* f = FormatByExtension(ext);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->reader, &ReadMozio);
  }
  const FormatInfo* f = FormatByTarget(6);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->writer, &WriteMozio);
  EXPECT_NE(f->dialog, nullptr);
}

}  // namespace
}  // namespace tonbo
