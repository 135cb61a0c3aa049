// The i-melody writer: header, track chunks with their channels, tokens and
// gates, key clamping, instrument and control events, the length fitting,
// limits; the round trip through the reader and the mail option.
#include "formats/mld_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/converter.h"
#include "core/file_io.h"
#include "core/format_table.h"
#include "formats/mld_dialog.h"
#include "formats/mld_reader.h"
#include "tests/mld_fixtures.h"

namespace tonbo {
namespace {

using namespace mld_test;

Bytes Write(const Bytes& stream, const ConversionState& state = {}, const ExportSettings& settings = {}) {
  OutputBuffer out;
  WriteMld(state, settings, MakeStream(stream), out);
  return Bytes(out.view().begin(), out.view().end());
}

Bytes Tok(int delta, int noteByte, int gate) { return {uint8_t(delta), uint8_t(noteByte), uint8_t(gate)}; }

// The file the writer makes from the title, the "sorc" byte and the events
// of each track chunk after its tempo event.
Bytes Expected(std::string_view title, int sorc, int tempo, std::initializer_list<Bytes> tracks) {
  Bytes body = Cat({Be16(unsigned(title.size() + 26)),
                    {0x01, 0x01, uint8_t(tracks.size())},
                    Text("titl"),
                    Be16(unsigned(title.size())),
                    Text(title),
                    Text("sorc"),
                    Be16(1),
                    {uint8_t(sorc)},
                    Text("vers"),
                    Be16(4),
                    Text("0100")});
  for (const Bytes& t : tracks) body = Cat({body, Trac(Cat({Meta(0, 0xC3, tempo), t}))});
  return Cat({Text("melo"), Be32(unsigned(body.size())), body});
}
Bytes Expected(std::initializer_list<Bytes> tracks) { return Expected("", 2, 120, tracks); }

const Bytes kTempo{0x00, 0x78};

TEST(WriteMld, EmptyStreamGivesTheFiftyTwoByteFile) {
  const Bytes out = Write(kTempo);
  const Bytes expected{'m', 'e', 'l', 'o', 0,   0, 0, 44, 0,    26,   1,    1,    1,    't',  'i',  't', 'l', 0,
                       0,   's', 'o', 'r', 'c', 0, 1, 2,  'v',  'e',  'r',  's',  0,    4,    '0',  '1', '0', '0',
                       't', 'r', 'a', 'c', 0,   0, 0, 8,  0x00, 0xFF, 0xC3, 0x78, 0x00, 0xFF, 0xDF, 0x00};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.size(), 52u);
}

TEST(WriteMld, HeaderCarriesTitleTempoAndCopyFlag) {
  ConversionState state;
  state.Tempo = 100;  // the source tempo is not used
  ExportSettings s;
  s.Title.Assign(std::string_view("abc"));
  s.CopyProhibit = 1;
  EXPECT_EQ(Write(kTempo, state, s), Expected("abc", 3, 120, {EndEv(0)}));
  s.Tempo = 90;
  s.CopyProhibit = 0;
  EXPECT_EQ(Write(kTempo, state, s), Expected("abc", 2, 90, {EndEv(0)}));
}

// Lengths at 960 ticks per whole note become tokens of 192 per whole note.
TEST(WriteMld, TokenLengthsAndGates) {
  struct Case {
    Bytes items;
    Bytes events;
  } cases[] = {
      {Item(60, 240), Cat({Tok(0, 15, 47), EndEv(48)})},
      {Item(60, 1200), Cat({Tok(0, 15, 193), Tok(192, 15, 47), EndEv(48)})},  // joined by the gate
      {Item(60, 160), Cat({Tok(0, 15, 25), Tok(24, 15, 7), EndEv(8)})},       // quarter triplet
      {Item(60, 320), Cat({Tok(0, 15, 49), Tok(48, 15, 15), EndEv(16)})},     // 64 = 48 + 16
      {Item(60, 100), Cat({Tok(0, 15, 13), Tok(12, 15, 7), EndEv(8)})},       // 20 = 12 + 8
      {Item(60, 1000), Cat({Tok(0, 15, 193), Tok(192, 15, 7), EndEv(8)})},    // 200 = 192 + 8
      {Item(60, 720), Cat({Tok(0, 15, 143), EndEv(144)})},
      {Item(60, 25), Cat({Tok(0, 15, 4), EndEv(5)})},
      {Item(60, 10), Cat({Tok(0, 15, 1), EndEv(2)})},
      {Item(60, 5), Cat({Tok(0, 15, 1), EndEv(1)})},  // a 1-tick token keeps gate 1
      {Item(60, 2), EndEv(0)},                        // nothing left on the grid
      {Rest(1200), Cat({Tok(0, 0, 0), Tok(192, 0, 0), EndEv(48)})},
      {Cat({Item(60, 240), Rest(240), Item(62, 120)}),
       Cat({Tok(0, 15, 47), Tok(48, 0, 0), Tok(48, 17, 23), EndEv(24)})},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(Cat({kTempo, c.items})), Expected({c.events}));
}

TEST(WriteMld, KeysAreClampedPerPart) {
  struct Case {
    int pitch, keyShift, key, key4;
  } cases[] = {
      {60, 0, 15, 15}, {120, 0, 63, 62}, {108, 0, 63, 62}, {107, 0, 62, 62},
      {30, 0, 1, 1},   {60, 50, 63, 62}, {60, -20, 1, 1},  {0x90, 0, 63, 62},  // a pitch byte above 127 reads as 127
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    ExportSettings s;
    s.KeyShift = c.keyShift;
    const Bytes track = Item(c.pitch, 240);
    const Bytes out = Write(Cat({kTempo, track, kEndTrack, track, kEndTrack, track, kEndTrack, track}), {}, s);
    EXPECT_EQ(out, Expected({Cat({Tok(0, c.key, 47), EndEv(48)}), Cat({Tok(0, 64 + c.key, 47), EndEv(48)}),
                             Cat({Tok(0, 128 + c.key, 47), EndEv(48)}), Cat({Tok(0, 192 + c.key4, 47), EndEv(48)})}));
  }
}

TEST(WriteMld, ChosenInstrumentStartsEveryChunkAndHidesTheStreamItems) {
  struct Case {
    int instrument;
    Bytes part1, part2;
  } cases[] = {
      {3, Meta(0, 0xE0, 2), Meta(0, 0xE0, 66)},  // "A1(オルガン風)"
      {101, Cat({Meta(0, 0xE0, 36), Meta(0, 0xE1, 1)}), Cat({Meta(0, 0xE0, 100), Meta(0, 0xE1, 65)})},
      {65, Cat({Meta(0, 0xE0, 0), Meta(0, 0xE1, 1)}), Cat({Meta(0, 0xE0, 64), Meta(0, 0xE1, 65)})},
      {256, Cat({Meta(0, 0xE0, 63), Meta(0, 0xE1, 3)}), Cat({Meta(0, 0xE0, 127), Meta(0, 0xE1, 67)})},
      {257, {}, {}},
  };
  for (const Case& c : cases) {
    ExportSettings s;
    s.Instrument = c.instrument;
    const Bytes track = Cat({Ctl(0xFA, 5), Ctl(0xFC, 8), Ctl(0xFB, 100), Item(60, 240)});
    EXPECT_EQ(Write(Cat({kTempo, track, kEndTrack, track}), {}, s),
              Expected({Cat({c.part1, Tok(0, 15, 47), EndEv(48)}), Cat({c.part2, Tok(0, 79, 47), EndEv(48)})}));
  }
}

TEST(WriteMld, StreamControlItemsBecomeChannelEvents) {
  struct Case {
    Bytes items;
    Bytes events;  // in the second track chunk (channel 1)
  } cases[] = {
      {Cat({Ctl(0xFA, 5), Ctl(0xFC, 8)}), Meta(0, 0xE0, 64 + 5)},  // the General MIDI item is not written
      {Cat({Ctl(0xFA, 70), Ctl(0xFC, 1)}), Cat({Meta(0, 0xE0, 64 + 6), Meta(0, 0xE1, 64 + 1)})},
      {Ctl(0xFC, 0x41), Cat({Meta(0, 0xE0, 64 + 1), Meta(0, 0xE1, 64 + 3)})},
      {Ctl(0xFC, 0x05), Cat({Meta(0, 0xE0, 64 + 5), Meta(0, 0xE1, 64 + 2)})},
      {Ctl(0xFB, 100), Meta(0, 0xE2, 64 + 50)},
      {Ctl(0xFB, 0x81), Meta(0, 0xE2, (64 - 63) & 0xFF)},  // a signed byte, halved toward zero
      {Ctl(0xF5, 9), {}},
      {Ctl(0xF0, 9), {}},
  };
  for (const Case& c : cases) {
    // Controls take effect at the start of the token before them.
    const Bytes out = Write(Cat({kTempo, kEndTrack, Item(60, 240), c.items, Item(62, 240)}));
    EXPECT_EQ(out, Expected({EndEv(0), Cat({Tok(0, 79, 47), c.events, Tok(48, 81, 47), EndEv(48)})}));
  }
}

TEST(WriteMld, AtMostFourPartsAndNoEmptyTrailingPart) {
  const Bytes t = Item(60, 240);
  const Bytes note = Cat({Tok(0, 15, 47), EndEv(48)});
  const auto part = [](int v) { return Cat({Tok(0, 15 + 64 * v, 47), EndEv(48)}); };
  struct Case {
    Bytes stream;
    Bytes file;
  } cases[] = {
      {Cat({kTempo, t, kEndTrack}), Expected({note})},
      {Cat({kTempo, t, kEndTrack, t, kEndTrack}), Expected({part(0), part(1)})},
      {Cat({kTempo, kEndTrack, kEndTrack, t}), Expected({EndEv(0), EndEv(0), Cat({Tok(0, 143, 47), EndEv(48)})})},
      {Cat({kTempo, t, kEndTrack, t, kEndTrack, t, kEndTrack, t, kEndTrack, t}),
       Expected({part(0), part(1), part(2), part(3)})},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.stream), c.file);
  EXPECT_EQ(Write(cases[3].stream)[12], 4);
}

TEST(WriteMld, ShortLengthsWithTheDetailSettings) {
  struct Case {
    int join, noSub;
    Bytes items;
    Bytes events;
  } cases[] = {
      // 25 ticks are 5 units: without the option a token of 5.
      {0, 0, Cat({Item(60, 25), Item(62, 240)}), Cat({Tok(0, 15, 4), Tok(5, 17, 47), EndEv(48)})},
      {0, 1, Cat({Item(60, 25), Item(62, 240)}), Cat({Tok(0, 15, 4), Tok(5, 17, 47), EndEv(48)})},
      // On the sixteenth grid a short note rounds up from 4; the residue -7
      // then swallows the next short note.
      {1, 1, Cat({Item(60, 25), Item(62, 240)}), Cat({Tok(0, 15, 11), Tok(12, 17, 47), EndEv(48)})},
      {1, 1, Cat({Item(60, 25), Item(62, 25), Item(64, 240)}), Cat({Tok(0, 15, 11), Tok(12, 19, 47), EndEv(48)})},
      // On the grid of 3 units: 5 becomes 6.
      {1, 0, Cat({Item(60, 25), Item(62, 240)}), Cat({Tok(0, 15, 5), Tok(6, 17, 47), EndEv(48)})},
      // A short rest after a note joins it.
      {1, 1, Cat({Item(60, 25), Rest(35), Item(62, 240)}), Cat({Tok(0, 15, 11), Tok(12, 17, 47), EndEv(48)})},
      {0, 0, Cat({Item(60, 25), Rest(35), Item(62, 240)}),
       Cat({Tok(0, 15, 4), Tok(5, 0, 0), Tok(7, 17, 47), EndEv(48)})},
      // 20 units and the triplet 8 are not short.
      {1, 1, Cat({Item(60, 100), Item(62, 240)}), Cat({Tok(0, 15, 13), Tok(12, 15, 7), Tok(8, 17, 47), EndEv(48)})},
      {1, 1, Cat({Item(60, 40), Item(62, 240)}), Cat({Tok(0, 15, 7), Tok(8, 17, 47), EndEv(48)})},
  };
  for (const Case& c : cases) {
    ConversionState state;
    state.JoinShortRests = c.join;
    state.NoSubSixteenth = c.noSub;
    EXPECT_EQ(Write(Cat({kTempo, c.items}), state), Expected({c.events}));
  }
}

// A token's gate ties it to the next piece of the same note only when that
// piece is written: rounded away, it leaves the note ending at the token.
TEST(WriteMld, TiePieceWhoseRestIsRoundedAwayEndsTheNote) {
  struct Case {
    int noSub;
    Bytes items;
    Bytes events;
  } cases[] = {
      // 250 ticks are 50 units: a token of 48, and 2 rounded away on the
      // sixteenth grid.
      {1, Cat({Item(60, 250), Item(62, 240)}), Cat({Tok(0, 15, 47), Tok(48, 17, 47), EndEv(48)})},
      // On the grid of 3 units the 2 round up to 3: the tie stays.
      {0, Cat({Item(60, 250), Item(62, 240)}), Cat({Tok(0, 15, 49), Tok(48, 15, 2), Tok(3, 17, 47), EndEv(48)})},
  };
  for (const Case& c : cases) {
    ConversionState state;
    state.JoinShortRests = 1;
    state.NoSubSixteenth = c.noSub;
    EXPECT_EQ(Write(Cat({kTempo, c.items}), state), Expected({c.events}));
  }
}

TEST(WriteMld, TitleIsNotCutInsideADoubleByteCharacter) {
  const std::string kanji = "\x89\xB9";  // 音
  struct Case {
    std::string title;
    std::string written;
  } cases[] = {
      {std::string(254, 'a') + kanji, std::string(254, 'a')},  // the field keeps 255 bytes: a lone lead byte
      {std::string(253, 'a') + kanji, std::string(253, 'a') + kanji},
      {std::string(300, 'a'), std::string(255, 'a')},
      {kanji + "\x81", kanji + "\x81"},  // a short title is written as it is
  };
  for (const Case& c : cases) {
    ExportSettings s;
    s.Title.Assign(std::string_view(c.title));
    EXPECT_EQ(Write(kTempo, {}, s), Expected(c.written, 2, 120, {EndEv(0)}));
  }
}

TEST(WriteMld, NoteLimitAndTheCutOfLaterParts) {
  const Bytes quarter = Item(60, 240), half = Item(62, 480);
  const Bytes halfTokens = Cat({Tok(0, 81, 95), Tok(96, 81, 95)});
  struct Case {
    Bytes part1;
    Bytes events1, events2;
  } cases[] = {
      // The first part cut after 3 tokens: the second writes nothing that starts at or after 144.
      {Cat({quarter, quarter, quarter, quarter}), Cat({Tok(0, 15, 47), Tok(48, 15, 47), Tok(48, 15, 47), EndEv(48)}),
       Cat({halfTokens, EndEv(96)})},
      // Exactly 3 tokens set no cut: the second part stops only at its own limit.
      {Cat({quarter, quarter, quarter}), Cat({Tok(0, 15, 47), Tok(48, 15, 47), Tok(48, 15, 47), EndEv(48)}),
       Cat({halfTokens, Tok(96, 81, 95), EndEv(96)})},
      // The limit drops the rest of a note split into tokens.
      {Cat({Item(60, 1200), Item(60, 1200), quarter}),
       Cat({Tok(0, 15, 193), Tok(192, 15, 47), Tok(48, 15, 193), EndEv(192)}),
       Cat({halfTokens, Tok(96, 81, 95), EndEv(96)})},
  };
  for (const Case& c : cases) {
    ExportSettings s;
    s.NoteLimit = 3;
    EXPECT_EQ(Write(Cat({kTempo, c.part1, kEndTrack, half, half, half, half}), {}, s),
              Expected({c.events1, c.events2}));
  }
}

// The chunk lengths and the file length field agree with what was written.
void ExpectWellFormed(const Bytes& out) {
  ASSERT_GE(out.size(), 52u);
  ASSERT_LE(out.size(), kBufferCapacity);
  EXPECT_EQ(uint32_t(out[4] << 24 | out[5] << 16 | out[6] << 8 | out[7]), out.size() - 8);
  std::size_t x = 10 + std::size_t(out[8] << 8 | out[9]);
  int chunks = 0;
  while (x + 8 <= out.size()) {
    ASSERT_EQ(std::string(out.begin() + long(x), out.begin() + long(x) + 4), "trac");
    x += 8 + std::size_t(out[x + 4] << 24 | out[x + 5] << 16 | out[x + 6] << 8 | out[x + 7]);
    ASSERT_LE(x, out.size());
    EXPECT_EQ(out[x - 3], 0xFF);
    EXPECT_EQ(out[x - 2], 0xDF);
    ++chunks;
  }
  EXPECT_EQ(x, out.size());
  EXPECT_EQ(chunks, out[12]);
}

TEST(WriteMld, OutputStopsAtItsLimits) {
  // Tokens: the last one is written once the output passes 0x1FFF9 bytes.
  const auto quarters = [](std::size_t m) {
    Bytes s = kTempo;
    for (std::size_t i = 0; i < m; ++i) s.insert(s.end(), {uint8_t(60 + i % 2), 0, 240});
    return s;
  };
  const Bytes a = Write(quarters(43690));
  ExpectWellFormed(a);
  EXPECT_EQ(a.size(), 48 + 3 * 43673u + 4);

  // Control events stop where the part's end would no longer fit.
  Bytes controls = kTempo;
  while (controls.size() + 2 <= kBufferCapacity) controls.insert(controls.end(), {0xFC, 0x41});
  const Bytes b = Write(controls);
  ExpectWellFormed(b);
  EXPECT_EQ(b.size(), 48 + 8 * 16377u + 4);

  // No part starts once the output is longer than 0x1FFE8 bytes.
  struct Case {
    std::size_t notes;
    int parts;
  } cases[] = {{43660, 2}, {43670, 1}};
  for (const Case& c : cases) {
    const Bytes out = Write(Cat({quarters(c.notes), kEndTrack, Item(60, 240)}));
    ExpectWellFormed(out);
    EXPECT_EQ(out[12], c.parts);
  }
}

TEST(WriteMld, CopyProhibitReadsBack) {
  for (int flag : {0, 1}) {
    ExportSettings s;
    s.CopyProhibit = flag;
    const Bytes file = Write(Cat({kTempo, Item(60, 240)}), {}, s);
    EXPECT_EQ(file[25], flag ? 0x03 : 0x02);
    ConversionState read;
    MelodyStream stream;
    ReadMld(read, file, stream);
    EXPECT_EQ(read.TransferProhibited, flag);
  }
}

// Streams in the form the reader gives, lengths in the file's 192 ticks per
// whole note. Controls stand at the track starts: the reader ties a control
// to the note sounding when it comes, and the writer puts it at the start
// of the token before it, so one further in a track moves a note earlier.
TEST(WriteMld, RoundTripKeepsNotesLengthsInstrumentsBanksAndVolumes) {
  struct Case {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"one track", Cat({kTempo, Ctl(0xFA, 2), Ctl(0xFC, 16), Item(60, 48), Rest(24), Item(62, 72), Item(65, 25),
                         Rest(200), Item(64, 240)})},
      {"four tracks", Cat({kTempo,       Ctl(0xFA, 69), Ctl(0xFC, 1),   Ctl(0xFB, 20), Item(60, 48),  Rest(24),
                           Item(62, 72), Item(64, 240), kEndTrack,      Ctl(0xFC, 3),  Ctl(0xFB, 40), Item(67, 96),
                           Item(64, 12), kEndTrack,     Ctl(0xFC, 100), Item(48, 36),  Rest(12),      Item(50, 8),
                           kEndTrack,    Ctl(0xFA, 4),  Ctl(0xFC, 15),  Item(70, 144)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionState grid;
    grid.WholeNoteTicks = 192;
    grid.QuarterTicks = 48;
    ExportSettings s;
    s.Title.Assign(std::string_view("rt"));
    const Bytes file = Write(c.stream, grid, s);
    ConversionState read;
    MelodyStream stream;
    ReadMld(read, file, stream);
    EXPECT_EQ(StreamBytes(stream), c.stream);
    EXPECT_EQ(read.Title.view(), "rt");
    EXPECT_EQ(Write(StreamBytes(stream), read, s), file);
  }
}

using test_support::TempDir;

TEST(WriteMld, MailOptionWritesBase64TextThatReadsBack) {
  TempDir dir;
  const std::string source = dir.File("song.mld");
  const Bytes file = Write(Cat({kTempo, Ctl(0xFA, 2), Ctl(0xFC, 16), Item(60, 48), Rest(24), Item(62, 72)}));
  ASSERT_TRUE(WriteWholeFile(source, file));

  Converter plain(Program::Editor);
  ASSERT_TRUE(plain.ConvertMelody(source, std::nullopt, 8, 8));

  Converter mail(Program::Editor);
  mail.settings.MailBase64 = 1;
  const std::string text = dir.File("song.txt");
  ASSERT_TRUE(mail.ConvertMelody(source, text, 8, 8));
  const auto written = ReadWholeFile(text);
  ASSERT_TRUE(written);
  EXPECT_EQ(std::string(written->begin(), written->begin() + 7), "--B:M\r\n");
  EXPECT_EQ(std::find(written->begin(), written->end(), 0), written->end());

  // The text read back as an i-melody file gives the same stream.
  const std::string back = dir.File("back.mld");
  ASSERT_TRUE(WriteWholeFile(back, *written));
  Converter reread(Program::Player);
  ASSERT_TRUE(reread.ConvertForPlayer(back, std::nullopt, 8, 8));
  EXPECT_EQ(StreamBytes(reread.stream()), StreamBytes(plain.stream()));
  EXPECT_EQ(Bytes(reread.output().begin(), reread.output().end()), Bytes(plain.output().begin(), plain.output().end()));
}

TEST(WriteMld, RegisteredInTheFormatTable) {
  const FormatInfo* mld = FormatByExtension(".mld");
  ASSERT_NE(mld, nullptr);
  EXPECT_EQ(mld->reader, &ReadMld);
  EXPECT_EQ(mld->writer, &WriteMld);
  EXPECT_EQ(mld->dialog, &OpenMldDialog);
  const FormatInfo* mail = FormatForOutputName("mld-mail");
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->writer, &WriteMld);
  EXPECT_EQ(mail->dialog, &OpenMldDialog);
  EXPECT_TRUE(mail->mailText);
}

}  // namespace
}  // namespace tonbo
