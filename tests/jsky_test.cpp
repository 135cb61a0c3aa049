// J-SKY files: registers, ties, triplet groups with their rewinds, tempo
// commands and titles, read and written.
#include "formats/jsky.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;
using namespace test_support::item_bytes;

MelodyStream Stream(std::initializer_list<Bytes> items) {
  MelodyStream s;
  s.Put16(120);
  for (const Bytes& i : items) s.PutBytes(i);
  return s;
}

Bytes Written(const MelodyStream& s, const ExportSettings& settings = {}, const ConversionState& state = {}) {
  OutputBuffer out;
  WriteJsky(state, settings, s, out);
  return {out.view().begin(), out.view().end()};
}

Bytes Read(const Bytes& file, ConversionState& state) {
  MelodyStream s;
  ReadJsky(state, file, s);
  return {s.view().begin(), s.view().end()};
}

// Part start with the tempo command of tempo 120 (written as 126).
const Bytes kHead{0x1B, 0x24, 0x44, 0x21, 0x29};
const Bytes kSI{0x0F};
const Bytes kUp{0x21, 0x22}, kDown{0x21, 0x23}, kMiddle{0x21, 0x24}, kTriplet{0x21, 0x26};
// Body of one part: head, bytes, SI.
Bytes Part(const Bytes& body) { return Cat({kHead, body, kSI}); }

struct WriteCase {
  const char* name;
  MelodyStream stream;
  Bytes expected;
};

TEST(WriteJsky, NotesRegistersAndTies) {
  const std::vector<WriteCase> cases = {
      {"QuarterInMiddle", Stream({Note(69, 240)}), Part({0x2A})},
      {"HighestOfMiddleIsCode27", Stream({Note(90, 480)}), Part({0x27})},
      {"LowNoteMovesDown", Stream({Note(60, 240)}), Part(Cat({kDown, {0x36}}))},
      // From low to high takes two up commands; back to the middle one command.
      {"TwoStepsUp", Stream({Note(60, 240), Note(100, 240), Note(75, 240)}),
       Part(Cat({kDown, {0x36}, kUp, kUp, {0x76}, kMiddle, {0x42}}))},
      // 720 = half + quarter, tied.
      {"TiedPieces", Stream({Note(69, 720)}), Part({0x2B, 0x22, 0x2A})},
      // Rests are never tied.
      {"LongRest", Stream({Rest(720), Note(69, 240)}), Part({0x26, 0x25, 0x2A})},
      // Pitches are clamped to 57..102 after the key shift.
      {"Clamped", Stream({Note(40, 240), Note(120, 240)}), Part(Cat({kDown, {0x2A}, kUp, kUp, {0x7E}}))},
      // A closing 0xFF: back to the middle register, then an empty part.
      {"ClosedTrack", Stream({Note(60, 240), kEnd}), Cat({kHead, kDown, {0x36}, kMiddle, kSI, kHead, kSI})},
      {"AtMostFourParts",
       Stream({Note(69, 240), kEnd, Note(69, 240), kEnd, Note(69, 240), kEnd, Note(69, 240), kEnd, Note(69, 240)}),
       Cat({Part({0x2A}), Part({0x2A}), Part({0x2A}), Part({0x2A})})},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Written(c.stream)), Hex(c.expected)) << c.name;
}

// At 957 ticks a whole note the fitting's carry turns the second note into
// a double-length item. The first note fits the middle and high registers,
// the second only the middle one, the third needs the high one: a restart
// in each register leads to a restart in the other, which once went round
// for ever. The restart that comes round again gives the group up, and its
// notes are written without triplets like any group that cannot be kept.
TEST(WriteJsky, ARestartThatComesRoundAgainGivesTheGroupUp) {
  ConversionState state;
  state.WholeNoteTicks = 957;
  const MelodyStream s = Stream({Note(85, 80), Note(75, 160), Note(95, 80)});
  EXPECT_EQ(Hex(Written(s, {}, state)), Hex(Part(Cat({{0x69, 0x41}, kUp, kTriplet, {0x61}}))));
}

TEST(WriteJsky, TripletGroups) {
  // clang-format off
  const std::vector<WriteCase> cases = {
      {"ThreeEighthTriplets", Stream({Note(69, 80), Note(69, 80), Note(69, 80)}),
       Part(Cat({kTriplet, {0x29, 0x29, 0x29}}))},
      // The short rest joins the first note, whose double length restarts
      // the group halved: note and rest, then the third note.
      {"SixteenthTripletsWithRest", Stream({Note(69, 40), Rest(40), Note(69, 40)}),
       Part(Cat({kTriplet, {0x28, 0x23, 0x28}}))},
      // A quarter triplet then an eighth triplet: the group restarts halved,
      // its first item as a note and a rest.
      {"QuarterThenEighth", Stream({Note(69, 160), Note(69, 80)}), Part(Cat({kTriplet, {0x29, 0x24, 0x29}}))},
      // An eighth then a quarter triplet: the second item fills two slots.
      {"EighthThenQuarter", Stream({Note(69, 80), Note(69, 160)}), Part(Cat({kTriplet, {0x29, 0x29, 0x24}}))},
      // A plain quarter after two triplets abandons the group: the first is
      // rounded to the sixteenth grid (up to 120), the second opens a group
      // that is abandoned too (60, the residue carried), then the quarter.
      {"AbandonedGroup", Stream({Note(69, 80), Note(69, 80), Note(69, 240)}), Part({0x29, 0x28, 0x2A})},
      // The second note needs the high register and the first fits there:
      // the group restarts with the up command before the triplet command.
      {"RegisterRestart", Stream({Note(85, 80), Note(95, 80), Note(85, 80)}),
       Part(Cat({kUp, kTriplet, {0x39, 0x61, 0x39}}))},
      // The first note does not fit the high register: the group is
      // abandoned, and the second opens one that the third abandons again.
      {"RegisterAbandon", Stream({Note(75, 80), Note(95, 80), Note(75, 80)}),
       Part(Cat({{0x41}, kUp, {0x60}, kMiddle, kTriplet, {0x41}}))},
      // The restart of a halved group keeps it halved.
      {"HalvedGroupRegisterRestart", Stream({Note(85, 160), Note(95, 80)}),
       Part(Cat({kUp, kTriplet, {0x39, 0x24, 0x61}}))},
      // A group still open at the track end is written again without triplets.
      {"OpenGroupAtTrackEnd", Stream({Note(69, 80), Note(69, 80), kEnd}),
       Cat({Part({0x29, 0x29}), kHead, kSI})},
      // A rest may open a group; the triplet command goes before it.
      {"RestOpensGroup", Stream({Rest(80), Note(69, 80), Note(69, 80)}), Part(Cat({kTriplet, {0x24, 0x29, 0x29}}))},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(Hex(Written(c.stream)), Hex(c.expected)) << c.name;
}

TEST(WriteJsky, TempoCommands) {
  struct Case {
    int exportTempo, sourceTempo;
    uint8_t code;
  };
  const Case cases[] = {{120, 0, 0x29}, {100, 0, 0x2A}, {90, 0, 0x2B},   {96, 0, 0x2B},
                        {127, 0, 0x28}, {0, 150, 0x28}, {-5, 108, 0x2A}, {0, 126, 0x29}};
  for (const auto& c : cases) {
    ExportSettings settings;
    settings.Tempo = c.exportTempo;
    ConversionState state;
    state.Tempo = c.sourceTempo;
    EXPECT_EQ(Hex(Written(Stream({Note(69, 240)}), settings, state)),
              Hex(Cat({{0x1B, 0x24, 0x44, 0x21, c.code, 0x2A}, kSI})))
        << c.exportTempo << " " << c.sourceTempo;
  }
}

TEST(WriteJsky, TitleIsCutAtTwentyFourBytes) {
  struct Case {
    std::string title, written;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {std::string(30, 'x'), std::string(24, 'x')},
      // A double-byte character that would end beyond byte 24 is left out.
      {std::string(23, 'x') + "\x88\x9F", std::string(23, 'x')},
      {std::string(22, 'x') + "\x88\x9F" + "y", std::string(22, 'x') + "\x88\x9F"},
  };
  for (const auto& c : cases) {
    ExportSettings settings;
    settings.Title.Assign(c.title);
    const Bytes out = Written(Stream({}), settings);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.written + "\x1B$D!)\x0F") << c.title;
  }
}

TEST(WriteJsky, NoteLimitAndMainCut) {
  ExportSettings settings;
  settings.NoteLimit = 2;
  // Part 1: two of three notes, so the cut is at 480; part 2 writes its
  // first note (starting at 0) but not the one starting at 480.
  const MelodyStream s = Stream({Note(69, 240), Note(69, 240), Note(69, 240), kEnd, Note(69, 480), Note(71, 240)});
  EXPECT_EQ(Hex(Written(s, settings)), Hex(Cat({Part({0x2A, 0x2A}), Part({0x2B})})));
}

TEST(WriteJsky, NoteLimitInsideAHalvedGroup) {
  ExportSettings settings;
  settings.NoteLimit = 3;
  // The group restarts halved; the rest of its first item is the third
  // token, so the group's second note is not written.
  const MelodyStream s = Stream({Note(69, 240), Note(69, 320), Note(69, 160)});
  EXPECT_EQ(Hex(Written(s, settings)), Hex(Part(Cat({{0x2A}, kTriplet, {0x2A, 0x25}}))));
}

TEST(WriteJsky, FullOutputEndsWithSI) {
  // Long notes alternating between registers give the most bytes per token.
  MelodyStream s;
  s.Put16(120);
  while (s.length() + 7 <= s.capacity()) {
    s.PutBytes(Note(60, 65535));
    s.PutBytes(Note(100, 65535));
  }
  const Bytes out = Written(s);
  EXPECT_GT(out.size(), 0x1FFF8u);
  EXPECT_LE(out.size(), kBufferCapacity);
  EXPECT_EQ(out.back(), 0x0F);
}

struct ReadCase {
  const char* name;
  Bytes file;
  Bytes stream;
};

TEST(ReadJsky, PartsRegistersAndCommands) {
  const Bytes t126{0x00, 0x7E};
  const std::vector<ReadCase> cases = {
      {"Quarter", Part({0x2A}), Cat({t126, Note(69, 240)})},
      {"HighestCode", Part({0x27}), Cat({t126, Note(90, 480)})},
      {"Registers", Part(Cat({kUp, {0x2A}, kDown, {0x2A}, kMiddle, {0x2A}})),
       Cat({t126, Note(81, 240), Note(57, 240), Note(69, 240)})},
      {"TempoCommand", Cat({{0x1B, 0x24, 0x44, 0x21, 0x2B, 0x2A}, kSI}), Cat({{0x00, 0x60}, Note(69, 240)})},
      {"LastTempoWins", Cat({{0x1B, 0x24, 0x44, 0x21, 0x28, 0x21, 0x2A, 0x2A}, kSI}),
       Cat({{0x00, 0x6C}, Note(69, 240)})},
      {"Rests", Part({0x23, 0x26, 0x2A}), Cat({t126, Rest(540), Note(69, 240)})},
      {"Triplet", Part(Cat({kTriplet, {0x29, 0x24, 0x29, 0x29}})),
       Cat({t126, Note(69, 80), Rest(80), Note(69, 80), Note(69, 120)})},
      // The triple command: one note byte, three triplet notes.
      {"Triple", Part(Cat({{0x21, 0x25, 0x2A, 0x2A}})),
       Cat({t126, Note(69, 160), Note(69, 160), Note(69, 160), Note(69, 240)})},
      {"TieSamePitch", Part({0x2B, 0x22, 0x2A}), Cat({t126, Note(69, 720)})},
      {"TieOtherPitch", Part({0x2B, 0x22, 0x2E}), Cat({t126, Note(69, 480), Note(70, 240)})},
      // A rest tie carries into the next byte of the part, whatever it is.
      {"RestTie", Cat({kHead, {0x25, 0x22, 0x0E, 0x2A}, kSI}), Cat({t126, Note(69, 480)})},
      {"RestBeforeNoteByteIsNoTie", Part({0x25, 0x22, 0x2A}), Cat({t126, Rest(240), Note(69, 240)})},
      // A rest tie whose next byte is SI loses the rest, and nothing else.
      {"RestTieBeforeSI", Cat({kHead, {0x2A, 0x25, 0x22}, kSI, kHead, {0x2A}, kSI}),
       Cat({t126, Note(69, 240), kEnd, Note(69, 240)})},
      // A tie at the end of the input joins nothing.
      {"TieAtEnd", Cat({kHead, {0x2A, 0x22}}), Cat({t126, Note(69, 240)})},
      {"TwoParts", Cat({Part({0x2A}), Part(Cat({kDown, {0x2A}}))}), Cat({t126, Note(69, 240), kEnd, Note(57, 240)})},
      // Registers and triplets start afresh in every part.
      {"PartResets", Cat({kHead, kUp, kTriplet, kSI, Part({0x2A})}), Cat({t126, kEnd, Note(69, 240)})},
      // Outside a part nothing is read; unknown bytes are skipped.
      {"OutsideParts", Cat({Part({0x2A}), {0x2A, 0x2A}}), Cat({t126, Note(69, 240)})},
      {"Skipped", Part({0x80, 0x10, 0x22, 0x2A, 0x21, 0x7F}), Cat({t126, Note(69, 240)})},
  };
  for (const auto& c : cases) {
    ConversionState st;
    EXPECT_EQ(Hex(Read(c.file, st)), Hex(c.stream)) << c.name;
  }
}

TEST(ReadJsky, Facts) {
  ConversionState st;
  Read(Cat({kHead, {0x26, 0x2A, 0x22, 0x2A}, kSI, kHead, kDown, {0x2A}, kSI}), st);
  EXPECT_EQ(st.TrackCount, 2);
  EXPECT_EQ(st.Tempo, 126);
  EXPECT_EQ(st.NoteCount[0], 3);  // every rest and note byte, tied ones too
  EXPECT_EQ(st.NoteCount[1], 1);
  EXPECT_EQ(st.TrackOffset[0], 2);
  EXPECT_EQ(st.TrackOffset[1], 9);
  EXPECT_EQ(st.MinPitch[0], 69);
  EXPECT_EQ(st.MinPitch[1], 57);
  EXPECT_EQ(st.LeadingRest, 0);  // part 2 starts with its note
}

TEST(ReadJsky, ShortNotesAreCut) {
  ConversionState st;
  st.ShortNoteCut = 60;
  EXPECT_EQ(Hex(Read(Part({0x28, 0x2A}), st)), Hex(Cat({{0x00, 0x7E}, Rest(60), Note(69, 240)})));
  EXPECT_EQ(st.LeadingRest, 60);
}

TEST(ReadJsky, Titles) {
  struct Case {
    const char* name;
    Bytes file;
    std::string title;
  };
  // clang-format off
  const Case cases[] = {
      {"ShiftJis", Cat({{'a', 0x88, 0x9F}, kHead, kSI}), "a\x88\x9F"},
      // JIS X 0208 between ESC $ B and ESC ( B.
      {"Jis", Cat({{0x1B, 0x24, 0x42, 0x30, 0x21, 0x24, 0x22, 0x1B, 0x28, 0x42, 'A'}, kHead}), "\x88\x9F\x82\xA0" "A"},
      // Half-width katakana between SO and SI.
      {"Kana", Cat({{0x0E, 0x31, 0x32, 0x0F, 'x'}, kHead}), "\xB1\xB2x"},
      {"NoPart", {'s', 'o', 'n', 'g'}, "song"},
  };
  // clang-format on
  for (const auto& c : cases) {
    ConversionState st;
    Read(c.file, st);
    EXPECT_EQ(std::string(st.Title.view()), c.title) << c.name;
  }
}

TEST(ReadJsky, LongTitleKeeps255Bytes) {
  ConversionState st;
  // 254 ASCII bytes, then a JIS character that would end at byte 256, then one more byte.
  Read(Cat({Bytes(254, 'x'), {0x1B, 0x24, 0x42, 0x30, 0x21, 0x1B, 0x28, 0x42, 'y', 'z'}}), st);
  EXPECT_EQ(std::string(st.Title.view()), std::string(254, 'x') + "y");
}

TEST(ReadJsky, NoPartGivesEmptyStream) {
  ConversionState st;
  EXPECT_EQ(Hex(Read({'t'}, st)), Hex({0x00, 0x7E}));
  EXPECT_EQ(st.TrackCount, 0);
}

// Notes whose lengths the format holds (sixteenth to half and their tied
// sums, triplet groups) come back unchanged, in four parts.
TEST(Jsky, RoundTrip) {
  const MelodyStream melody = Stream(
      {Rest(240),     Note(57, 60),   Note(78, 120),  Note(79, 240), Note(102, 480), Note(60, 720),  Rest(480),
       Note(90, 960), Note(81, 1200), Note(69, 80),   Note(70, 80),  Note(71, 80),   Rest(160),      Note(80, 160),
       Note(88, 160), Note(64, 40),   Note(65, 40),   Rest(40),      Note(69, 320),  Note(69, 320),  Note(70, 320),
       kEnd,          Note(60, 240),  Note(100, 240), kEnd,          Rest(60),       Note(72, 1920), kEnd,
       Note(95, 160), Note(96, 160),  Note(97, 160)});
  ConversionState st;
  st.Tempo = 126;
  const Bytes file = Written(melody, {}, st);
  const Bytes back = Read(file, st);
  EXPECT_EQ(Hex(back), Hex(Cat({{0x00, 0x7E}, Bytes(melody.view().begin() + 2, melody.view().end())})));
  EXPECT_EQ(st.TrackCount, 4);
  EXPECT_EQ(st.MinPitch[0], 57);
  EXPECT_EQ(st.MaxPitch[0], 102);
}

TEST(Jsky, RegisteredForBothExtensions) {
  for (const char* ext : {".smd", ".smz"}) {
    const FormatInfo* f = FormatByExtension(ext);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->reader, &ReadJsky) << ext;
    EXPECT_EQ(f->writer, &WriteJsky) << ext;
    EXPECT_NE(f->dialog, nullptr) << ext;
  }
}

// Opening a ".smz" file in the editor marks the melody transfer-prohibited;
// ".smd" does not.
TEST(Jsky, TransferProhibitedOnlyForSmzInTheEditor) {
  const std::string path = testing::TempDir() + "jsky_test_input.smd";
  {
    std::ofstream f(path, std::ios::binary);
    const Bytes file = Part({0x2A});
    f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  struct Case {
    Program program;
    int sourceType;
    uint8_t flag;
  };
  for (const Case c : {Case{Program::Editor, 9, 0}, Case{Program::Editor, 10, 1}, Case{Program::Player, 9, 0}}) {
    Converter conv(c.program);
    ASSERT_TRUE(c.program == Program::Editor ? conv.ConvertMelody(path, std::nullopt, c.sourceType, 9)
                                             : conv.ConvertForPlayer(path, std::nullopt, c.sourceType, 9));
    EXPECT_EQ(conv.state.TransferProhibited, c.flag) << c.sourceType;
    EXPECT_EQ(Hex(Bytes(conv.output().begin(), conv.output().end())), Hex(Part({0x2A})));
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tonbo
