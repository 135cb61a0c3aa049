#include "core/midi_writer.h"

#include <algorithm>
#include <cstdint>

#include "core/stream_items.h"

namespace tonbo {
namespace {

constexpr std::size_t kWalkLimit = 0x1FFE7;   // past it a track's walk ends
constexpr std::size_t kTrackLimit = 0x1FFDB;  // past it no further track begins
constexpr int kMaxMusicTracks = 16;
constexpr uint32_t kMaxMicros = 0xFFFFFF;  // the tempo event holds 24 bits

// Delta times of at most three bytes; longer waits are capped.
void PutDelta(OutputBuffer& out, uint64_t v) {
  v = std::min(v, kMidiMaxDelta);
  if (v >= 0x4000) out.Put(uint8_t(((v >> 14) & 0x7F) | 0x80));
  if (v >= 0x80) out.Put(uint8_t(((v >> 7) & 0x7F) | 0x80));
  out.Put(uint8_t(v & 0x7F));
}

// Event data bytes stay below 0x80 so that no value can pose as a status.
uint8_t DataByte(int v) { return uint8_t(std::clamp(v, 0, 127)); }

uint32_t TempoMicros(const ConversionState& state, uint16_t tempo) {
  // A stream tempo of 0 has no length of beat; it plays at 120.
  uint64_t us = 60000000u / (tempo != 0 ? tempo : 120u);
  if (state.Speed >= 1 && state.Speed <= 255) us = us * 16 / unsigned(state.Speed);
  return us > kMaxMicros ? kMaxMicros : uint32_t(us);
}

std::size_t BeginChunk(OutputBuffer& out) {
  const std::size_t start = out.length();
  out.PutText("MTrk");
  out.Put32(0);
  return start;
}

void EndChunk(OutputBuffer& out, std::size_t start) {
  out.Put(0x00), out.Put(0xFF), out.Put(0x2F), out.Put(0x00);
  out.Set32(start + 4, uint32_t(out.length() - start - 8));
}

// Channel 9 is the percussion channel: skipped unless the melody needs all 16.
int NextChannel(int channel, int trackCount) {
  if (channel == 15) return 15;
  if (channel == 8 && trackCount < 16) return 10;
  return channel + 1;
}

void PutEvent(OutputBuffer& out, uint8_t status, uint8_t a, uint8_t b) { out.Put(status), out.Put(a), out.Put(b); }

}  // namespace

void WriteMidi(const ConversionState& state, const ExportSettings& /*settings*/, const MelodyStream& in,
               OutputBuffer& out) {
  out.Clear();
  const auto s = in.view();

  out.PutText("MThd");
  out.Put32(6);
  out.Put16(1);
  out.Put16(0);  // the track count, filled in at the end
  out.Put16(uint16_t(int64_t(state.QuarterTicks) * state.TimeScale / 16));

  const uint32_t us = TempoMicros(state, in.Tempo());
  out.PutText("MTrk");
  out.Put32(19);
  static constexpr uint8_t kTimeSignature[] = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
  out.PutBytes(kTimeSignature);
  out.Put(0x00), out.Put(0xFF), out.Put(0x51), out.Put(0x03);
  out.Put(uint8_t(us >> 16)), out.Put(uint8_t(us >> 8)), out.Put(uint8_t(us));
  out.Put(0x00), out.Put(0xFF), out.Put(0x2F), out.Put(0x00);
  int chunks = 1;

  const uint8_t program = DataByte(state.Program);
  uint64_t noteTime = 0;  // note ticks of the first track: what the timing track covers
  int channel = 0;
  int musicTracks = 0;
  std::size_t pos = 2;
  for (;;) {
    const std::size_t start = BeginChunk(out);
    ++musicTracks;
    const uint8_t on = uint8_t(0x90 | channel), off = uint8_t(0x80 | channel);
    out.Put(0x00), out.Put(uint8_t(0xC0 | channel)), out.Put(program);
    if (musicTracks == 1 && !state.Title.empty()) {
      // The length is a variable-length quantity: two bytes from 128 on.
      const auto title = state.Title.view();
      out.Put(0x00), out.Put(0xFF), out.Put(0x03);
      PutDelta(out, title.size());
      out.PutText(title);
    }

    uint8_t velocity = DataByte(state.Velocity);
    uint64_t rest = 0;
    bool endedOnTrackEnd = false;
    StreamItem it = ItemAt(s, pos);
    for (; it.kind != ItemKind::End; it = NextItem(s, it)) {
      if (it.kind == ItemKind::TrackEnd) {
        endedOnTrackEnd = true;
        break;
      }
      if (it.kind == ItemKind::Control) {
        if (it.code == 0xFC) {
          // At delta 0: the change takes effect where the last note ended.
          out.Put(0x00), out.Put(uint8_t(0xC0 | channel)), out.Put(DataByte(it.value));
          if (out.length() > kWalkLimit) break;  // a run of changes alone must not overflow
        } else if (it.code == 0xFB) {
          velocity = DataByte(it.value);
        }
        continue;
      }
      if (it.kind == ItemKind::Rest) {
        rest += it.duration;
        continue;
      }
      if (musicTracks == 1) noteTime += it.duration;
      const uint8_t pitch = uint8_t(std::clamp<int64_t>(int64_t(it.Pitch()) + state.Transpose, 2, 127));
      PutDelta(out, rest);
      PutEvent(out, on, pitch, velocity);
      PutDelta(out, it.duration);
      PutEvent(out, off, pitch, 0);
      rest = 0;
      if (out.length() > kWalkLimit) break;
    }
    // Rest time at the end still counts: a note-off of note 0 marks it.
    if (rest > 0) {
      PutDelta(out, rest);
      PutEvent(out, off, 0, 0);
    }
    EndChunk(out, start);
    ++chunks;

    if (!endedOnTrackEnd || it.next() >= s.size() || out.length() > kTrackLimit || musicTracks >= kMaxMusicTracks)
      break;
    pos = it.next();
    channel = NextChannel(channel, state.TrackCount);
  }

  if (state.SilentTrack == 1 && out.length() < kWalkLimit) {
    // Silent sixteenths as long as the first track's notes, so that the
    // sequencer reports the melody's length.
    const std::size_t start = BeginChunk(out);
    const int64_t step = int64_t(state.QuarterTicks / 4) * state.TimeScale / 16;
    const int64_t total = int64_t(std::min<uint64_t>(noteTime, INT64_MAX / 2));
    if (step > 0) {
      for (int64_t t = 0; t + step < total; t += step) {
        out.Put(0x00), out.Put(0x90), out.Put(0x00), out.Put(0x00);
        PutDelta(out, uint64_t(step));
        PutEvent(out, 0x80, 0x00, 0x00);
        if (out.length() > kWalkLimit) break;
      }
    }
    EndChunk(out, start);
    ++chunks;
  }

  out.Set16(10, uint16_t(chunks));
}

}  // namespace tonbo
