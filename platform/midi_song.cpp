/*
 * Turns the bytes of a MIDI file into a song that can be played by counting frames. ReadSmf yields
 * events stamped in ticks, SmfClock turns ticks into microseconds, and these become frames at
 * `rate`, so a song fits only an output of that rate. System exclusive bytes share one array,
 * which events refer to by offset and length.
 */
#include "platform/midi_song.h"

#include <algorithm>
#include <cmath>

#include "core/smf_reader.h"

namespace tonbo {
namespace {

// Far more than any melody holds; keeps a damaged or hostile file from
// taking unbounded memory.
constexpr std::size_t kMaxEvents = std::size_t(1) << 21;

}  // namespace

std::string ParseMidiSong(std::span<const uint8_t> file, int rate, MidiSong& song) {
  song = MidiSong{};
  song.rate = rate;
  SmfFile smf;
  if (std::string why = ReadSmf(file, smf); !why.empty()) return why;
  song.tracks = smf.tracks;

  const double maxMicros = double(kMaxSongMs) * 1000.0;
  SmfClock clock(smf);
  auto micros = [&](uint64_t tick) { return std::min(clock.MicrosAt(tick), maxMicros); };
  // Rounded from the absolute time, so errors do not add up: 500000 microseconds at 44100 Hz is
  // frame 22050.
  auto frameAt = [rate](double us) { return int64_t(std::llround(us * rate / 1e6)); };
  std::size_t played = 0;
  // Counted first, so that the limit is checked before the list is allocated; the test must match
  // the loop below.
  for (const SmfEvent& e : smf.events) played += e.status < 0xF0 || e.status == 0xF0;
  if (played >= kMaxEvents || smf.truncated) return "the MIDI file holds too many events";
  song.events.reserve(played);
  for (const SmfEvent& e : smf.events) {
    MidiEvent m;
    if (e.status < 0xF0) {
      m.status = e.status;
      m.data1 = e.data1;
      m.data2 = e.data2;
    } else if (e.status == 0xF0) {
      // Without the trailing 0xF7; an escape (0xF7) is nothing the synth takes.
      std::span<const uint8_t> data = smf.Data(e);
      if (!data.empty() && data.back() == 0xF7) data = data.first(data.size() - 1);
      m.status = 0xF0;
      m.sysexOffset = uint32_t(song.sysex.size());
      m.sysexLength = uint32_t(data.size());
      song.sysex.insert(song.sysex.end(), data.begin(), data.end());
    } else {
      continue;
    }
    m.frame = frameAt(micros(e.tick));
    song.events.push_back(m);
  }
  // The later of the two, so that no closing event falls beyond the length.
  const uint64_t endTick = std::max(smf.endTick, smf.events.empty() ? 0 : smf.events.back().tick);
  song.lengthMicroseconds = micros(endTick);
  song.lengthFrames = frameAt(song.lengthMicroseconds);
  song.lengthMs = std::llround(song.lengthMicroseconds / 1000.0);
  return {};
}

}  // namespace tonbo
