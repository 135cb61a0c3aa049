// Standard MIDI Files made ready for playing: lengths from the tempo map,
// event times, damaged files.
#include <gtest/gtest.h>

#include "platform/midi_song.h"
#include "tests/platform_fixtures.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

// A parse error is recorded with EXPECT, not ASSERT, so the test goes on with whatever the song
// holds. Callers therefore check the event count with ASSERT before they index into the events.
MidiSong Parse(const std::vector<uint8_t>& bytes, int rate = 48000) {
  MidiSong song;
  const std::string error = ParseMidiSong(bytes, rate, song);
  EXPECT_EQ(error, "");
  return song;
}

// Each length is ticks / division * microseconds a quarter, summed over the stretches between
// tempo changes. With the change in a later track, 960 ticks at the default 500000 give 1000 ms,
// and the 960 left at 1000000 give 2000 ms. In the time code case the high byte 0xE7 is -25 as a
// signed byte: 25 * 40 = 1000 ticks a second, so 2500 ticks last 2500 ms whatever the tempo event
// says.
TEST(MidiSong, LengthFollowsTheTempoMap) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int64_t ms;
  };
  // clang-format off
  const Case cases[] = {
      {"no tempo event: 120 beats a minute",
       Smf(0, 480, {Track().Note(0, 60, 480).End(480)}), 1000},
      {"four quarters at 120",
       Smf(0, 480, {Track().Tempo(0, 500000).Note(0, 60, 1920).End(0)}), 2000},
      {"a tempo change half way: 1000 ms at 120, then 960 ticks at 240",
       Smf(0, 480, {Track().Tempo(0, 500000).Note(0, 60, 960).Tempo(0, 250000).Note(0, 62, 960).End(0)}), 1500},
      {"slower: 100 beats a minute, 600 ms a quarter",
       Smf(0, 96, {Track().Tempo(0, 600000).Note(0, 60, 96 * 3).End(96)}), 2400},
      {"tempo in the first track of a format 1 file times the second",
       Smf(1, 480, {Track().Tempo(0, 1000000).End(0), Track().Note(480, 60, 480).End(0)}), 2000},
      {"the longest track gives the length",
       Smf(1, 480, {Track().Tempo(0, 500000).End(4800), Track().Note(0, 60, 480).End(0)}), 5000},
      {"tempo changes in a later track apply to all",
       Smf(1, 480, {Track().Note(0, 60, 1920).End(0), Track().Tempo(960, 1000000).End(0)}), 1000 + 2000},
      {"time code: 25 frames of 40 ticks a second",
       Smf(0, uint16_t(0xE700 | 40), {Track().Tempo(0, 250000).Note(0, 60, 2500).End(0)}), 2500},
      {"a melody without end-of-track ends at its last event",
       Smf(0, 480, {Track().Note(0, 60, 960)}), 1000},
      {"nothing in it", Smf(0, 480, {Track().End(0)}), 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const MidiSong song = Parse(c.file);
    EXPECT_EQ(song.lengthMs, c.ms) << c.what;
    // 48 frames a millisecond holds because Parse is called with its default rate of 48000.
    EXPECT_EQ(song.lengthFrames, c.ms * 48) << c.what;
  }
}

TEST(MidiSong, EventsOfAllTracksComeInTimeOrderAtTheirFrames) {
  const MidiSong song = Parse(
      Smf(1, 480,
          {Track().Tempo(0, 500000).Event(0, {0xC0, 80}).Event(480, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).End(0),
           Track().Event(240, {0x91, 64, 90}).Event(0, {0xB1, 7, 100}).Event(480, {0x81, 64, 0}).End(0)}),
      44100);
  struct Expected {
    int64_t frame;
    uint8_t status, data1;
  };
  // A quarter of 480 ticks lasts 500 ms, or 22050 frames at 44100 Hz, so tick 240 falls on frame
  // 11025 and tick 720 on 33075. The two events that share frame 11025 keep their order in the
  // track. Tempo and end-of-track events do not appear in the list.
  const Expected expected[] = {{0, 0xC0, 80},     {11025, 0x91, 64}, {11025, 0xB1, 7},
                               {22050, 0x90, 60}, {33075, 0x81, 64}, {44100, 0x80, 60}};
  // Must stop the test on a mismatch, since the loop indexes `expected` by the song's own count.
  ASSERT_EQ(song.events.size(), std::size(expected));
  for (std::size_t i = 0; i < song.events.size(); ++i) {
    EXPECT_EQ(song.events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(song.events[i].status, expected[i].status) << i;
    EXPECT_EQ(song.events[i].data1, expected[i].data1) << i;
  }
  EXPECT_EQ(song.tracks, 2);
}

TEST(MidiSong, KeepsRunningStatusAndSystemExclusive) {
  // Note on, then two more by running status; a GM reset; a note off by running status.
  const MidiSong song = Parse(Smf(0, 480,
                                  {Track()
                                       .Event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
                                       .Event(0, {0x90, 60, 100})
                                       .Event(10, {62, 100})
                                       .Event(10, {64, 0})
                                       .End(0)}));
  ASSERT_EQ(song.events.size(), 4u);
  EXPECT_EQ(song.events[0].status, 0xF0);
  // The file's length byte is 5 because it counts the closing 0xF7; the event keeps 4. The bytes
  // themselves lie in the song's shared `sysex` buffer, found by offset.
  ASSERT_EQ(song.events[0].sysexLength, 4u);  // without 0xF0 and 0xF7
  EXPECT_EQ(song.sysex[song.events[0].sysexOffset], 0x7E);
  // The file has no status byte here: the parser fills in the 0x90 of the event before.
  EXPECT_EQ(song.events[2].status, 0x90);
  EXPECT_EQ(song.events[2].data1, 62);
  EXPECT_EQ(song.events[3].data1, 64);
  EXPECT_EQ(song.events[3].data2, 0);
}

TEST(MidiSong, ADamagedTrackEndsWhereItCanNoLongerBeRead) {
  std::vector<uint8_t> file = Smf(0, 480, {Track().Note(0, 60, 480).Note(0, 62, 480).End(0)});
  // Cut inside the second note's off event: the first note and the second's
  // start remain; the chunk's length claims more than is there.
  file.resize(file.size() - 5);
  // The five bytes cut are the four of end-of-track and the last data byte of the note off. The
  // broken event's delta adds nothing to the length, which stays at tick 480, or 500 ms.
  const MidiSong song = Parse(file);
  ASSERT_EQ(song.events.size(), 3u);
  EXPECT_EQ(song.lengthMs, 500);
  // Data without any status before it stops the track at once.
  const MidiSong junk = Parse(Smf(0, 480, {Track().Event(0, {0x40, 0x40}).Note(0, 60, 480).End(0)}));
  // The well-formed note after the junk is lost too, yet Parse still expects no error: an
  // unreadable track gives an empty song.
  EXPECT_TRUE(junk.events.empty());
}

TEST(MidiSong, PlaysFilesWhoseHeaderOrTracksAreNotWhereTheLengthsSay) {
  const std::vector<uint8_t> melody = Smf(0, 480, {Track().Note(0, 60, 480).End(0)});
  std::vector<uint8_t> prefixed = {0x04, 0x84, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
  prefixed.insert(prefixed.end(), melody.begin(), melody.end());
  // A second "MThd" where the header's six bytes should be, and the track
  // after a stray byte pair that no chunk length covers.
  std::vector<uint8_t> shifted = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 1, 0xE0, 0x00, 0xF0};
  // Skips the melody's own 14-byte header (4 id, 4 length, 6 data). The header in `shifted` gives
  // division 0x01E0 = 480 but a track count of 0, so the track must be found despite that count.
  shifted.insert(shifted.end(), melody.begin() + 14, melody.end());
  for (const auto& file : {prefixed, shifted}) {
    const MidiSong song = Parse(file);
    EXPECT_EQ(song.events.size(), 2u);
    EXPECT_EQ(song.lengthMs, 500);
  }
}

TEST(MidiSong, SaysWhyAFileCannotBePlayed) {
  struct Case {
    std::vector<uint8_t> file;
    const char* error;
  };
  // 24 frames a second (0xE8 is -24) of 0 ticks each, which leaves no tick length to compute with.
  std::vector<uint8_t> badTimeCode = Smf(0, uint16_t(0xE800), {Track().End(0)});
  std::vector<uint8_t> noTrack = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
  std::vector<uint8_t> onlyOther = noTrack;
  // A well-formed chunk of another type does not count as a track.
  onlyOther.insert(onlyOther.end(), {'X', 'T', 'r', 'k', 0, 0, 0, 1, 0});
  const Case cases[] = {
      {{}, "the file is empty"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a Standard MIDI File"},
      {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, "the MIDI file header is cut short"},
      {badTimeCode, "the MIDI file has no valid time division"},
      {noTrack, "the MIDI file holds no track"},
      {onlyOther, "the MIDI file holds no track"},
  };
  for (const Case& c : cases) {
    MidiSong song;
    EXPECT_EQ(ParseMidiSong(c.file, 48000, song), c.error);
  }
}

TEST(MidiSong, HugeTimesStayWithinAThirtyTwoBitMillisecondCount) {
  // Deltas of 2^28 - 1 ticks at one tick a quarter of 16.7 s.
  Track t;
  // One such delta is already about 4.5e12 ms, far beyond 32 bits, so the limit is met at the
  // first note.
  t.Tempo(0, 0xFFFFFF);
  for (int i = 0; i < 8; ++i) t.Event(0x0FFFFFFF, {0x90, 60, 1});
  const MidiSong song = Parse(Smf(0, 1, {t.End(0)}));
  EXPECT_EQ(song.lengthMs, kMaxSongMs);
  // Event frames are held to the same limit as the length, so no event lies past the end of the
  // song.
  EXPECT_EQ(song.events.back().frame, song.lengthFrames);
}

}  // namespace
}  // namespace tonbo
