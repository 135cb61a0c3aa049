#pragma once
// What a MIDI file plays, for tests: its note-ons (channel, key, velocity),
// its tempo map and its length.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "core/smf_reader.h"

namespace tonbo::test_support {

struct SmfHeard {
  std::vector<std::tuple<int, int, int>> noteOns;
  std::vector<uint32_t> tempos;  // microseconds a quarter
  double seconds = 0;
};

inline SmfHeard HeardOf(std::span<const uint8_t> midi) {
  SmfFile smf;
  EXPECT_EQ(ReadSmf(midi, smf), "");
  SmfHeard h;
  for (const SmfEvent& e : smf.events)
    if (e.IsNoteOn()) h.noteOns.push_back({e.channel(), e.data1, e.data2});
  for (const SmfTempo& t : smf.tempos) h.tempos.push_back(t.microsPerQuarter);
  h.seconds = smf.LengthSeconds();
  return h;
}

}  // namespace tonbo::test_support
