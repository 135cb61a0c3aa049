// The MIDI event and tempo-map reader: where a file begins, its tracks,
// events and tempo map, its length, and that it reads variable-length
// quantities and finds the header as the melody-stream reader does.
#include <gtest/gtest.h>

#include <cstring>

#include "core/midi_reader.h"
#include "core/smf_reader.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint8_t> Riff(const std::vector<uint8_t>& smf) {
  std::vector<uint8_t> r = {'R', 'I', 'F', 'F', 0,   0, 0, 0, 'R', 'M', 'I',
                            'D', 'L', 'I', 'S', 'T', 2, 0, 0, 0,   'x', 'y'};
  const uint32_t n = uint32_t(smf.size());
  r.insert(r.end(), {'d', 'a', 't', 'a', uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  return Joined(r, smf);
}

TEST(SmfReader, FindsTheFileWhereTheMelodyStreamReaderDoes) {
  const std::vector<uint8_t> melody = Smf(0, 480, {Track().Tempo(0, 250000).Note(0, 60, 480).Note(0, 62, 480).End(0)});
  // The track count says 0 and the chunk before the track is not one: the
  // track is still the "MTrk" after the header.
  std::vector<uint8_t> noCount = melody;
  noCount[11] = 0;
  std::vector<uint8_t> junkChunk(melody.begin(), melody.begin() + 14);
  junkChunk = Joined(Joined(junkChunk, Bytes({0x00, 0xF0, 'M', 'T', 0, 0})), {melody.begin() + 14, melody.end()});
  std::vector<uint8_t> longHeader = melody;
  longHeader[7] = 0xFF;  // a header length past the end
  const struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"plain", melody},
      {"bytes before MThd", Joined(Bytes({0x04, 0x84, 0x0A, 0, 0, 0, 0, 0}), melody)},
      {"an 'M' before MThd", Joined(Bytes({'M', 'T', 'h', 0, 'M'}), melody)},
      {"RIFF", Riff(melody)},
      {"no track count", noCount},
      {"bytes between header and track", junkChunk},
      {"a header length past the end", longHeader},
  };
  for (const Case& c : cases) {
    SmfFile smf;
    ASSERT_EQ(ReadSmf(c.file, smf), "") << c.what;
    EXPECT_EQ(smf.tracks, 1) << c.what;
    EXPECT_EQ(smf.notes, 2) << c.what;
    EXPECT_DOUBLE_EQ(smf.LengthSeconds(), 0.5) << c.what;
    // The melody-stream reader hears the same two notes.
    ConversionState state;
    MelodyStream stream;
    ReadMidi(state, c.file, stream);
    EXPECT_EQ(state.TrackCount, 1) << c.what;
    EXPECT_EQ(stream.length(), 2u + 6u) << c.what;
  }
}

TEST(SmfReader, SaysWhyBytesAreNoMidiFile) {
  const std::vector<uint8_t> noTrack = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
  const struct Case {
    std::vector<uint8_t> file;
    const char* why;
  } cases[] = {
      {{}, "the file is empty"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a Standard MIDI File"},
      {{'x', 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, "the MIDI file header is cut short"},
      {Smf(0, uint16_t(0xE800), {Track().End(0)}), "the MIDI file has no valid time division"},
      {noTrack, "the MIDI file holds no track"},
      {Joined(noTrack, {'X', 'T', 'r', 'k', 0, 0, 0, 1, 0}), "the MIDI file holds no track"},
  };
  for (const Case& c : cases) {
    SmfFile smf;
    EXPECT_EQ(ReadSmf(c.file, smf), c.why);
  }
}

TEST(SmfReader, ReadsLongDeltasAsTheMelodyStreamReaderDoes) {
  // A delta of five bytes: the value is its low 32 bits, 0x10000001 - as
  // the melody-stream reader takes it, not four bytes and a stray fifth.
  std::vector<uint8_t> file = Smf(0, 96, {Track().Event(0, {0x90, 60, 100})});
  const std::vector<uint8_t> tail = {0x81, 0x80, 0x80, 0x80, 0x01, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  file = Joined(file, tail);
  const uint32_t length = uint32_t(file.size() - 22);
  file[18] = uint8_t(length >> 24), file[19] = uint8_t(length >> 16), file[20] = uint8_t(length >> 8);
  file[21] = uint8_t(length);
  SmfFile smf;
  ASSERT_EQ(ReadSmf(file, smf), "");
  ASSERT_EQ(smf.events.size(), 2u);
  EXPECT_EQ(smf.events[1].tick, 0x10000001u);
  EXPECT_EQ(smf.events[1].status, 0x80);
  ByteReader r(tail);
  EXPECT_EQ(ReadVlq(r), 0x10000001u);

  ConversionState state;
  MelodyStream stream;
  ReadMidi(state, file, stream);
  // One note of 0x10000001 ticks, in items of at most 65535.
  uint64_t ticks = 0;
  for (std::size_t i = 2; i + 2 < stream.length(); i += 3) ticks += stream.At(i + 1) << 8 | stream.At(i + 2);
  EXPECT_EQ(ticks, 0x10000001u);
}

TEST(SmfReader, KeepsTheTempoMapOfEveryTrack) {
  const std::vector<uint8_t> file = Smf(
      1, 480,
      {Track().Tempo(0, 500000).Tempo(960, 1000000).End(0),
       Track().Note(0, 60, 960).Note(0, 62, 960).Event(0, {0xFF, 0x06, 1, 'x'}).End(480)});
  SmfFile smf;
  ASSERT_EQ(ReadSmf(file, smf), "");
  ASSERT_EQ(smf.tempos.size(), 2u);
  EXPECT_EQ(smf.tempos[1].tick, 960u);
  EXPECT_EQ(smf.tempos[1].microsPerQuarter, 1000000u);
  EXPECT_EQ(smf.endTick, 2400u);
  // 960 ticks at 0.5 s a quarter, then 1440 at 1 s.
  EXPECT_DOUBLE_EQ(smf.LengthSeconds(), 1.0 + 3.0);
  EXPECT_EQ(smf.notes, 2);
  // The marker's text is named in the file's bytes.
  const auto marker = std::find_if(smf.events.begin(), smf.events.end(),
                                   [](const SmfEvent& e) { return e.status == 0xFF && e.type == 0x06; });
  ASSERT_NE(marker, smf.events.end());
  EXPECT_EQ(smf.Data(*marker).size(), 1u);
  EXPECT_EQ(smf.Data(*marker)[0], 'x');
  // Events in time order, earlier tracks first at one tick.
  for (std::size_t i = 1; i < smf.events.size(); ++i) {
    const SmfEvent &a = smf.events[i - 1], &b = smf.events[i];
    EXPECT_TRUE(a.tick < b.tick || (a.tick == b.tick && a.track <= b.track));
  }
}

}  // namespace
}  // namespace tonbo
