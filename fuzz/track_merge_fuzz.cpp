// MergeTracks and the editor-part writer on arbitrary streams, track tables,
// detail settings, key shifts and time bases; the editor-part reader on
// arbitrary bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/editor_part.h"
#include "core/stream_items.h"
#include "core/track_merge.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace tonbo;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every item of a merged line is whole, and it is one track of sounds.
void CheckLine(const MelodyStream& s) {
  const auto v = s.view();
  StreamItem it = ItemAt(v, 2);
  for (; it.kind != ItemKind::End; it = NextItem(v, it)) Check(it.IsSound());
  Check(v.size() <= 2 || it.offset == v.size());
}

void CheckPart(const OutputBuffer& out) {
  Check(out.length() >= 1 && out.length() % 2 == 1 && out.length() <= 131071);
  for (std::size_t i = 1; i < out.length(); i += 2) {
    Check(out.At(i) >= 1 && out.At(i) <= 13);
    Check(out.At(i + 1) <= 127);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  ConversionState st;
  ExportSettings settings;
  st.TrackCount = fdp.ConsumeIntegralInRange<int>(-2, 40);
  for (int& off : st.TrackOffset) off = fdp.ConsumeIntegralInRange<int>(-4, 300);
  st.QuarterTicks = fdp.ConsumeIntegral<int>();
  st.ShortNoteCut = fdp.ConsumeIntegralInRange<int>(-200, 70000);
  st.LowNoteCut = fdp.ConsumeIntegralInRange<int>(-20, 300);
  st.HighNotePriority = fdp.ConsumeIntegralInRange<int>(0, 2);
  st.NoSubSixteenth = fdp.ConsumeIntegralInRange<int>(0, 2);
  st.JoinShortRests = fdp.ConsumeIntegralInRange<int>(0, 1);
  // A short time base writes many pairs per item: mostly it is not.
  const bool anyTimeBase = fuzz_support::Rarely(fdp);
  st.WholeNoteTicks = anyTimeBase ? fdp.ConsumeIntegral<int>() : fdp.ConsumeIntegralInRange<int>(120, 3840);
  st.TimeScale = anyTimeBase ? fdp.ConsumeIntegralInRange<int>(-32, 64) : 16;
  st.Tempo = fdp.ConsumeIntegral<int>();
  settings.KeyShift = fdp.ConsumeIntegral<int>();
  const bool fromPart = fdp.ConsumeBool();
  const std::vector<uint8_t> rest = fdp.ConsumeRemainingBytes<uint8_t>();

  static MelodyStream in;  // kept from run to run, as the others
  if (fromPart) {
    // The editor-part reader on arbitrary bytes.
    ConversionState readState = st;
    ReadEditorPart(readState, rest, in);
    Check(in.length() >= 2 && in.length() <= kBufferCapacity);
    Check(readState.TrackCount == 1);
    CheckLine(in);
  } else {
    in.Assign(rest);
  }

  static MelodyStream merged;
  ConversionState mergeState = st;
  MergeTracks(mergeState, in, merged);
  Check(merged.length() <= in.length());
  Check(mergeState.TrackCount <= 16);
  CheckLine(merged);

  static OutputBuffer out;
  WriteEditorPart(st, settings, in, out);
  CheckPart(out);
  WriteEditorPart(mergeState, settings, merged, out);
  CheckPart(out);
  return 0;
}
