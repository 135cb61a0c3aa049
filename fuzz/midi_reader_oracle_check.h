// The MIDI reader against a copy of its earlier code: the same stream and
// the same facts, with and without the idle format-0 passes. Half the inputs
// are files built from the data (format 0 mostly, events on a few channels,
// tempo and text events among them), half are the bytes as they come. The
// quick target reads each built file as drawn; the long-input one reads only
// built files, their events repeated to reach the stream's limits: runs that
// take many times longer.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "core/midi_reader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/midi_reader.inc"
#include "tests/midi_support.h"

namespace midi_reader_oracle_check {

using namespace tonbo;
using midi_support::AppendVlq;
using Bytes = std::vector<uint8_t>;

inline uint32_t Delta(FuzzedDataProvider& f) {
  switch (f.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return f.ConsumeIntegral<uint32_t>() & 0x0FFFFFFF;  // long rests, time past 32 bits
    case 1:
    case 2:
      return 0;
    default:
      return f.ConsumeIntegralInRange<uint32_t>(1, 500);
  }
}

// Events on channels 0..channels-1; `running` leaves out repeated status bytes.
inline void Events(FuzzedDataProvider& f, Bytes& e, int channels, bool running) {
  int status = -1;
  auto put = [&](int s) {
    if (!(running && s == status)) e.push_back(uint8_t(s));
    status = s < 0xF0 ? s : -1;
  };
  const int events = f.ConsumeIntegralInRange(0, 400);
  for (int i = 0; i < events && f.remaining_bytes() > 0; ++i) {
    AppendVlq(e, Delta(f));
    const int ch = f.ConsumeIntegralInRange(0, channels - 1);
    const uint8_t key = uint8_t(f.ConsumeIntegralInRange(0, 15) * (f.ConsumeBool() ? 1 : 8));
    switch (f.ConsumeIntegralInRange(0, 15)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        put(0x90 | ch), e.push_back(key), e.push_back(f.ConsumeBool() ? 100 : 0);
        break;
      case 5:
      case 6:
      case 7:
        put(0x80 | ch), e.push_back(key), e.push_back(64);
        break;
      case 8:
        put(0xC0 | ch), e.push_back(uint8_t(f.ConsumeIntegralInRange(0, 127)));
        break;
      case 9:
        put(0xB0 | ch), e.push_back(7), e.push_back(100);
        break;
      case 10: {
        const uint32_t us = f.ConsumeBool() ? f.ConsumeIntegralInRange<uint32_t>(0, 0xFFFFFF) : 500000;
        put(0xFF), e.insert(e.end(), {0x51, 3, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
        break;
      }
      case 11: {
        const Bytes text = f.ConsumeBytes<uint8_t>(f.ConsumeIntegralInRange(0, 3));
        put(0xFF), e.push_back(f.ConsumeBool() ? 0x03 : 0x02), AppendVlq(e, uint32_t(text.size()));
        e.insert(e.end(), text.begin(), text.end());
        break;
      }
      case 12:
        put(0xF0), e.insert(e.end(), {2, 0x43, 0xF7});
        break;
      case 13:
        put(0xFF), e.insert(e.end(), {0x2F, 0});  // an end of track among the events
        break;
      default: {
        const Bytes raw = f.ConsumeBytes<uint8_t>(f.ConsumeIntegralInRange(0, 3));
        e.insert(e.end(), raw.begin(), raw.end());
        status = -1;
        break;
      }
    }
  }
}

// A file of one or two track chunks; with `repeated`, each chunk's events
// repeated to reach the stream's limits.
inline void File(FuzzedDataProvider& f, Bytes& file, bool repeated) {
  const bool format1 = f.ConsumeIntegralInRange(0, 7) == 0;
  const int chunks = f.ConsumeIntegralInRange(1, 2);
  const uint16_t division = f.ConsumeBool() ? 480 : f.ConsumeIntegral<uint16_t>();
  file = {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          uint8_t(format1 ? 1 : 0),
          0,
          uint8_t(chunks),
          uint8_t(division >> 8),
          uint8_t(division)};
  const int channels = f.ConsumeIntegralInRange(1, 16);
  const bool running = f.ConsumeBool();
  const int repeat = repeated ? f.ConsumeIntegralInRange(1, 3000) : 1;
  // Kept from run to run: the repeated events take up to 0x24000 bytes, and
  // fresh buffers of that size cost page faults in every run.
  static Bytes one, events;
  for (int c = 0; c < chunks; ++c) {
    one.clear();
    Events(f, one, channels, running);
    events.clear();
    for (int i = 0; i < repeat && events.size() < 0x24000; ++i) events.insert(events.end(), one.begin(), one.end());
    if (f.ConsumeIntegralInRange(0, 7) != 0) events.insert(events.end(), {0, 0xFF, 0x2F, 0});
    const uint32_t n = uint32_t(events.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), events.begin(), events.end());
  }
}

inline int CheckAgainstOracle(const uint8_t* data, size_t size, bool repeated) {
  static auto* state = new ConversionState[2];
  static auto* stream = new MelodyStream[2];
  static Bytes file;
  FuzzedDataProvider f(data, size);
  ConversionState& a = state[0];
  ConversionState& b = state[1];
  a = ConversionState{};
  a.HighNotePriority = f.ConsumeIntegralInRange(0, 1);
  a.ShortNoteCut = f.ConsumeBool() ? 0 : f.ConsumeIntegralInRange(-5, 300);
  a.LowNoteCut = f.ConsumeBool() ? 0 : f.ConsumeIntegralInRange(-5, 80);
  const bool everyPass = f.ConsumeBool();
  if (repeated || f.ConsumeBool()) {
    File(f, file, repeated);
  } else {
    file = f.ConsumeRemainingBytes<uint8_t>();
  }
  b = a;
  if (everyPass) {
    ReadMidiEveryPass(a, file, stream[0]);
    oracle::ReadMidiEveryPass(b, file, stream[1]);
  } else {
    ReadMidi(a, file, stream[0]);
    oracle::ReadMidi(b, file, stream[1]);
  }
  fuzz_support::CheckSameBytes(stream[0], stream[1]);
  fuzz_support::CheckSameState(a, b);
  return 0;
}

}  // namespace midi_reader_oracle_check
