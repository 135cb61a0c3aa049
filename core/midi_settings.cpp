#include "core/midi_settings.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/smf_reader.h"

namespace tonbo {
namespace {

constexpr int kDrumChannel = 9;

uint32_t Scaled(uint32_t us, int speed) {
  return uint32_t(std::clamp<uint64_t>(uint64_t(us) * 16 / uint64_t(speed), 1, 0xFFFFFF));
}

}  // namespace

MidiPlaySettings PlaySettingsOf(const ConversionState& state) {
  MidiPlaySettings s;
  s.key = state.Transpose;
  s.speed = state.Speed >= 1 && state.Speed <= 255 ? state.Speed : 16;
  s.volume = std::clamp(state.Velocity, 0, 127);
  return s;
}

void ApplyPlaySettings(std::span<const uint8_t> midi, const MidiPlaySettings& settings, std::vector<uint8_t>& out) {
  out.assign(midi.begin(), midi.end());
  SmfFile smf;
  if (settings.AsWritten() || !ReadSmf(midi, smf).empty()) return;
  const std::size_t base = smf.start;  // the events' offsets count from "MThd"
  bool tempoAtStart = false;
  for (const SmfEvent& e : smf.events) {
    const std::size_t at = base + e.offset;
    const int kind = e.status & 0xF0;
    if (e.status < 0xF0 && (kind == 0x80 || kind == 0x90 || kind == 0xA0)) {
      if (e.channel() != kDrumChannel) out[at] = uint8_t(std::clamp(e.data1 + settings.key, 0, 127));
      if (e.IsNoteOn()) out[at + 1] = uint8_t(std::min(127, e.data2 * settings.volume / 100));
    } else if (e.status == 0xFF && e.type == 0x51 && e.length >= 3 && smf.ticksPerQuarter > 0) {
      const uint32_t us = Scaled(uint32_t(out[at] << 16 | out[at + 1] << 8 | out[at + 2]), settings.speed);
      out[at] = uint8_t(us >> 16), out[at + 1] = uint8_t(us >> 8), out[at + 2] = uint8_t(us);
      tempoAtStart = tempoAtStart || e.tick == 0;
    }
  }
  if (tempoAtStart || settings.speed == 16 || smf.ticksPerQuarter == 0 || smf.trackChunks.empty()) return;
  // Only where the header ends before the track, as it does in a sound
  // file: a header length that reaches into the track would move with it.
  // ReadSmf has found both lengths whole.
  ByteReader r(smf.bytes);
  r.Seek(4);
  const uint64_t headerLength = *r.ReadBE(4);
  if (8 + headerLength > smf.trackChunks[0]) return;
  // The standard tempo holds until the first tempo event: it is made one,
  // at the start of the first track, whose chunk grows by its 7 bytes (a
  // length that runs past the file already reaches to its end).
  const std::size_t chunk = base + smf.trackChunks[0];
  const uint32_t us = Scaled(kDefaultMicrosPerQuarter, settings.speed);
  const uint8_t tempo[] = {0x00, 0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
  r.Seek(smf.trackChunks[0] + 4);
  uint64_t length = *r.ReadBE(4);
  if (chunk + 8 + length <= out.size()) {
    length += 7;
    for (int i = 0; i < 4; ++i) out[chunk + 4 + std::size_t(i)] = uint8_t(length >> (24 - 8 * i));
  }
  out.insert(out.begin() + std::ptrdiff_t(chunk + 8), std::begin(tempo), std::end(tempo));
}

}  // namespace tonbo
