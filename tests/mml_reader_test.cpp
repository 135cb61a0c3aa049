// The MML document reader: numbers, lengths, commands, notes and chords,
// tracks, titles and the stream bounds.
#include "core/mml_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The stream as text: "T<tempo>" then "pitch:ticks" notes, "r:ticks" rests,
// "fc<v>"-style controls and "|" between tracks.
std::string Describe(const MelodyStream& s) {
  std::string d = "T";
  d += std::to_string(s.Tempo());
  for (StreamItem it = ItemAt(s.view(), 2); it.kind != ItemKind::End; it = NextItem(s.view(), it)) {
    switch (it.kind) {
      case ItemKind::TrackEnd: d += " |"; break;
      case ItemKind::Rest:
        d += " r:";
        d += std::to_string(it.duration);
        break;
      case ItemKind::Note:
        d += ' ';
        d += std::to_string(it.code);
        d += ':';
        d += std::to_string(it.duration);
        break;
      case ItemKind::Control: {
        static const char* hex = "0123456789abcdef";
        d += ' ';
        d += hex[it.code >> 4];
        d += hex[it.code & 15];
        d += std::to_string(it.value);
        break;
      }
      case ItemKind::End: break;
    }
  }
  return d;
}

std::string Read(std::string_view mml, ConversionState& state) {
  MelodyStream s;
  ReadMml(state, Bytes(mml), s);
  return Describe(s);
}

std::string Read(std::string_view mml) {
  ConversionState state;
  return Read(mml, state);
}

struct NumberCase {
  std::string_view text;
  int64_t min, max;
  int64_t value;
  std::size_t consumed;
};

TEST(ParseMmlNumber, ReadsSignDigitsAndClamps) {
  // clang-format off
  const NumberCase cases[] = {
      {"42x", 0, 100, 42, 2},
      {"-5", -128, 127, -5, 2},
      {"+7", 0, 10, 7, 2},
      {"300", 0, 255, 255, 3},
      {"-9", 1, 8, 1, 2},
      {"x", 4, 1024, 4, 0},                  // no digit: 0, clamped
      {"-", 1, 32767, 1, 1},                 // the sign alone is consumed
      {"\x82\x50\x82\x51", 0, 100, 12, 4},   // full-width １２
      {"\x91\x53", 1, 32767, 1, 2},          // 全 counts as 1
      {"\x91\x53" "6", 1, 32767, 16, 3},     // 全6
      {"99999999999999999999999", 0, 10, 10, 23},
      {"-99999999999999999999999", -128, 127, -128, 24},
  };
  // clang-format on
  for (const auto& c : cases) {
    ByteReader r(Bytes(c.text));
    const MmlParsed p = ParseMmlNumber(r, c.min, c.max);
    EXPECT_EQ(p.value, c.value) << c.text;
    EXPECT_EQ(p.consumed, c.consumed) << c.text;
  }
}

TEST(ParseMmlNumber, ReadsAtTheCursor) {
  ByteReader r(Bytes("o12"));
  r.Skip(1);
  EXPECT_EQ(ParseMmlNumber(r, 0, 100).value, 12);
  EXPECT_EQ(r.pos(), 1u);  // the cursor itself does not move
}

struct LengthCase {
  std::string_view text;
  int64_t fallback;
  int64_t ticks;
  std::size_t consumed;
};

TEST(ParseMmlLength, SumsElementsWithDotsAndFactors) {
  // clang-format off
  const LengthCase cases[] = {
      {"4", 240, 240, 1},
      {"8.", 240, 180, 2},
      {"6", 240, 160, 1},
      {"12", 240, 80, 2},
      {"4&16", 240, 300, 4},
      {"4^16", 240, 300, 4},
      {"2*3", 240, 1440, 3},
      {"1000", 240, 0, 4},
      {"x", 120, 120, 0},                 // nothing: the default length
      {".", 120, 180, 1},                 // the default length, dotted
      {"4\x81\x44", 240, 360, 3},         // full-width dot
      {"\x91\x53", 240, 960, 2},          // 全: a whole note
      {"4&", 120, 360, 2},                // a tie to nothing takes the default
      {"*", 120, 120, 1},                 // no factor digits: 1
      {"1*200", 240, 960 * 127, 5},
      {"-", 240, 960, 1},                 // a bare sign reads as 1
  };
  // clang-format on
  for (const auto& c : cases) {
    ByteReader r(Bytes(c.text));
    const MmlParsed p = ParseMmlLength(r, c.fallback);
    EXPECT_EQ(p.value, c.ticks) << c.text;
    EXPECT_EQ(p.consumed, c.consumed) << c.text;
  }
}

struct ReadCase {
  std::string_view mml;
  std::string_view stream;
};

TEST(ReadMml, ReadsCommandsNotesAndTracks) {
  // clang-format off
  const ReadCase cases[] = {
      // Empty text: only the tempo bytes.
      {"", "T120"},
      // ">" directly after a note raises that note only.
      {"T150{L8 cdefgab>c}", "T150 72:120 74:120 76:120 77:120 79:120 81:120 95:120 72:120"},
      // Separated by a space it changes the octave.
      {"c4 > d4", "T120 72:240 86:240"},
      {"o10 > c < < b", "T120 120:240 107:240"},
      {"o0 c c#", "T120 r:240 2:240"},  // pitch 0 is a rest; 1 is clamped to 2
      {"{c}{d}", "T120 72:240 | 74:240"},
      {"c{d}", "T120 72:240 | 74:240"},
      {"{}{c}", "T120 72:240"},
      {"r{c}", "T120 r:240 72:240"},  // pending rest is not output: no new track
      // Chords sound as their highest note, with the first note's length.
      {"c=e=g4", "T120 79:240"},
      {"L8 c=e=g4", "T120 79:120"},
      {"c4=e=g", "T120 79:240"},
      {"g4=c d", "T120 79:240 74:240"},
      {"c4=4 d", "T120 72:240 74:240"},  // "=" before a non-letter ends the note
      // Gate: the cut-off part is rest before the next item.
      {"Q6 c2 d", "T120 72:360 r:120 74:180 r:60"},
      {"Q8 c2", "T120 72:480"},
      {"Q c", "T120 72:30 r:210"},  // "Q" alone is gate 1
      // Programs, velocity, and their order against the pending rest.
      {"@MLD3 c", "T120 fa3 fc24 72:240"},
      {"@mld130 c", "T120 fa130 fc2 72:240"},
      {"@MLD4 @7 c", "T120 fc7 72:240"},
      {"@5 @MLD0 c", "T120 fa0 fc1 72:240"},
      {"@5 r c", "T120 fc5 r:240 72:240"},
      {"V90 r c", "T120 fb90 r:240 72:240"},
      {"@200 V200 c", "T120 fc127 fb127 72:240"},
      {"@5 {c}", "T120 fc5 72:240"},  // "{" before any output starts no track and keeps what is pending
      {"c @5 {d}", "T120 72:240 | 74:240"},
      // Octave 10 wraps the names above g negative.
      {"o10 a", "T120 r:240"},
      {"o10 g#", "T120 127:240"},
      {"o10 g", "T120 127:240"},
      // Double-byte characters are skipped whole.
      {"\x83\x74\x83\x8B\x81\x5B\x83\x67", "T120"},  // フルート
      {"\x83\x68\x83\x8C\x83\x7E\x83\x74\x83\x40\x83\x5C\x83\x89\x83\x56",  // ドレミファソラシ
       "T120 72:240 74:240 76:240 77:240 79:240 81:240 83:240"},
      {"\x83\x74" "c", "T120 72:240"},                                     // フ without ァ
      {"\x8B\x78" "8 \x81\x9B \x81\x9C" "2 c", "T120 r:840 72:240"},          // 休8 ○ ●2
      {"r4\x81\x44", "T120 r:360"},                                         // r4．
      {"c\x81\x94 c\x81\xA2 c\x81\xA3 c\x81\xA4 c\x81\xA5",                 // ＃ △ ▲ ▽ ▼
       "T120 73:240 84:240 84:240 60:240 60:240"},
      {"\x83\x68\x82\x54 \x83\x8C\x81\x94\x91\x53", "T120 72:192 75:960"},   // ド５ レ＃全
      // Modifiers in any order, before or after the length.
      {"c4# d-4 e+ f>8 g<", "T120 73:240 73:240 77:240 89:120 67:240"},
      // Letters in either case; lengths and the default length.
      {"C4 l16 D R", "T120 72:240 74:60 r:60"},
      {"l4. e l e", "T120 76:360 76:360"},
      {"c1*100", "T120 72:65535 r:30465"},
      {"c1000 d", "T120 74:240"},  // a zero-length note is cut, and no empty rest is written
      // N n: a MIDI note number.
      {"n0 n1 n200 n60", "T120 r:240 2:240 127:240 60:240"},
      // Tempo is clamped to 4..1024.
      {"T", "T4"},
      {"T2000 c", "T1024 72:240"},
      {"O d", "T120 2:240"},  // "O" alone is octave 0
      // Key: outside braces it also starts later tracks.
      {"K2{c}{c}", "T120 74:240 | 74:240"},
      {"{K2 c}{c}", "T120 74:240 | 72:240"},
      {"K-3 c", "T120 69:240"},
      // New tracks reset octave, length and gate.
      {"o4 l8 q4 c {c}", "T120 48:60 r:60 | 72:240"},
      // Comments.
      {"/* c */ d", "T120 74:240"},
      {"/* c", "T120"},
      {"/*/ c */ d", "T120 74:240"},
      {"// c\nd", "T120 74:240"},
      {"; c\r\nd", "T120 74:240"},
      {"c ` d", "T120 72:240 74:240"},  // "`" is not a program command
      // Marks, tied elements, dots and digits in the shapes tunes use, and
      // beyond them.
      {"L8 c#16.&8 d-4^4. e&", "T120 73:210 73:600 76:240"},
      {"r16.&16 c", "T120 r:150 72:240"},
      {"c0 d00 e99 f123", "T120 72:960 74:960 76:9 77:7"},
      {"c4&8&16&32& d", "T120 72:690 74:240"},
      {"c#-4 d4..e", "T120 72:240 74:360 76:240"},
      {"r-4 r4- c", "T120 r:1200 72:240"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.mml), c.stream) << c.mml;
    // Read again with spaces after it, so that every note is followed by
    // as many bytes as any way of reading it looks at.
    EXPECT_EQ(Read(std::string(c.mml) + std::string(16, ' ')), c.stream) << c.mml;
  }
}

TEST(ReadMml, AZeroByteInsideACommentEndsIt) {
  const std::string mml("/* c \0 d */ e", 13);
  EXPECT_EQ(Read(mml), "T120 74:240 76:240");
}

TEST(ReadMml, FirstNonEmptyQuotedStringIsTheTitle) {
  const struct {
    std::string_view mml;
    std::string_view title;
  } cases[] = {
      {"'My Song' 'Other'", "My Song"},
      {"'It\\'s'", "It's"},
      {"'a\\\\b'", "a\\b"},
      {"'a\\b'", "a\\b"},
      {"'' 'Second'", "Second"},
      {"'unterminated c d", "unterminated c d"},
      {"'\x83\x5C\\'", "\x83\x5C"},                                // ソ: its second byte is a backslash
      {"'\x83\x67\x83\x93\x83\x7B'", "\x83\x67\x83\x93\x83\x7B"},  // トンボ
  };
  for (const auto& c : cases) {
    ConversionState state;
    Read(c.mml, state);
    EXPECT_EQ(state.Title.view(), c.title) << c.mml;
  }
  // The quoted text is not read as notes.
  EXPECT_EQ(Read("'cde' f"), "T120 77:240");
}

TEST(ReadMml, TitleKeepsAtMost255Bytes) {
  ConversionState state;
  Read("'" + std::string(300, 'x') + "' c", state);
  EXPECT_EQ(state.Title.view(), std::string(255, 'x'));
}

TEST(ReadMml, CutsShortAndLowNotes) {
  ConversionState state;
  state.LowNoteCut = 60;
  EXPECT_EQ(Read("o5 c c#", state), "T120 r:240 61:240");
  state = {};
  state.ShortNoteCut = 100;
  EXPECT_EQ(Read("c16 c8", state), "T120 r:60 72:120");
  // A chord is tested on its last note, then sounds as the highest.
  state = {};
  state.LowNoteCut = 75;
  EXPECT_EQ(Read("g=c", state), "T120 r:240");
  EXPECT_EQ(Read("c=g", state), "T120 79:240");
}

TEST(ReadMml, RecordsTrackFacts) {
  ConversionState state;
  state.LeadingRest = 999;  // reset by the reader
  Read("'T' r4 c e {r8 g}{r2 a b}", state);
  EXPECT_EQ(state.TrackCount, 3);
  EXPECT_EQ(state.LeadingRest, 120);  // the shortest leading rest over the tracks
  EXPECT_EQ(state.MinPitch[0], 72);
  EXPECT_EQ(state.MaxPitch[0], 76);
  EXPECT_EQ(state.MinPitch[1], 79);
  EXPECT_EQ(state.MaxPitch[2], 83);
  // Stream: r c e | r g | r a b
  EXPECT_EQ(state.TrackOffset[0], 2);
  EXPECT_EQ(state.TrackOffset[1], 2 + 9 + 1);
  EXPECT_EQ(state.TrackOffset[2], 12 + 6 + 1);
  EXPECT_EQ(state.WholeNoteTicks, 960);
  EXPECT_EQ(state.QuarterTicks, 240);
}

TEST(ReadMml, LeadingRestOfTheFirstTrackStands) {
  ConversionState state;
  Read("c {r2 d}", state);
  EXPECT_EQ(state.LeadingRest, 0);
  Read("r c {d}", state);
  EXPECT_EQ(state.LeadingRest, 0);  // a later track with no rest before its note
  Read("r1 c {r2 d}{r1 r1 e}", state);
  EXPECT_EQ(state.LeadingRest, 480);
}

TEST(ReadMml, TracksBeyondSixteenAreCountedButNotRecorded) {
  std::string mml;
  for (int i = 0; i < 20; ++i) mml += "{c}";
  mml += "{n90}";
  ConversionState state;
  Read(mml, state);
  EXPECT_EQ(state.TrackCount, 21);
  EXPECT_EQ(state.TrackOffset[15], 2 + 15 * 4);
  EXPECT_EQ(state.MaxPitch[15], 72);
}

TEST(ReadMml, StopsAtTheStreamBound) {
  ConversionState state;
  MelodyStream s;
  const std::string mml(50000, 'c');
  ReadMml(state, Bytes(mml), s);
  // Reading stops after the note that passes offset 0x1FFF6.
  EXPECT_EQ(s.length(), 2u + 3 * 43687);
  // At a track start: "{" stops once the flushed rest passes 0x1FFF5.
  std::string tracks(43686, 'c');
  tracks += "r{c}";
  ReadMml(state, Bytes(tracks), s);
  EXPECT_EQ(s.length(), 2u + 3 * 43687);
  EXPECT_EQ(s.At(s.length() - 3), 0);  // the flushed rest, and no 0xFF
  EXPECT_EQ(state.TrackCount, 1);
}

TEST(ReadMml, AVeryLongRestEndsWithWholeItemsAtTheBufferEnd) {
  ConversionState state;
  MelodyStream s;
  // 43680 notes, then a rest far longer than the room left, then a note.
  std::string mml(43680, 'c');
  mml += "l1*127";
  for (int i = 0; i < 200; ++i) mml += "r&&&&&&&&&";
  mml += "c";
  ReadMml(state, Bytes(mml), s);
  EXPECT_LE(s.length(), kBufferCapacity);
  EXPECT_EQ((s.length() - 2) % 3, 0u);  // no item is cut off
  const StreamItem last = ItemAt(s.view(), s.length() - 3);
  EXPECT_EQ(last.kind, ItemKind::Rest);
  EXPECT_EQ(last.duration, 65535u);
}

TEST(ReadMml, RepeatedLengthFactorsDoNotOverflow) {
  std::string mml;
  for (int i = 0; i < 40; ++i) mml += "l.*127";
  mml += "c";
  ConversionState state;
  MelodyStream s;
  ReadMml(state, Bytes(mml), s);
  // The note's length saturates; it fills the stream with whole items.
  EXPECT_EQ(s.length(), kBufferCapacity);
  EXPECT_EQ(ItemAt(s.view(), 2).code, 72);
  EXPECT_EQ(ItemAt(s.view(), kBufferCapacity - 3).kind, ItemKind::Rest);
}

std::string Example(const char* name) {
  return test_support::ReadText(std::string(TONBO_SOURCE_DIR) + "/examples/" + name);
}

TEST(ReadMml, ReadsTheDemoDocument) {
  const std::string text = Example("demo.mml");
  ASSERT_FALSE(text.empty());
  ConversionState state;
  MelodyStream s;
  ReadMml(state, Bytes(text), s);
  EXPECT_EQ(state.Title.view(), "Dragonfly Waltz");
  EXPECT_EQ(state.Tempo, 132);
  EXPECT_EQ(s.Tempo(), 132);
  EXPECT_EQ(state.TrackCount, 1);
  EXPECT_EQ(Describe(s),
            "T132 76:240 79:120 72:240 76:120 74:360 72:60 74:60 76:480"
            " 77:240 81:120 84:240 81:120 79:360 76:60 77:60 79:480"
            " 76:240 72:120 74:240 71:120 72:720 r:240");
}

TEST(ReadMml, ReadsTheTwoTrackExample) {
  const std::string text = Example("two_tracks.mml");
  ASSERT_FALSE(text.empty());
  ConversionState state;
  MelodyStream s;
  ReadMml(state, Bytes(text), s);
  EXPECT_EQ(state.Title.view(), "Morning Canal");
  EXPECT_EQ(state.Tempo, 108);
  EXPECT_EQ(state.TrackCount, 2);
  // Both voices last six bars of 4/4 and open with their program and velocity.
  uint32_t ticks[2] = {};
  ForEachItem(s.view(), [&](int track, const StreamItem& it) { ticks[track] += it.duration; });
  EXPECT_EQ(ticks[0], 6u * 960);
  EXPECT_EQ(ticks[1], 6u * 960);
  EXPECT_EQ(Describe(s).substr(0, 26), "T108 fc73 fb110 76:240 79:");
  EXPECT_EQ(ItemAt(s.view(), std::size_t(state.TrackOffset[1])).code, 0xFC);
  EXPECT_EQ(state.MinPitch[1], 36);  // the bass closes on a low c
  EXPECT_EQ(state.MaxPitch[0], 84);
}

TEST(ReadMml, ReadsTheJapaneseNamesExample) {
  const std::string text = Example("japanese_names.mml");
  ASSERT_FALSE(text.empty());
  ConversionState state;
  MelodyStream s;
  ReadMml(state, Bytes(text), s);
  EXPECT_EQ(state.Title.view(), "\x82\xC6\x82\xF1\x82\xDA\x82\xCC\x8E\x55\x95\xE0");  // とんぼの散歩
  EXPECT_EQ(state.Tempo, 100);
  EXPECT_EQ(Describe(s),
            "T100 72:240 74:120 76:120 79:240 76:120 74:120 72:240 76:120 79:120 81:480"
            " 79:240 76:120 72:120 74:360 r:120 77:240 76:120 74:120 71:240 r:240 72:480 r:480");
}

}  // namespace
}  // namespace tonbo
