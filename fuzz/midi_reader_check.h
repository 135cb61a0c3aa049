// The MIDI reader's check, for its quick target and its long-input one: the
// stream must be well formed and agree with the state, equal that of the
// reading that walks every format-0 pass, and the writer must turn it into
// a well-formed file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/midi_reader.h"
#include "core/midi_writer.h"
#include "fuzz/fuzz_support.h"
#include "tests/midi_support.h"

namespace midi_reader_check {

using namespace tonbo;

inline void Check(bool ok) {
  if (!ok) abort();
}

// The items are walked here byte by byte, not through ItemAt: a stream full
// of rest items has some 43 000 of them, and under the sanitizers each
// StreamItem made and copied cost more than the rest of the check.
inline void CheckStream(const MelodyStream& stream, const ConversionState& st) {
  const auto s = stream.view();
  Check(s.size() >= 2 && s.size() <= kBufferCapacity);
  int track = 0;
  std::size_t p = 2;
  bool endsWithTrackEnd = false;
  while (p < s.size()) {
    const uint8_t code = s[p];
    if (code == 0xFF) {  // a track end
      ++p;
      ++track;
      if (track < kTrackTables) Check(st.TrackOffset[track] == int(p));
      endsWithTrackEnd = true;
      continue;
    }
    const std::size_t size = code >= 0xF0 ? 2 : 3;  // a control, or a rest or note
    if (s.size() - p < size) break;                 // cut off: the walk ends here
    if (size == 3) {
      Check((s[p + 1] | s[p + 2]) != 0);               // a duration of at least 1
      if (code != 0) Check(code >= 2 && code <= 127);  // a note's pitch
    }
    p += size;
    endsWithTrackEnd = false;
  }
  Check(p == s.size());      // every item whole
  Check(!endsWithTrackEnd);  // no empty trailing track
  Check(st.TrackCount == track + 1);
  Check(st.TrackOffset[0] == 2);
  Check(st.WholeNoteTicks >= 1);
  for (int t = 0; t < kTrackTables; ++t) {
    if (t >= st.TrackCount) Check(st.TrackOffset[t] == 0 && st.MinPitch[t] == 0);
    Check((st.MinPitch[t] == 0) == (st.MaxPitch[t] == 0));
    if (st.MinPitch[t] != 0) Check(st.MinPitch[t] >= 2 && st.MinPitch[t] <= st.MaxPitch[t] && st.MaxPitch[t] <= 127);
  }
}

// The first byte picks the cuts; the rest is the file, repeated to 0x30000
// bytes when `longInput`.
inline int CheckMidiReading(const uint8_t* data, size_t size, bool longInput) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  // Kept from run to run: a fresh big buffer costs more than most runs.
  static std::vector<uint8_t> file;
  static auto* stream = new MelodyStream;
  static auto* stream2 = new MelodyStream;
  static auto* out = new OutputBuffer;
  file.assign(data + 1, data + size);
  if (longInput) fuzz_support::RepeatTo(file, 0x30000);

  auto st = std::make_unique<ConversionState>();
  st->HighNotePriority = mode & 1;
  st->ShortNoteCut = (mode >> 1 & 3) * 10;
  st->LowNoteCut = (mode >> 3 & 3) * 20;
  ReadMidi(*st, file, *stream);
  CheckStream(*stream, *st);

  // Walking every format-0 pass gives the same.
  auto st2 = std::make_unique<ConversionState>();
  st2->HighNotePriority = st->HighNotePriority;
  st2->ShortNoteCut = st->ShortNoteCut;
  st2->LowNoteCut = st->LowNoteCut;
  ReadMidiEveryPass(*st2, file, *stream2);
  const auto a = stream->view(), b = stream2->view();
  Check(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  Check(st->Tempo == st2->Tempo && st->TrackCount == st2->TrackCount && st->Title.view() == st2->Title.view() &&
        st->Author.view() == st2->Author.view() && st->WholeNoteTicks == st2->WholeNoteTicks &&
        st->QuarterTicks == st2->QuarterTicks && st->LeadingRest == st2->LeadingRest && st->MinPitch == st2->MinPitch &&
        st->MaxPitch == st2->MaxPitch && st->TrackOffset == st2->TrackOffset);

  WriteMidi(*st, ExportSettings{}, *stream, *out);
  Check(out->length() <= kBufferCapacity);
  Check(midi_support::ParseSmf(out->view(), nullptr, true, 3).empty());
  return 0;
}

}  // namespace midi_reader_check
