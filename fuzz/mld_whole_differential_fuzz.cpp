// The whole reading against the line reading on the files where the two
// must hear the same: one track, one channel, no chord, no pitch struck
// again inside its gate, one tempo event (at the start), the cuts at 0.
// There both give the same pitches starting at the same times.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/smf_reader.h"
#include "formats/mld_events.h"
#include "formats/mld_reader.h"
#include "formats/mld_whole.h"

using namespace tonbo;

namespace {

struct Heard {
  int pitch;
  uint64_t start;  // in MIDI ticks of the whole reading
  bool operator==(const Heard&) const = default;
};

void Put(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider f(data, size);
  // The timebase: 0xC0..0xC6 or 0xC8..0xCE.
  const int n = f.ConsumeIntegralInRange(0, 13);
  const int code = 0xC0 + (n < 7 ? n : n + 1);
  std::vector<uint8_t> events = {0x00, 0xFF, uint8_t(code), uint8_t(f.ConsumeIntegralInRange(1, 255))};
  int gate = 0;  // the last note's: the next starts after it has ended
  const int notes = f.ConsumeIntegralInRange(0, 2000);
  for (int i = 0; i < notes && f.remaining_bytes() > 0; ++i) {
    const int delta = f.ConsumeIntegralInRange(gate, 255);
    const int key = f.ConsumeIntegralInRange(0, 63);  // channel 0: no byte that can spell a tag
    gate = f.ConsumeIntegralInRange(0, 8) == 0 ? 0 : f.ConsumeIntegralInRange(1, 255);
    Put(events, {uint8_t(delta), uint8_t(key), uint8_t(gate)});
  }
  Put(events, {uint8_t(gate), 0xFF, 0xDF, 0x00});
  std::vector<uint8_t> file = {'m', 'e', 'l', 'o', 0, 0, 0, 0, 0, 3, 1, 1, 1, 't', 'r', 'a', 'c'};
  for (int i = 3; i >= 0; --i) file.push_back(uint8_t(events.size() >> (8 * i)));
  file.insert(file.end(), events.begin(), events.end());

  // The line: note items after the stream's tempo bytes, at the file's ticks.
  ConversionState state;
  static MelodyStream stream;
  ReadMld(state, file, stream);
  const uint64_t factor = kMldWholeDivision / MldQuarterTicks(code);
  std::vector<Heard> line;
  uint64_t at = 0;
  for (std::size_t i = 2; i + 1 < stream.length();) {
    const int item = stream.At(i);
    if (item >= 0xF0) {
      i += item == 0xFF ? 1 : 2;
      continue;
    }
    const uint64_t ticks = uint64_t(stream.At(i + 1)) << 8 | stream.At(i + 2);
    // A note longer than one item goes on in rest items of its own pitch 0.
    if (item != 0) line.push_back({item, at * factor});
    at += ticks;
    i += 3;
  }

  WholeMidi whole;
  ReadMldWhole(file, whole);
  SmfFile smf;
  if (!ReadSmf(whole.midi, smf).empty()) std::abort();
  std::vector<Heard> heard;
  for (const SmfEvent& e : smf.events)
    if (e.IsNoteOn()) heard.push_back({e.data1, e.tick});
  if (heard != line) std::abort();
  return 0;
}
