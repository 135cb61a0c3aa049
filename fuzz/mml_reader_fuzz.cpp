// ReadMml on arbitrary bytes: the stream stays within its buffer, ends in
// whole items, and the facts it records stay in range.
#include <cstdlib>

#include "core/mml_reader.h"
#include "core/stream_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tonbo::ConversionState state;
  static tonbo::MelodyStream stream;  // kept from run to run
  tonbo::ReadMml(state, {data, size}, stream);
  if (stream.length() < 2 || stream.length() > tonbo::kBufferCapacity) std::abort();
  if (state.Tempo < 4 || state.Tempo > 1024 || stream.Tempo() != state.Tempo) std::abort();
  if (state.TrackCount < 1) std::abort();
  std::size_t end = 2;
  for (auto it = tonbo::ItemAt(stream.view(), 2); it.kind != tonbo::ItemKind::End;
       it = tonbo::NextItem(stream.view(), it)) {
    if (it.kind == tonbo::ItemKind::Note && (it.code < 2 || it.code > 127)) std::abort();
    end = it.next();
  }
  if (end != stream.length()) std::abort();  // no item cut off at the end
  for (int t = 0; t < tonbo::kTrackTables; ++t)
    if (state.MinPitch[t] > state.MaxPitch[t]) std::abort();
  return 0;
}
