// The WAM reader: header, title, tempo code and the two 64-byte arrays.
#include "formats/wam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;

// Both values are packed in nibbles: note has the name in its high half and the accidental in its
// low half, octaveLength the octave and the length code. {0x20, 0x14} reads as pitch 72 for 240
// ticks.
struct Piece {
  int note, octaveLength;
};

// A WAM file: header, title of `chars` characters, tempo code, the note and
// octave/length arrays and the three sums.
Bytes Wam(const std::string& title, int chars, int tempo, const std::vector<Piece>& pieces) {
  // The explicit count of 16 keeps the two zero bytes, which a plain C string would lose. The
  // length goes in low byte first (300 becomes 0x2C, 0x01) and is separate from title because it
  // counts characters, not bytes.
  const std::string head = std::string("AsMeloDataFile\0\0", 16) + char(chars) + char(chars >> 8) + title + char(tempo);
  Bytes f(head.begin(), head.end());
  // Unused places stay zero, and a zero note byte ends the melody, so a short list needs no
  // terminator.
  Bytes notes(64, 0), lengths(64, 0);
  for (std::size_t i = 0; i < pieces.size() && i < 64; ++i) {
    notes[i] = uint8_t(pieces[i].note);
    lengths[i] = uint8_t(pieces[i].octaveLength);
  }
  f.insert(f.end(), notes.begin(), notes.end());
  f.insert(f.end(), lengths.begin(), lengths.end());
  uint8_t a = 0, b = 0;
  for (int i = 0; i < 64; ++i) a = uint8_t(a + notes[std::size_t(i)]), b = uint8_t(b + lengths[std::size_t(i)]);
  f.push_back(a);
  f.push_back(b);
  f.push_back(uint8_t(a + b));
  return f;
}

std::vector<Sound> Read(ConversionState& st, const Bytes& file) {
  MelodyStream s;
  ReadWam(st, file, s);
  return OneTrackSounds(s);
}

TEST(ReadWam, AnUntitledQuarterNote) {
  const Bytes file = Wam("", 0, 6, {{0x20, 0x14}});
  // 16 header bytes, 2 for the title length, 1 tempo code, 128 for the arrays and 3 sums make 150.
  // With no title the tempo code lands at offset 18.
  ASSERT_EQ(file.size(), 150u);
  ASSERT_EQ(file[18], 6);
  ConversionState st;
  MelodyStream s;
  ReadWam(st, file, s);
  const Bytes expected{0x00, 126, 72, 0x00, 0xF0};
  EXPECT_EQ(Bytes(s.view().begin(), s.view().end()), expected);
  EXPECT_EQ(st.Tempo, 126);
  EXPECT_EQ(st.NoteCount[0], 1);
  EXPECT_EQ(st.MinPitch[0], 72);
  EXPECT_EQ(st.MaxPitch[0], 72);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.TrackOffset[0], 2);
  EXPECT_TRUE(st.Title.empty());
}

TEST(ReadWam, NotesOctavesLengthsAndAccidentals) {
  struct Case {
    Piece piece;
    Sound sound;
  };
  // Pitch is 60 plus 12 per octave plus the step of the name, then one up for low nibble 1 or one
  // down for 2. So 0x21 in octave 2 gives 60 + 24 + 1 = 85, and octave 15 gives 240, which is
  // clamped.
  const Case cases[] = {
      {{0x21, 0x28}, {85, 960}},  // C sharp
      {{0x22, 0x28}, {83, 960}},  // C flat
      {{0x23, 0x14}, {72, 240}},  // other low nibbles are natural
      {{0x30, 0x12}, {74, 120}},  {{0x40, 0x13}, {76, 180}},  {{0x50, 0x15}, {77, 360}},
      {{0x60, 0x16}, {79, 480}},  {{0x70, 0x17}, {81, 720}},  {{0x80, 0x11}, {83, 60}},
      {{0x20, 0x19}, {72, 80}},   {{0x20, 0x1A}, {72, 160}},  {{0x20, 0x10}, {72, 30}},
      {{0x20, 0x1F}, {72, 30}},   {{0x20, 0x44}, {108, 240}}, {{0x90, 0x14}, {72, 240}},  // an unknown name reads as C
      {{0x01, 0x14}, {73, 240}},   // name 0 reads as C, low nibble 1 still sharp
      {{0x20, 0x04}, {60, 240}},   // octave 0
      {{0x20, 0xF4}, {127, 240}},  // clamped
      {{0x10, 0x35}, {0, 360}},    // a rest of its length, whatever its octave
      {{0x1F, 0x14}, {0, 240}},
  };
  for (const Case& c : cases) {
    ConversionState st;
    const std::vector<Sound> expected{c.sound};
    EXPECT_EQ(Read(st, Wam("", 0, 4, {c.piece})), expected) << std::hex << c.piece.note << " " << c.piece.octaveLength;
  }
}

TEST(ReadWam, TitleLengthCountsCharacters) {
  struct Case {
    std::string title;
    int chars;
    std::string read;
  };
  // The trail byte 0x40 is an ordinary ASCII character by itself, so the lead byte 0xE0 must
  // decide that the two are one character. The last case has to skip 300 bytes although 255 are
  // kept, or an 'x' would be taken as the tempo code.
  const Case cases[] = {
      {"\x82\xa0\x82\xa2", 2, "\x82\xa0\x82\xa2"},  // two double-byte characters
      {"a\xe0\x40z", 3, "a\xe0\x40z"},
      {"abc", 3, "abc"},
      {"", 0, ""},
      {std::string(300, 'x'), 300, std::string(255, 'x')},  // at most 255 bytes are kept
  };
  for (const Case& c : cases) {
    ConversionState st;
    const std::vector<Sound> expected{{72, 240}};
    EXPECT_EQ(Read(st, Wam(c.title, c.chars, 8, {{0x20, 0x14}})), expected) << c.chars;
    EXPECT_EQ(st.Title.view(), c.read);
    EXPECT_EQ(st.Tempo, 150);  // the tempo code follows the title
  }
}

TEST(ReadWam, TheTitleLengthBytesAreSigned) {
  // 0x80 is -128: no title, and the byte at 18 is the tempo code.
  Bytes file = Wam("", 0, 2, {{0x20, 0x14}});
  // This is the low byte of the title length. Read as unsigned 128 it would move the tempo code to
  // offset 18 + 128 = 146, the last octave/length byte, which is zero here.
  file[16] = 0x80;
  ConversionState st;
  const std::vector<Sound> expected{{72, 240}};
  EXPECT_EQ(Read(st, file), expected);
  EXPECT_TRUE(st.Title.empty());
  EXPECT_EQ(st.Tempo, 84);
}

TEST(ReadWam, ReadingStopsAfter64PiecesRestsIncluded) {
  std::vector<Piece> pieces(63, Piece{0x10, 0x11});
  pieces.push_back({0x20, 0x14});
  ConversionState st;
  // The octave/length array after the notes is not read as notes.
  const std::vector<Sound> expected{{0, 63 * 60}, {72, 240}};
  EXPECT_EQ(Read(st, Wam("", 0, 4, pieces)), expected);
  EXPECT_EQ(st.NoteCount[0], 64);
  EXPECT_EQ(st.LeadingRest, 63 * 60);

  ConversionState full;
  // With 64 notes no zero byte ends the melody, so the count alone must stop it. The next byte is
  // the octave/length byte 0x28, which would read as a C.
  EXPECT_EQ(Read(full, Wam("", 0, 4, std::vector<Piece>(64, Piece{0x50, 0x28}))).size(), 64u);
  EXPECT_EQ(full.NoteCount[0], 64);
}

TEST(ReadWam, ANoteByteOfZeroEndsTheMelody) {
  ConversionState st;
  const std::vector<Sound> expected{{72, 240}};
  EXPECT_EQ(Read(st, Wam("", 0, 4, {{0x20, 0x14}, {0x00, 0x14}, {0x30, 0x14}})), expected);
  EXPECT_EQ(st.NoteCount[0], 1);
}

TEST(ReadWam, WithoutTheHeaderTheStreamIsEmpty) {
  ConversionState st;
  MelodyStream s;
  ReadWam(st, Bytes{0x20, 0x14, 0x30, 0x14, 0x00, 0x78}, s);
  EXPECT_EQ(s.length(), 2u);
  EXPECT_EQ(s.Tempo(), 120);
  EXPECT_EQ(st.NoteCount[0], 0);
  // The stream still holds the tempo word from the call before; a length of 2 shows that reading
  // starts it anew and does not append.
  ReadWam(st, Bytes{}, s);
  EXPECT_EQ(s.length(), 2u);
}

TEST(ReadWam, BytesBeforeTheHeaderAreSkipped) {
  // The stray 'A', 's' matches the start of the header, so the search has to go on after a failed
  // partial match.
  Bytes file{0x20, 0x21, 0x00, 'A', 's'};
  const Bytes wam = Wam("t", 1, 0, {{0x20, 0x14}, {0x10, 0x12}});
  file.insert(file.end(), wam.begin(), wam.end());
  ConversionState st;
  const std::vector<Sound> expected{{72, 240}, {0, 120}};
  EXPECT_EQ(Read(st, file), expected);
  EXPECT_EQ(st.Tempo, 60);
  EXPECT_EQ(st.Title.view(), "t");
}

TEST(ReadWam, AFileCutShortEndsWhereItsArraysEnd) {
  Bytes file = Wam("", 0, 4, {{0x20, 0x14}, {0x30, 0x14}});
  // The notes start at offset 19 and the octave/length bytes at 83, so 40 bytes hold both notes
  // but neither length. A piece without its length is not counted.
  file.resize(40);  // the octave/length bytes are missing
  ConversionState st;
  EXPECT_TRUE(Read(st, file).empty());
  EXPECT_EQ(st.NoteCount[0], 0);
}

TEST(ReadWam, AnUnknownTempoCodeReadsNoNotes) {
  ConversionState st;
  EXPECT_TRUE(Read(st, Wam("", 0, 10, {{0x20, 0x14}})).empty());
  EXPECT_EQ(st.Tempo, 120);
}

TEST(ReadWam, DetailSettingsCutNotesIntoRests) {
  const Bytes file = Wam("", 0, 4, {{0x20, 0x14}, {0x30, 0x11}, {0x40, 0x14}, {0x10, 0x12}, {0x50, 0x14}});
  struct Case {
    int shortCut, lowCut;
    std::vector<Sound> sounds;
    int lo, hi;
  };
  // Both limits are inclusive: 60 cuts the 60-tick note, and 74 cuts pitch 74 as well as 72. Those
  // two then join into one rest of 240 + 60 = 300 ticks and leave the pitch range, which starts at
  // 76.
  const Case cases[] = {
      {0, 0, {{72, 240}, {74, 60}, {76, 240}, {0, 120}, {77, 240}}, 72, 77},
      {60, 0, {{72, 240}, {0, 60}, {76, 240}, {0, 120}, {77, 240}}, 72, 77},
      {0, 74, {{0, 300}, {76, 240}, {0, 120}, {77, 240}}, 76, 77},
      {0, -1, {{72, 240}, {74, 60}, {76, 240}, {0, 120}, {77, 240}}, 72, 77},  // rests stay rests
  };
  for (const Case& c : cases) {
    ConversionState st;
    st.ShortNoteCut = c.shortCut;
    st.LowNoteCut = c.lowCut;
    EXPECT_EQ(Read(st, file), c.sounds) << c.shortCut << " " << c.lowCut;
    EXPECT_EQ(st.MinPitch[0], c.lo);
    EXPECT_EQ(st.MaxPitch[0], c.hi);
    EXPECT_EQ(st.NoteCount[0], 5);
  }
}

}  // namespace
}  // namespace tonbo
