// The player's settings on arbitrary bytes: every change stays inside the
// file, the file stays one, its events stay where they are, and the
// written settings copy it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/midi_settings.h"
#include "core/smf_reader.h"

using namespace tonbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  MidiPlaySettings s;
  s.key = int(int8_t(data[0])) % 25;
  s.speed = 1 + data[1];
  s.volume = data[2] & 0x7F;
  const std::span<const uint8_t> file(data + 3, size - 3);
  std::vector<uint8_t> out;
  ApplyPlaySettings(file, s, out);
  SmfFile before, after;
  if (!ReadSmf(file, before).empty()) {
    if (out.size() != file.size()) std::abort();
    return 0;
  }
  if (out.size() != file.size() && out.size() != file.size() + 7) std::abort();
  if (!ReadSmf(out, after).empty()) std::abort();
  // Without a tempo event inserted, every event stays where it was.
  if (out.size() == file.size() && after.events.size() != before.events.size()) std::abort();
  ApplyPlaySettings(file, {}, out);
  if (out.size() != file.size() || !std::equal(out.begin(), out.end(), file.begin())) std::abort();
  return 0;
}
