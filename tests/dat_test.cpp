// The X-PmailDX/X-BANDAI reader, and how the converter tells its base64
// text from the bytes themselves.
#include "formats/dat.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/converter.h"
#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;

// Returns the sounds and drops the stream. The state comes from the caller, who can set cuts
// before the reading and look at tempo and counts afterwards.
std::vector<Sound> Read(ConversionState& st, const Bytes& in) {
  MelodyStream s;
  ReadDat(st, in, s);
  return OneTrackSounds(s);
}

TEST(ReadDat, ThreeQuarterNotes) {
  ConversionState st;
  MelodyStream s;
  ReadDat(st, Bytes{0x04, 0x84, 0x01, 0x03, 0x45}, s);
  // The stream opens with the tempo in two bytes, which is why the first track starts at offset 2.
  // Each note then takes three: the pitch and a 16-bit duration. 0x45 is 0x05, pitch 67, raised by
  // its 0x40 bit to 68.
  const Bytes expected{0x00, 120, 60, 0, 240, 64, 0, 240, 68, 0, 240};
  EXPECT_EQ(Bytes(s.view().begin(), s.view().end()), expected);
  EXPECT_EQ(st.Tempo, 120);
  EXPECT_EQ(st.NoteCount[0], 3);
  EXPECT_EQ(st.MinPitch[0], 60);
  EXPECT_EQ(st.MaxPitch[0], 68);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.TrackOffset[0], 2);
}

TEST(ReadDat, TempoCodes) {
  // Only 0 to 5 are tempo codes, and everything else means 120. 0x41 shows that the whole byte
  // counts: its low bits alone would give the 70 of code 1.
  for (auto [code, tempo] :
       {std::pair{0, 60}, {1, 70}, {2, 80}, {3, 100}, {4, 120}, {5, 160}, {6, 120}, {0x41, 120}, {0xFF, 120}}) {
    ConversionState st;
    MelodyStream s;
    ReadDat(st, Bytes{uint8_t(code), 0x01}, s);
    EXPECT_EQ(st.Tempo, tempo) << code;
    EXPECT_EQ(s.Tempo(), tempo) << code;
    EXPECT_EQ(OneTrackSounds(s).size(), 1u) << code;  // the walk starts after the code, whatever it is
  }
  ConversionState st;
  MelodyStream s;
  ReadDat(st, Bytes{}, s);
  EXPECT_EQ(s.Tempo(), 120);
  EXPECT_EQ(s.length(), 2u);
}

TEST(ReadDat, LengthBytes) {
  struct Case {
    int byte;
    uint32_t ticks;
  };
  // The 0x40 bit in 0xC2 and 0xC4 divides by three: 480 becomes 160 and 240 becomes 80. Values
  // with no length of their own give 120, and that includes 0xC0, although 0x80 is a valid 960.
  const Case cases[] = {
      {0x80, 960}, {0x81, 720}, {0x82, 480}, {0x83, 360}, {0x84, 240}, {0x85, 180}, {0x86, 120},
      {0x88, 60},  {0xC2, 160}, {0xC4, 80},  {0x87, 120}, {0x8F, 120}, {0xC0, 120}, {0xCF, 120},
  };
  for (const Case& c : cases) {
    ConversionState st;
    // A length byte after a quarter sets the length of the note that follows.
    const std::vector<Sound> expected{{60, c.ticks}};
    // Starting from a quarter tells a reset to 120 apart from a byte that is ignored, which would
    // leave 240.
    EXPECT_EQ(Read(st, Bytes{0x04, 0x84, uint8_t(c.byte), 0x01}), expected) << std::hex << c.byte;
  }
}

TEST(ReadDat, TheLengthBeforeAnyLengthByteIsAnEighth) {
  ConversionState st;
  const std::vector<Sound> expected{{60, 120}};
  EXPECT_EQ(Read(st, Bytes{0x02, 0x01}), expected);
  EXPECT_EQ(st.Tempo, 80);
}

TEST(ReadDat, OtherHighBytesAreSkipped) {
  ConversionState st;
  const std::vector<Sound> expected{{60, 240}, {62, 240}};
  // These five lie outside 0x80..0x8F and 0xC0..0xCF. They neither sound nor change the length, so
  // the 62 after them is still a quarter.
  EXPECT_EQ(Read(st, Bytes{0x04, 0x84, 0x01, 0x90, 0xBF, 0xD0, 0xFE, 0xA5, 0x02}), expected);
  EXPECT_EQ(st.NoteCount[0], 2);
}

TEST(ReadDat, NotePitches) {
  struct Case {
    int byte, pitch;
  };
  // Seven codes make an octave, and the 0x40 bit adds a semitone. 0x15 is 21, the seventh step two
  // octaves up: 71 + 24 = 95.
  const Case cases[] = {
      {0x01, 60}, {0x02, 62}, {0x03, 64}, {0x04, 65}, {0x05, 67},  {0x06, 69},  {0x07, 71},
      {0x08, 72}, {0x41, 61}, {0x47, 72}, {0x15, 95}, {0x3F, 127}, {0x7F, 127},  // 167 and 168 clamped
  };
  for (const Case& c : cases) {
    ConversionState st;
    const std::vector<Sound> expected{{c.pitch, 120}};
    EXPECT_EQ(Read(st, Bytes{0x04, uint8_t(c.byte)}), expected) << std::hex << c.byte;
  }
}

TEST(ReadDat, RestsMergeIntoOneItemAndSetTheLeadingRest) {
  ConversionState st;
  const std::vector<Sound> expected{{0, 240}, {60, 240}, {0, 480}, {60, 240}};
  // 0x40 is the raising bit with no note under it and counts as a rest, so it joins the 0x00
  // before it into one item of 480.
  EXPECT_EQ(Read(st, Bytes{0x04, 0x84, 0x00, 0x01, 0x00, 0x40, 0x01}), expected);
  EXPECT_EQ(st.LeadingRest, 240);
  EXPECT_EQ(st.NoteCount[0], 5);  // rests are counted
}

TEST(ReadDat, AByteOf0xFFEndsTheMelody) {
  ConversionState st;
  // The rest ahead of the 0xFF is still written out, although no note follows to push it into the
  // stream.
  const std::vector<Sound> expected{{60, 120}, {0, 120}};
  EXPECT_EQ(Read(st, Bytes{0x04, 0x01, 0x00, 0xFF, 0x01, 0x02}), expected);
}

TEST(ReadDat, DetailSettingsCutNotesIntoRests) {
  const Bytes in{0x04, 0x84, 0x01, 0x88, 0x03, 0x84, 0x00, 0x05};
  struct Case {
    int shortCut, lowCut;
    std::vector<Sound> sounds;
  };
  // Both limits are inclusive: a cut of 60 removes the 60-tick note, and one of 64 removes pitch
  // 64 itself. A cut note joins the neighbouring rest, so 60 + 240 gives 300, and with the first
  // quarter cut as well 240 + 60 + 240 gives 540.
  const Case cases[] = {
      {0, 0, {{60, 240}, {64, 60}, {0, 240}, {67, 240}}},
      {60, 0, {{60, 240}, {0, 300}, {67, 240}}},
      {0, 64, {{0, 540}, {67, 240}}},
      {0, -5, {{60, 240}, {64, 60}, {0, 240}, {67, 240}}},  // rests stay rests
  };
  for (const Case& c : cases) {
    ConversionState st;
    st.ShortNoteCut = c.shortCut;
    st.LowNoteCut = c.lowCut;
    EXPECT_EQ(Read(st, in), c.sounds) << c.shortCut << " " << c.lowCut;
  }
}

TEST(ReadDat, StopsWhenTheStreamIsFull) {
  Bytes in(50001, 0x08);
  in[0] = 0x04;
  ConversionState st;
  MelodyStream s;
  ReadDat(st, in, s);
  // Reading stops once a note has ended beyond 0x1FFFA.
  EXPECT_EQ(s.length(), 2u + 3 * 43689);
  // After 43688 notes the length is 2 + 131064 = 131066, exactly 0x1FFFA and not beyond it, so one
  // more note is taken before reading stops.
  EXPECT_EQ(st.NoteCount[0], 43689);
}

// --- Recognition by the converter ----------------------------------------

TEST(DatRecognition, Base64TextIsDecodedFirst) {
  TempDir dir;
  const std::vector<Sound> three{{60, 240}, {64, 240}, {68, 240}};
  struct Case {
    std::string content;
    std::vector<Sound> sounds;
    int tempo;
  };
  // A tempo code of 0 to 5 has 0 or 1 in its top six bits, so its base64 text begins with "A" or
  // "B". "AIAB" decodes to 00 80 01: tempo 60, a whole length and the note 60.
  const Case cases[] = {
      {std::string("\x04\x84\x01\x03\x45", 5), three, 120},  // the bytes themselves
      {"BIQBA0U=", three, 120},                              // the same as base64
      {"BIQB\r\nA0U", three, 120},                           // line breaks and no "=" are fine
      {"AgE=", {{60, 120}}, 80},
      {"AIAB", {{60, 960}}, 60},
      {"Ca", {{116, 120}}, 120},  // 'C' starts no base64: read raw, "a" is k = 33 raised
  };
  for (const Case& c : cases) {
    for (Program prog : {Program::Editor, Program::Player}) {
      // A new converter for each round, as one used before would hand back its earlier input
      // instead of reading the file just written.
      Converter conv(prog);
      const std::string p = dir.WriteText("melody.dat", c.content);
      const int type = conv.SourceTypeFromPath(p);
      ASSERT_EQ(type, prog == Program::Editor ? 11 : 10);
      ASSERT_TRUE(prog == Program::Editor ? conv.ConvertMelody(p, std::nullopt, type, 20)
                                          : conv.ConvertForPlayer(p, std::nullopt, type, 5));
      // The stream holds the pitches as read, before the editor's octave fitting, so one list of
      // sounds serves both programs.
      EXPECT_EQ(OneTrackSounds(conv.stream()), c.sounds) << c.content;
      EXPECT_EQ(conv.state.Tempo, c.tempo) << c.content;
    }
  }
}

}  // namespace
}  // namespace tonbo
