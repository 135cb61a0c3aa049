// The MML reader and writer and the MIDI reader against copies of their
// earlier implementations: the output and the state must stay identical.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/midi_reader.h"
#include "core/mml_reader.h"
#include "core/mml_writer.h"

#include "oracle/midi_reader.inc"
#include "oracle/mml_reader.inc"
#include "oracle/mml_writer.inc"

namespace {

using namespace tonbo;

// Lengths come first, so that memcmp reads no further than both buffers hold.
void Same(const ConversionState& a, const ConversionState& b, const FixedBuffer& x, const FixedBuffer& y) {
  if (x.length() != y.length()) std::abort();
  if (x.length() && std::memcmp(x.view().data(), y.view().data(), x.length()) != 0) std::abort();
  // This compares raw bytes, padding included, which is why the second state starts as a memcpy of
  // the first. Both steps need ConversionState to stay trivially copyable.
  if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
}

void RandomState(FuzzedDataProvider& fdp, ConversionState& s) {
  s.Transpose = fdp.ConsumeIntegralInRange(-300, 300);
  s.Speed = fdp.ConsumeIntegralInRange(-2, 300);
  s.Tempo = fdp.ConsumeIntegralInRange(-10, 100000);
  // Half the draws turn the cut off with 0; the others can also be negative. The next line does
  // the same.
  s.ShortNoteCut = fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegralInRange(-5, 500);
  s.LowNoteCut = fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegralInRange(-5, 130);
  s.JoinShortRests = fdp.ConsumeIntegralInRange(0, 2);
  s.NoSubSixteenth = fdp.ConsumeIntegralInRange(0, 2);
  s.HighNotePriority = fdp.ConsumeIntegralInRange(0, 1);
  if (fdp.ConsumeBool()) {
    const auto title = fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange(0, 300));
    s.Title.Assign(std::span<const uint8_t>(title));
  }
}

// FixedBuffer's writes as byte-by-byte Put calls, as they were first written.
struct ModelBuffer {
  std::vector<uint8_t> bytes;
  std::size_t cap;
  // A full buffer refuses the byte and stays as it was.
  bool Put(uint8_t b) {
    if (bytes.size() >= cap) return false;
    bytes.push_back(b);
    return true;
  }
  // Stops at the first refused byte but keeps those before it. With a capacity of 3 and 2 bytes
  // held, a two-byte write stores one byte and returns false, and FixedBuffer must do the same.
  bool PutAll(std::span<const uint8_t> s) {
    for (uint8_t c : s)
      if (!Put(c)) return false;
    return true;
  }
};

void BufferOps(FuzzedDataProvider& fdp) {
  const std::size_t cap = fdp.ConsumeIntegralInRange<std::size_t>(0, 40);
  FixedBuffer x(cap);
  ModelBuffer m{{}, cap};
  while (fdp.remaining_bytes() > 0) {
    const int op = fdp.ConsumeIntegralInRange(0, 6);
    const auto v = fdp.ConsumeIntegral<uint32_t>();
    bool got = true, want = true;
    // The bytes of v, highest first: 0x01020304 gives 1, 2, 3, 4. Put16 takes the low half of v,
    // so its model bytes start at b + 2.
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    if (op == 0) {
      got = x.Put(b[3]), want = m.Put(b[3]);
    } else if (op == 1) {
      got = x.Put16(uint16_t(v)), want = m.PutAll({b + 2, 2});
    } else if (op == 2) {
      got = x.Put32(v), want = m.PutAll({b, 4});
    } else if (op == 3) {
      got = x.Put3(b[0], b[1], b[2]), want = m.PutAll({b, 3});
    } else if (op == 4) {
      const char padded[4] = {char(b[0]), char(b[1]), char(b[2]), char(b[3])};
      // The length runs from 0 to 4, while the array passed always has four characters.
      const std::size_t n = v % 5;
      got = x.PutShortText(padded, n), want = m.PutAll({b, n});
    } else if (op == 5) {
      const auto s = fdp.ConsumeBytes<uint8_t>(v % 12);
      got = (v & 0x100) ? x.PutBytes(s) : x.PutText({reinterpret_cast<const char*>(s.data()), s.size()});
      want = m.PutAll(s);
    } else {
      const std::size_t n = v % 48;
      // Lengths up to 47 can exceed the capacity, and the model then stops at the capacity. Growth
      // must read as zeros, even where a longer content was cut off before.
      x.SetLength(n);
      m.bytes.resize(std::min(n, cap), 0);
    }
    // got and want both stay true for SetLength, so only the length and the bytes are compared
    // there.
    if (got != want || x.length() != m.bytes.size()) std::abort();
    for (std::size_t i = 0; i < m.bytes.size(); ++i)
      if (x.At(i) != m.bytes[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int which = fdp.ConsumeIntegralInRange(0, 4);
  if (which == 4) {
    BufferOps(fdp);
    return 0;
  }
  auto a = std::make_unique<ConversionState>();
  RandomState(fdp, *a);
  auto b = std::make_unique<ConversionState>();
  // Copies the padding as well as the fields, as Same compares both.
  std::memcpy(b.get(), a.get(), sizeof *a);
  const auto bytes = fdp.ConsumeRemainingBytes<uint8_t>();
  const std::span<const uint8_t> in(bytes);
  // For the writer the remaining bytes are the melody stream itself; for the readers below they
  // are the input text or file.
  if (which == 3) {
    MelodyStream stream;
    stream.Assign(in);
    OutputBuffer x, y;
    WriteMml(*a, ExportSettings{}, stream, x);
    oracle::WriteMml(*b, ExportSettings{}, stream, y);
    Same(*a, *b, x, y);
    return 0;
  }
  MelodyStream x, y;
  if (which == 0) {
    ReadMml(*a, in, x);
    oracle::ReadMml(*b, in, y);
  } else if (which == 1) {
    ReadMidi(*a, in, x);
    oracle::ReadMidi(*b, in, y);
  } else {
    // Compares the reading that walks every pass with its own earlier version, not with ReadMidi.
    ReadMidiEveryPass(*a, in, x);
    oracle::ReadMidiEveryPass(*b, in, y);
  }
  Same(*a, *b, x, y);
  return 0;
}
