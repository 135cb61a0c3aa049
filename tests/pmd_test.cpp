// Pana-melody files: the nibble tokens, ties, parts, instrument blocks and
// the trailer, read and written.
#include "formats/pmd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/format_table.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;
using namespace test_support::item_bytes;

MelodyStream Stream(int tempo, std::initializer_list<Bytes> items) {
  MelodyStream s;
  s.Put16(uint16_t(tempo));
  for (const Bytes& i : items) s.PutBytes(i);
  return s;
}

Bytes Written(const MelodyStream& s, const ExportSettings& settings = {}, ConversionState state = {}) {
  OutputBuffer out;
  WritePmd(state, settings, s, out);
  return {out.view().begin(), out.view().end()};
}

Bytes Read(const Bytes& file, ConversionState& state) {
  MelodyStream s;
  ReadPmd(state, file, s);
  return {s.view().begin(), s.view().end()};
}

// "ML", the length of what follows offset 3, and the body.
Bytes File(const Bytes& body) {
  const std::size_t n = body.size();
  return Cat({{0x4D, 0x4C, uint8_t(n), uint8_t(n >> 8)}, body});
}
const Bytes kSynth{1, 3, 0};
Bytes Block(int part, const Bytes& instrument = kSynth) { return Cat({{uint8_t(0x40 + part), 0x03}, instrument}); }
const Bytes kTrailer{0x80, 0x01, 0x00};

TEST(WritePmd, OneQuarterNoteIsTheSeventeenByteFile) {
  const Bytes expected{0x4D, 0x4C, 0x0D, 0x00, 0x00, 0x03, 0x64, 0x13, 0xF0,
                       0x40, 0x03, 0x01, 0x03, 0x00, 0x80, 0x01, 0x00};
  EXPECT_EQ(Hex(Written(Stream(120, {Note(72, 240)}))), Hex(expected));
}

struct WriteCase {
  const char* name;
  MelodyStream stream;
  ExportSettings settings;
  Bytes expected;
  ConversionState state = {};
};

ExportSettings With(int instrument, int tempo = 0, int keyShift = 0, int noteLimit = 0) {
  ExportSettings s;
  s.Instrument = instrument;
  s.Tempo = tempo;
  s.KeyShift = keyShift;
  s.NoteLimit = noteLimit;
  return s;
}

ConversionState SourceTempo(int tempo) {
  ConversionState st;
  st.Tempo = tempo;
  return st;
}

TEST(WritePmd, TokensPartsAndBlocks) {
  // clang-format off
  const std::vector<WriteCase> cases = {
      // 1200 ticks: the whole note token 0,1,3 and the tie token 4,0,1.
      {"LongNoteIsTied", Stream(120, {Note(72, 1200)}), {},
       File(Cat({{0x00, 0x04, 0x60, 0x13, 0x40, 0x1F}, Block(0), kTrailer}))},
      // A rest is 0,0; the terminator completes the pending byte.
      {"Rest", Stream(120, {Note(72, 240), Rest(120)}), {},
       File(Cat({{0x00, 0x04, 0x64, 0x13, 0x20, 0x0F}, Block(0), kTrailer}))},
      // Typed 8 in the dialog is instrument 9, the whistle.
      {"Whistle", Stream(120, {Note(72, 240)}), With(9),
       File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0}, Block(0, {1, 4, 12}), kTrailer}))},
      {"UnknownInstrumentIsSynth", Stream(120, {Note(72, 240)}), With(11),
       File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0}, Block(0), kTrailer}))},
      {"ExportTempo", Stream(120, {Note(72, 240)}), With(0, 160),
       File(Cat({{0x00, 0x03, 0x94, 0x13, 0xF0}, Block(0), kTrailer}))},
      // Without an export tempo the melody's own (as read) is written.
      {"SourceTempo", Stream(50, {Note(72, 240)}), With(0),
       File(Cat({{0x00, 0x03, 0x04, 0x13, 0xF0}, Block(0), kTrailer})), SourceTempo(50)},
      // 61 is C sharp of the lowest octave (octave nibble 2); 50 clamps to 60.
      {"SharpAndClamp", Stream(120, {Note(61, 240), Note(50, 240)}), {},
       File(Cat({{0x00, 0x04, 0x64, 0x12, 0x41, 0x1F}, Block(0), kTrailer}))},
      // 108 and above clamp to 107: B with octave nibble 7.
      {"KeyShiftClampsHigh", Stream(120, {Note(100, 240)}), With(0, 0, 12),
       File(Cat({{0x00, 0x03, 0x64, 0x77, 0xF0}, Block(0), kTrailer}))},
      // A closing 0xFF starts an empty part: the tempo nibble and 0xF.
      {"ClosedTrackEndsWithEmptyPart", Stream(120, {Note(72, 240), kEnd}), {},
       File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0, 0x01, 0x01, 0x6F}, Block(0), Block(1), kTrailer}))},
      // Tracks after the third are not written.
      {"AtMostThreeParts",
       Stream(120, {Note(72, 240), kEnd, Note(72, 240), kEnd, Note(72, 240), kEnd, Note(72, 240)}), {},
       File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0, 0x01, 0x03, 0x64, 0x13, 0xF0, 0x02, 0x03, 0x64, 0x13, 0xF0},
                 Block(0), Block(1), Block(2), kTrailer}))},
      // Triplet lengths: 160 is nibble 9, 80 nibble 8, 40 nibble 10.
      {"TripletLengths", Stream(120, {Note(72, 160), Note(72, 80), Note(72, 40)}), {},
       File(Cat({{0x00, 0x06, 0x69, 0x13, 0x81, 0x3A, 0x13, 0xF0}, Block(0), kTrailer}))},
      // The note limit counts tokens; the tie token of the long note is one.
      {"NoteLimit", Stream(120, {Note(72, 1200), Note(72, 240)}), With(0, 0, 0, 2),
       File(Cat({{0x00, 0x04, 0x60, 0x13, 0x40, 0x1F}, Block(0), kTrailer}))},
      // Part 2 writes nothing that starts at or after where part 1 was cut...
      {"MainCut",
       Stream(120, {Note(72, 240), Note(72, 240), Note(72, 240), kEnd, Note(72, 480), Note(72, 240)}),
       With(0, 0, 0, 2),
       File(Cat({{0x00, 0x04, 0x64, 0x13, 0x41, 0x3F, 0x01, 0x03, 0x66, 0x13, 0xF0}, Block(0), Block(1), kTrailer}))},
      // ...but a part 1 of exactly the limit sets no cut.
      {"NoCutAtTheLimit", Stream(120, {Note(72, 240), Note(72, 240), kEnd, Note(72, 480), Note(72, 240)}),
       With(0, 0, 0, 2),
       File(Cat({{0x00, 0x04, 0x64, 0x13, 0x41, 0x3F, 0x01, 0x04, 0x66, 0x13, 0x41, 0x3F}, Block(0), Block(1),
                 kTrailer}))},
      // Control items are skipped.
      {"ControlSkipped", Stream(120, {{0xF5, 0x01}, Note(72, 240)}), {},
       File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0}, Block(0), kTrailer}))},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(Hex(Written(c.stream, c.settings, c.state)), Hex(c.expected)) << c.name;
}

TEST(WritePmd, FullOutputStillEndsWithBlocksAndTrailer) {
  // 65535-tick notes in many tracks: far more tokens than the file holds.
  MelodyStream s;
  s.Put16(120);
  while (s.length() + 4 <= s.capacity()) s.PutBytes(Note(72, 65535));
  OutputBuffer out;
  WritePmd({}, {}, s, out);
  ASSERT_GT(out.length(), 0x1FFEBu);
  EXPECT_LE(out.length(), out.capacity());
  const auto v = out.view();
  EXPECT_EQ(Hex(Bytes(v.end() - 8, v.end())), Hex(Cat({Block(0), kTrailer})));
  const std::size_t rest = out.length() - 4;
  EXPECT_EQ(v[2], uint8_t(rest));
  EXPECT_EQ(v[3], uint8_t(rest >> 8));
}

TEST(ReadPmd, SeventeenByteFile) {
  const Bytes file{0x4D, 0x4C, 0x0D, 0x00, 0x00, 0x03, 0x64, 0x13, 0xF0,
                   0x40, 0x03, 0x01, 0x03, 0x00, 0x80, 0x01, 0x00};
  ConversionState st;
  // The synth block turns the part's reserved slot into program 2.
  EXPECT_EQ(Hex(Read(file, st)), Hex(Cat({{0x00, 0x7E, 0xFC, 0x02}, Note(72, 240)})));
  EXPECT_EQ(st.Tempo, 126);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.NoteCount[0], 1);
  EXPECT_EQ(st.MinPitch[0], 72);
  EXPECT_EQ(st.MaxPitch[0], 72);
}

struct ReadCase {
  const char* name;
  Bytes file;
  Bytes stream;
};

TEST(ReadPmd, Tokens) {
  // clang-format off
  const std::vector<ReadCase> cases = {
      {"TieTokenContinuesTheNote", File(Cat({{0x00, 0x04, 0x60, 0x13, 0x40, 0x1F}, Block(0), kTrailer})),
       Cat({{0x00, 0x7E, 0xFC, 0x02}, Note(72, 1200)})},
      // An instrument block without a program leaves the slot as it is.
      {"BlockWithoutProgram", File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0}, Block(0, {2, 1, 12}), kTrailer})),
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240)})},
      {"Piano", File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0}, Block(0, {1, 2, 0}), kTrailer})),
       Cat({{0x00, 0x7E, 0xFC, 0x01}, Note(72, 240)})},
      // Rests gather and go before the next note; a tie after a rest keeps it a rest.
      {"RestsGather", File(Cat({{0x00, 0x06, 0x64, 0x00, 0x40, 0x14, 0x13, 0xF0}})),
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Rest(480), Note(72, 240)})},
      // Two parts: 0xFF between them, each with its own slot; only part 1 sets the tempo.
      {"TwoParts", File(Cat({{0x00, 0x03, 0x64, 0x13, 0xF0, 0x01, 0x03, 0x94, 0x13, 0xF0}, Block(1, {3, 8, 0})})),
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240), kEnd, {0xFC, 0x09}, Note(72, 240)})},
      // Without "ML" the bytes are still scanned; a tempo code above 9 opens no part.
      {"NoHeader", {0x00, 0x03, 0x64, 0x13, 0xF0}, Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240)})},
      {"BadTempoCode", {0x00, 0x03, 0xA4, 0x13, 0xF0}, {0x00, 0x78, 0xF0, 0x00}},
      // Note nibbles 8..15 read as C; octave nibbles above 8 go on upwards.
      {"OddNibbles", {0x00, 0x03, 0x69, 0x99, 0xF0}, Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(108, 160)})},
      {"ShortLengthNibbles", {0x00, 0x03, 0x6B, 0x13, 0xF0}, Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 30)})},
      // A file cut inside a token keeps what came before.
      {"Truncated", {0x00, 0x03, 0x64, 0x13, 0x41}, Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240)})},
      // Two tokens take three bytes; what ends a part may come at any of them.
      {"TieAcrossTokenPairs", {0x00, 0x07, 0x64, 0x13, 0x41, 0x34, 0x23, 0x40, 0x1F, 0x80, 0x01, 0x00},
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240), Note(72, 240), Note(74, 480)})},
      {"EndNibbleInsideAPair", {0x00, 0x04, 0x64, 0x13, 0x41, 0x3F, 0x80, 0x01, 0x00},
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240), Note(72, 240)})},
      {"EndByteInsideAPair", {0x00, 0x04, 0x64, 0x13, 0x41, 0xF0, 0x80, 0x01, 0x00},
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240)})},
      {"HeaderInsideAPair", {0x00, 0x04, 0x64, 0x13, 0x41, 0x4D, 0x4C, 0x00, 0x00},
       Cat({{0x00, 0x7E, 0xF0, 0x00}, Note(72, 240)})},
  };
  // clang-format on
  for (const auto& c : cases) {
    ConversionState st;
    EXPECT_EQ(Hex(Read(c.file, st)), Hex(c.stream)) << c.name;
  }
}

TEST(ReadPmd, CutNotesAndLeadingRest) {
  ConversionState st;
  st.LowNoteCut = 72;  // 72 is cut, 74 kept
  const Bytes file{0x00, 0x06, 0x64, 0x00, 0x41, 0x34, 0x23, 0xF0};
  // The cut note becomes a rest item of its own after the pending rest.
  EXPECT_EQ(Hex(Read(file, st)), Hex(Cat({{0x00, 0x7E, 0xF0, 0x00}, Rest(240), Rest(240), Note(74, 240)})));
  EXPECT_EQ(st.LeadingRest, 240);
  EXPECT_EQ(st.MinPitch[0], 74);
  EXPECT_EQ(st.NoteCount[0], 3);
  EXPECT_EQ(st.LowNoteCut, 72);  // detail settings survive the reset
}

TEST(ReadPmd, EmptyInput) {
  ConversionState st;
  EXPECT_EQ(Read({}, st), (Bytes{0x00, 0x78}));
  EXPECT_EQ(st.TrackCount, 0);
}

// Notes whose lengths the format holds come back unchanged, with the
// program change of the default instrument in front of each part.
TEST(Pmd, RoundTrip) {
  const MelodyStream melody = Stream(
      126, {Rest(240),    Note(60, 960), Note(61, 720), Note(83, 480), Rest(360), Note(95, 180),  Note(107, 120),
            Note(72, 60), Note(84, 160), Note(85, 80),  Note(86, 40),  Rest(60),  Note(90, 1200), Note(91, 2160),
            Rest(1920),   Note(64, 240), kEnd,          Note(74, 240), Rest(120), Note(76, 360)});
  ExportSettings settings;
  settings.Instrument = 2;
  const Bytes file = Written(melody, settings);
  ConversionState st;
  const Bytes back = Read(file, st);
  const Bytes expected = Cat({{0x00, 0x7E, 0xFC, 0x01},
                              Rest(240),
                              Note(60, 960),
                              Note(61, 720),
                              Note(83, 480),
                              Rest(360),
                              Note(95, 180),
                              Note(107, 120),
                              Note(72, 60),
                              Note(84, 160),
                              Note(85, 80),
                              Note(86, 40),
                              Rest(60),
                              Note(90, 1200),
                              Note(91, 2160),
                              Rest(1920),
                              Note(64, 240),
                              kEnd,
                              {0xFC, 0x01},
                              Note(74, 240),
                              Rest(120),
                              Note(76, 360)});
  EXPECT_EQ(Hex(back), Hex(expected));
  EXPECT_EQ(st.TrackCount, 2);
  EXPECT_EQ(st.MinPitch[0], 60);
  EXPECT_EQ(st.MaxPitch[0], 107);
  EXPECT_EQ(st.LeadingRest, 0);  // part 2 starts with its note
}

TEST(Pmd, RegisteredInTheFormatTable) {
  const FormatInfo* f = FormatByExtension(".PMD");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->reader, &ReadPmd);
  EXPECT_EQ(f->writer, &WritePmd);
  EXPECT_NE(f->dialog, nullptr);
  EXPECT_EQ(FormatByTarget(3), f);
}

}  // namespace
}  // namespace tonbo
