// The Standard MIDI File writer: file layout, channels per track, delta
// encoding, transposition, tempo and speed, the size limits and the
// player's silent timing track.
#include "core/midi_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/format_table.h"
#include "tests/midi_support.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using midi_support::ParseSmf;
using midi_support::Smf;
using midi_support::SmfEvent;
using test_support::Bytes;

Bytes Write(const ConversionState& st, const Bytes& stream) {
  MelodyStream in;
  in.Assign(stream);
  OutputBuffer out;
  WriteMidi(st, ExportSettings{}, in, out);
  return Bytes(out.view().begin(), out.view().end());
}

// Parses the written file strictly (full status bytes, deltas of at most
// three bytes) and fails the test when it is not well formed.
Smf Parse(const Bytes& file) {
  Smf smf;
  const std::string why = ParseSmf(file, &smf, /*fullStatus=*/true, /*maxDeltaBytes=*/3);
  EXPECT_EQ(why, "");
  return smf;
}

// The events of a track that are notes: {time, status, key, velocity}.
std::vector<std::vector<int>> Notes(const std::vector<SmfEvent>& track) {
  std::vector<std::vector<int>> v;
  for (const auto& e : track)
    if ((e.status & 0xE0) == 0x80) v.push_back({int(e.time), e.status, e.data[0], e.data[1]});
  return v;
}

Bytes StreamOf(std::initializer_list<uint8_t> items, uint16_t tempo = 120) {
  Bytes s = {uint8_t(tempo >> 8), uint8_t(tempo)};
  s.insert(s.end(), items);
  return s;
}

TEST(MidiWriter, EmptyStreamGivesConductorAndOneTrack) {
  ConversionState st;
  const Bytes expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 240,                    // format 1, 2 tracks, division
                                                                             // 240
      'M', 'T', 'r', 'k', 0, 0, 0, 0x13,                                     // conductor
      0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,                        // 4/4
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                              // 500000 us
      0x00, 0xFF, 0x2F, 0x00,                                                // end
      'M', 'T', 'r', 'k', 0, 0, 0, 7, 0x00, 0xC0, 0, 0x00, 0xFF, 0x2F, 0x00  // program, end
  };
  EXPECT_EQ(Write(st, StreamOf({})), expected);
}

TEST(MidiWriter, TitleIsTheFirstTracksName) {
  ConversionState st;
  st.Title.Assign(std::string_view("Abc"));
  st.Program = 5;
  const Smf smf = Parse(Write(st, StreamOf({60, 0, 10, 0xFF, 62, 0, 10})));
  ASSERT_EQ(smf.tracks.size(), 3u);
  const auto& t1 = smf.tracks[1];
  ASSERT_GE(t1.size(), 2u);
  EXPECT_EQ(t1[0].status, 0xC0);
  EXPECT_EQ(t1[0].data, Bytes{5});
  EXPECT_EQ(t1[1].status, 0xFF);
  EXPECT_EQ(t1[1].metaType, 0x03);
  EXPECT_EQ(t1[1].data, (Bytes{'A', 'b', 'c'}));
  for (const auto& e : smf.tracks[2]) EXPECT_NE(e.metaType, 0x03);
  EXPECT_EQ(smf.tracks[2][0].status, 0xC1);
}

TEST(MidiWriter, LongTitlesHaveATwoByteLength) {
  for (std::size_t n : {127u, 128u, 255u}) {
    ConversionState st;
    st.Title.Assign(std::string(n, 't'));
    const Bytes f = Write(st, StreamOf({}));
    const Bytes want = n < 128 ? Bytes{0x00, 0xFF, 0x03, uint8_t(n)}
                               : Bytes{0x00, 0xFF, 0x03, uint8_t(0x80 | n >> 7), uint8_t(n & 0x7F)};
    EXPECT_EQ(Bytes(f.begin() + 52, f.begin() + 52 + long(want.size())), want) << n;
    const Smf smf = Parse(f);
    EXPECT_EQ(smf.tracks[1][1].data.size(), n);
  }
}

TEST(MidiWriter, TrailingTrackEndChangesNothing) {
  ConversionState st;
  const Bytes a = Write(st, StreamOf({60, 0, 240, 0, 0, 240}));
  const Bytes b = Write(st, StreamOf({60, 0, 240, 0, 0, 240, 0xFF}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(Parse(a).tracks.size(), 2u);
}

TEST(MidiWriter, NotesRestsAndControls) {
  ConversionState st;
  st.Velocity = 90;
  // rest 100, note 60 for 240, velocity 70, program 9 (no rest written
  // first), rest 20, control 0xF5 skipped, note 62 for 10, rest 30 at the end.
  const Smf smf = Parse(
      Write(st, StreamOf({0, 0, 100, 60, 0, 240, 0xFB, 70, 0xFC, 9, 0, 0, 20, 0xF5, 1, 62, 0, 10, 0, 0, 30})));
  const auto& t = smf.tracks[1];
  const std::vector<std::vector<int>> notes = {
      {100, 0x90, 60, 90}, {340, 0x80, 60, 0}, {360, 0x90, 62, 70}, {370, 0x80, 62, 0}, {400, 0x80, 0, 0}};
  EXPECT_EQ(Notes(t), notes);
  bool sawChange = false;
  for (const auto& e : t)
    if (e.status == 0xC0 && e.data == Bytes{9}) {
      sawChange = true;
      EXPECT_EQ(e.time, 340u);  // where the note before it ended
    }
  EXPECT_TRUE(sawChange);
}

TEST(MidiWriter, DeltaTimesAreCappedThreeByteQuantities) {
  struct Case {
    std::vector<uint16_t> rests;
    Bytes delta;
  };
  // clang-format off
  const Case cases[] = {
      {{}, {0x00}},
      {{0x7F}, {0x7F}},
      {{0x80}, {0x81, 0x00}},
      {{0x3FFF}, {0xFF, 0x7F}},
      {{0x4000}, {0x81, 0x80, 0x00}},
      {{40000, 40000}, {0x84, 0xF1, 0x00}},  // 80000
      {std::vector<uint16_t>(33, 65535),
       {0xFF, 0xFF, 0x7F}},  // above 0x1FFFFF: capped
  };
  // clang-format on
  for (const auto& c : cases) {
    ConversionState st;
    Bytes s = StreamOf({});
    for (uint16_t r : c.rests) s.insert(s.end(), {0, uint8_t(r >> 8), uint8_t(r)});
    s.insert(s.end(), {60, 0, 1});
    const Bytes f = Write(st, s);
    // Music track: header 8, program change 3, then the delta.
    const Bytes got(f.begin() + 41 + 11, f.begin() + 41 + 11 + long(c.delta.size()) + 1);
    Bytes want = c.delta;
    want.push_back(0x90);
    EXPECT_EQ(got, want) << c.rests.size() << " rests";
    Parse(f);
  }
}

TEST(MidiWriter, TranspositionIsClamped) {
  struct Case {
    int transpose;
    uint8_t pitch;
    int written;
  };
  const Case cases[] = {
      {24, 110, 127}, {-12, 10, 2}, {0, 0x90, 127}, {5, 60, 65}, {0, 1, 2}, {-3, 0xEF, 124},
  };
  for (const auto& c : cases) {
    ConversionState st;
    st.Transpose = c.transpose;
    const Smf smf = Parse(Write(st, StreamOf({c.pitch, 0, 10})));
    const auto notes = Notes(smf.tracks[1]);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0][2], c.written) << c.transpose << " on " << int(c.pitch);
    EXPECT_EQ(notes[1][2], c.written);
  }
}

TEST(MidiWriter, TempoAndSpeed) {
  struct Case {
    uint16_t tempo;
    int speed;
    uint32_t micros;
  };
  const Case cases[] = {
      {120, 16, 500000},  {120, 32, 250000}, {120, 8, 1000000}, {120, 0, 500000},
      {120, 256, 500000}, {150, 16, 400000}, {4, 16, 15000000}, {3, 16, 0xFFFFFF},  // 20000000 does not fit 24 bits
      {120, 1, 8000000},  {10, 1, 0xFFFFFF}, {0, 16, 500000},                       // tempo 0 plays at 120
      {0, 32, 250000},    {65535, 16, 915},
  };
  for (const auto& c : cases) {
    ConversionState st;
    st.Speed = c.speed;
    const Bytes f = Write(st, StreamOf({}, c.tempo));
    const uint32_t us = uint32_t(f[14 + 8 + 8 + 4]) << 16 | uint32_t(f[14 + 8 + 8 + 5]) << 8 | f[14 + 8 + 8 + 6];
    EXPECT_EQ(us, c.micros) << "tempo " << c.tempo << " speed " << c.speed;
  }
}

TEST(MidiWriter, DivisionIsQuarterTicks) {
  ConversionState st;
  st.QuarterTicks = 480;
  EXPECT_EQ(Parse(Write(st, StreamOf({}))).division, 480);
}

// Channels of the music tracks for `streamTracks` stream tracks with the
// state's TrackCount; and the header's count.
TEST(MidiWriter, ChannelsPerTrack) {
  struct Case {
    int streamTracks;
    int trackCount;
    std::vector<int> channels;
  };
  const std::vector<int> skip9 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
  const std::vector<int> all16 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::vector<int> skip9Stay15 = skip9;
  skip9Stay15.push_back(15);
  const Case cases[] = {
      {1, 1, {0}},
      {3, 3, {0, 1, 2}},
      {9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
      {15, 15, skip9},
      {16, 16, all16},
      {17, 17, all16},  // a 17th stream track is not written
      {16, 15, skip9Stay15},
  };
  for (const auto& c : cases) {
    ConversionState st;
    st.TrackCount = c.trackCount;
    Bytes s = StreamOf({});
    for (int i = 0; i < c.streamTracks; ++i) {
      if (i) s.push_back(0xFF);
      s.insert(s.end(), {uint8_t(60 + i), 0, 10});
    }
    const Smf smf = Parse(Write(st, s));
    ASSERT_EQ(smf.trackCount, 1 + int(c.channels.size())) << c.streamTracks;
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
      const auto& t = smf.tracks[i + 1];
      EXPECT_EQ(t[0].status, 0xC0 | c.channels[i]) << "track " << i + 1;
      const auto notes = Notes(t);
      ASSERT_EQ(notes.size(), 2u);
      EXPECT_EQ(notes[0][1], 0x90 | c.channels[i]);
      EXPECT_EQ(notes[0][2], int(60 + i));
    }
  }
}

TEST(MidiWriter, VelocityStartsAgainInEachTrack) {
  ConversionState st;
  st.Velocity = 64;
  const Smf smf = Parse(Write(st, StreamOf({0xFB, 20, 60, 0, 10, 0xFF, 62, 0, 10})));
  EXPECT_EQ(Notes(smf.tracks[1])[0][3], 20);
  EXPECT_EQ(Notes(smf.tracks[2])[0][3], 64);
}

TEST(MidiWriter, ValuesOutsideMidiDataRangeAreClamped) {
  ConversionState st;
  st.Velocity = 300;
  st.Program = 200;
  const Smf smf = Parse(Write(st, StreamOf({60, 0, 10, 0xFC, 0x90, 0xFB, 0xFF, 61, 0, 10})));
  const auto& t = smf.tracks[1];
  EXPECT_EQ(t[0].data, Bytes{127});
  const auto notes = Notes(t);
  EXPECT_EQ(notes[0][3], 127);
  EXPECT_EQ(notes[2][3], 127);
}

// The silent timing track: sixteenth-note pairs as long as track 1's notes.
TEST(MidiWriter, SilentTrack) {
  struct Case {
    int silent;
    int quarterTicks;
    Bytes stream;
    int musicTracks;
    int pairs;  // -1: no silent track
    int step;
  };
  const Case cases[] = {
      // Two quarter notes and a quarter rest: N = 480, step 60, seven pairs.
      {1, 240, StreamOf({60, 0, 240, 0, 0, 240, 62, 0, 240}), 1, 7, 60},
      {0, 240, StreamOf({60, 0, 240, 0, 0, 240, 62, 0, 240}), 1, -1, 0},
      {2, 240, StreamOf({60, 0, 240}), 1, -1, 0},
      // Only track 1's notes count.
      {1, 240, StreamOf({60, 0, 120, 0xFF, 62, 0x10, 0}), 2, 1, 60},
      {1, 480, StreamOf({60, 0, 240}), 1, 1, 120},
      {1, 240, StreamOf({}), 1, 0, 0},
      // A quarter of fewer than four ticks has no sixteenth: no pairs.
      {1, 3, StreamOf({60, 0, 240}), 1, 0, 0},
  };
  for (const auto& c : cases) {
    ConversionState st;
    st.SilentTrack = c.silent;
    st.QuarterTicks = c.quarterTicks;
    const Smf smf = Parse(Write(st, c.stream));
    EXPECT_EQ(int(smf.tracks.size()), 1 + c.musicTracks + (c.pairs >= 0 ? 1 : 0));
    if (c.pairs < 0) continue;
    const auto& t = smf.tracks.back();
    const auto notes = Notes(t);
    ASSERT_EQ(int(notes.size()), 2 * c.pairs);
    for (int i = 0; i < c.pairs; ++i) {
      EXPECT_EQ(notes[2 * i], (std::vector<int>{i * c.step, 0x90, 0, 0}));
      EXPECT_EQ(notes[2 * i + 1], (std::vector<int>{(i + 1) * c.step, 0x80, 0, 0}));
    }
  }
}

// k short notes in track 1 (8 bytes each in the file), then a second track.
Bytes ManyNotes(int k, bool secondTrack) {
  Bytes s = StreamOf({});
  for (int i = 0; i < k; ++i) s.insert(s.end(), {60, 0, 10});
  if (secondTrack) s.insert(s.end(), {0xFF, 62, 0, 10});
  return s;
}

TEST(MidiWriter, SizeLimits) {
  struct Case {
    int notes;
    bool silent;
    int musicTracks;
    int notesWritten;
    bool silentTrack;
  };
  // Header and conductor take 41 bytes, a track start 11, a note 8, the end 4.
  const Case cases[] = {
      {16372, false, 2, 16372, false},  // first track ends at 131032: the next begins
      {16373, false, 1, 16373, false},  // ends at 131040, past 131035: no further track
      {16374, false, 1, 16374, false},  // the walk reaches the 0xFF at 131044
      {16376, false, 1, 16375, false},  // past 131047 after note 16375: the walk ends
      {16373, true, 1, 16373, true},    // 131040 < 131047: the silent track still comes
      {16374, true, 1, 16374, false},   // 131048: no silent track
  };
  for (const auto& c : cases) {
    ConversionState st;
    st.SilentTrack = c.silent ? 1 : 0;
    const Bytes f = Write(st, ManyNotes(c.notes, true));
    EXPECT_LE(f.size(), kBufferCapacity);
    const Smf smf = Parse(f);
    ASSERT_EQ(int(smf.tracks.size()), 1 + c.musicTracks + (c.silentTrack ? 1 : 0)) << c.notes;
    EXPECT_EQ(int(Notes(smf.tracks[1]).size()), 2 * c.notesWritten) << c.notes;
  }
}

TEST(MidiWriter, ARunOfProgramChangesStaysWithinTheBuffer) {
  ConversionState st;
  Bytes s = StreamOf({});
  while (s.size() + 2 <= kBufferCapacity) s.insert(s.end(), {0xFC, 1});
  const Bytes f = Write(st, s);
  EXPECT_LE(f.size(), kBufferCapacity);
  EXPECT_GT(f.size(), 0x1FFE7u);
  EXPECT_EQ(Parse(f).tracks.size(), 2u);
}

TEST(MidiWriter, IsTheMidRowsWriter) {
  const FormatInfo* f = FormatByExtension(".mid");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->writer, &WriteMidi);
  EXPECT_TRUE(f->Writes());
}

}  // namespace
}  // namespace tonbo
