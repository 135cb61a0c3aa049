// The whole reading of i-melody files on arbitrary bytes: it must stay in
// bounds, end, keep its output under the limit, and give a MIDI file the
// event reader takes whole, every note ended, no more notes than the melody
// holds. Data that do not begin "melo" are made into a file of up to four
// tracks first, so that most runs reach the events.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <vector>

#include "core/smf_reader.h"
#include "formats/mld_whole.h"

using namespace tonbo;

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> MadeFile(FuzzedDataProvider& f) {
  std::vector<uint8_t> b = {'m', 'e', 'l', 'o', 0, 0, 0, 0, 0, 8, 1, 1, 1, 'n', 'o', 't', 'e', 0, 2, 0};
  b.push_back(f.ConsumeBool() ? 1 : 0);
  const int tracks = f.ConsumeIntegralInRange(1, 4);
  for (int t = 0; t < tracks; ++t) {
    const std::vector<uint8_t> events = f.ConsumeBytes<uint8_t>(t + 1 == tracks ? f.remaining_bytes()
                                                                                : f.ConsumeIntegralInRange(0, 4096));
    b.insert(b.end(), {'t', 'r', 'a', 'c'});
    Put32(b, uint32_t(events.size()));
    b.insert(b.end(), events.begin(), events.end());
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  std::vector<uint8_t> made;
  if (size < 4 || data[0] != 'm') {
    FuzzedDataProvider f(data, size);
    made = MadeFile(f);
    in = made;
  }
  WholeMidi whole;
  ReadMldWhole(in, whole);
  if (whole.midi.size() > kWholeMidiLimit) std::abort();
  SmfFile smf;
  if (!ReadSmf(whole.midi, smf).empty() || smf.format != 1 || smf.ticksPerQuarter != kMldWholeDivision) std::abort();
  if (smf.notes != whole.notes || whole.notes > whole.notesInMelody) std::abort();
  if (whole.notes < whole.notesInMelody && !whole.cut) std::abort();
  if (!(whole.seconds <= whole.secondsInMelody + 1e-6)) std::abort();
  // Every note ends, and never two of one key on one channel at once.
  std::map<int, int> sounding;
  for (const SmfEvent& e : smf.events) {
    if (e.status >= 0xF0) continue;
    const int key = e.channel() << 8 | e.data1;
    if (e.IsNoteOn() && sounding[key]++ != 0) std::abort();
    if ((e.status & 0xF0) == 0x80 && sounding[key]-- != 1) std::abort();
  }
  for (const auto& [key, count] : sounding)
    if (count != 0) std::abort();
  return 0;
}
