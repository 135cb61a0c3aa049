// The whole reading of i-melody files into MIDI: every note's channel,
// pitch, start, length and velocity, the tempo map, markers, programs and
// controls, what is dropped, and the cut at the size limit.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "core/smf_reader.h"
#include "formats/mld_whole.h"
#include "tests/mld_fixtures.h"

namespace tonbo {
namespace {

using namespace mld_test;

constexpr int kQ = kMldWholeDivision;  // MIDI ticks a quarter note

// One sounded note rebuilt from a note-on and its note-off. Channel counts from 0, start and
// length are in MIDI ticks, and velocity is the note-on's. The expected tables fill it by
// position, so the field order matters.
struct HeardNote {
  int channel, key;
  uint64_t start, length;
  int velocity;
  bool operator==(const HeardNote&) const = default;
};
// googletest finds this by argument lookup and prints readable notes when two lists differ.
std::ostream& operator<<(std::ostream& os, const HeardNote& n) {
  return os << "{ch " << n.channel << " key " << n.key << " at " << n.start << " for " << n.length << " vel "
            << n.velocity << "}";
}

// What Hear gathers from the written MIDI. Only the notes are sorted; the other lists keep the
// order of the parsed events, so expectations must list same-tick entries in that order.
struct Heard {
  std::vector<HeardNote> notes;
  std::vector<std::pair<uint64_t, int>> tempos;  // tick, quarter notes a minute
  std::vector<std::pair<uint64_t, std::string>> markers;
  std::vector<std::tuple<uint64_t, int, int>> programs;  // tick, channel, program
  std::vector<std::tuple<int, int, int>> controls;       // channel, controller, value
  WholeMidi whole;
};

// Converts the file, parses the resulting MIDI again and pairs note-ons with note-offs, so the
// tests compare what a player would get. It also checks, for each input, that the MIDI is well
// formed.
Heard Hear(const Bytes& file) {
  Heard h;
  ReadMldWhole(file, h.whole);
  SmfFile smf;
  // ReadSmf returns an error text, empty on success. These are EXPECTs because a googletest ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_EQ(ReadSmf(h.whole.midi, smf), "");
  EXPECT_EQ(smf.ticksPerQuarter, kQ);
  EXPECT_EQ(smf.format, 1);
  // Maps channel and key to the start tick and velocity of the note now sounding; an entry lives
  // from note-on to note-off.
  std::map<std::pair<int, int>, std::pair<uint64_t, int>> sounding;
  for (const SmfEvent& e : smf.events) {
    const int kind = e.status & 0xF0;
    if (e.IsNoteOn()) {
      // A second note-on would overwrite the first one's start. When a key ends and starts again
      // on the same tick, its note-off therefore has to come first.
      EXPECT_EQ(sounding.count({e.channel(), e.data1}), 0u) << "two notes of one key at once";
      sounding[{e.channel(), e.data1}] = {e.tick, e.data2};
    } else if (kind == 0x80 && e.status < 0xF0) {
      const auto on = sounding.find({e.channel(), e.data1});
      EXPECT_NE(on, sounding.end()) << "a note-off of no sounding note";
      // EXPECT_NE does not leave the function, so this keeps the end iterator from being
      // dereferenced below.
      if (on == sounding.end()) continue;
      h.notes.push_back({e.channel(), e.data1, on->second.first, e.tick - on->second.first, on->second.second});
      sounding.erase(on);
    } else if (kind == 0xC0 && e.status < 0xF0) {
      h.programs.push_back({e.tick, e.channel(), e.data1});
    } else if (kind == 0xB0 && e.status < 0xF0) {
      h.controls.push_back({e.channel(), e.data1, e.data2});
    } else if (e.status == 0xFF && e.type == 0x06) {
      const auto text = smf.Data(e);
      h.markers.push_back({e.tick, std::string(text.begin(), text.end())});
    }
  }
  // A note left here never got its note-off and would be missing from the list of notes.
  EXPECT_TRUE(sounding.empty());
  // The division drops fractions: 500000 microseconds give 120, but 857143, the rounded value for
  // 70 a minute, would give 69. Expected tempos should divide evenly.
  for (const SmfTempo& t : smf.tempos) h.tempos.push_back({t.tick, int(60000000 / t.microsPerQuarter)});
  // Notes were stored as they ended, so a short chord note comes before longer ones. Sorting by
  // start, channel and key gives the order the tables are written in.
  std::sort(h.notes.begin(), h.notes.end(), [](const HeardNote& a, const HeardNote& b) {
    return std::tie(a.start, a.channel, a.key) < std::tie(b.start, b.channel, b.key);
  });
  // The converter's own count must match the notes actually found in the MIDI.
  EXPECT_EQ(h.whole.notes, int64_t(h.notes.size()));
  return h;
}

// The low digit of the code picks the timebase: 0xC3 is 48 ticks a quarter, 0xC5 is 192, 0xCA is
// 60.
Bytes Tempo(int delta, int code, int bpm) { return Meta(delta, code, bpm); }
// A 4-byte note: velocity 0..63 and octave shift code 0..3 in its attribute.
Bytes Note4(int delta, int channel, int key, int gate, int velocity, int shift) {
  // The key must stay below 64 or it spills into the channel bits. Velocity 40 with shift 1 packs
  // to 0xA1.
  return {uint8_t(delta), uint8_t(channel << 6 | key), uint8_t(gate), uint8_t(velocity << 2 | shift)};
}
// Without this header chunk the notes are read as 3 bytes, and each attribute byte would become
// the next event's delta.
const Bytes kFourByteNotes = Chunk("note", Be16(1));

// By default the MIDI channel is four times the track's index plus the channel in the event:
// channel 1 of the second track gives 5, and channel 1 of the third gives 9, the drums.
TEST(ReadMldWhole, NotesAndTempoMapOfHandBuiltFiles) {
  struct Case {
    const char* what;
    Bytes file;
    // In Hear's order. A melodic key is the event's key plus 45 (12 gives 57), a drum key plus 35
    // (3 gives 38). Shift codes 1, 2 and 3 move it by +12, -24 and -12. A 4-byte note's velocity
    // is doubled, with 0 raised to 1; 3-byte notes get 126.
    std::vector<HeardNote> notes;
    // A timebase change that keeps the tempo adds no entry, so the row with 0xCA expects two
    // pairs, not three.
    std::vector<std::pair<uint64_t, int>> tempos;
  };
  // At timebase 48 one tick of the file is 40 MIDI ticks.
  const int t48 = kQ / 48;
  // clang-format off
  const Case cases[] = {
      {"a chord on one channel: every note with its own gate",
       MldFile(1, {}, {Cat({Tempo(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(0, 0, 16, 48), NoteEv(0, 0, 19, 24),
                            NoteEv(48, 0, 14, 48), EndEv(48)})}),
       {{0, 57, 0, 48 * t48, 126}, {0, 61, 0, 48 * t48, 126}, {0, 64, 0, 24 * t48, 126},
        {0, 59, 48 * t48, 48 * t48, 126}},
       {{0, 120}}},
      {"four channels of one track on four MIDI channels, a gate past the next note",
       MldFile(1, {}, {Cat({Tempo(0, 0xC3, 100), NoteEv(0, 0, 24, 96), NoteEv(12, 1, 20, 12), NoteEv(12, 2, 15, 12),
                            NoteEv(12, 3, 3, 6), EndEv(60)})}),
       {{0, 69, 0, 96 * t48, 126}, {1, 65, 12 * t48, 12 * t48, 126}, {2, 60, 24 * t48, 12 * t48, 126},
        {3, 48, 36 * t48, 6 * t48, 126}},
       {{0, 100}}},
      {"tempo and timebase changes mid-track, a 15 x 2^n base too",
       MldFile(1, {}, {Cat({Tempo(0, 0xC3, 120), NoteEv(0, 0, 12, 48),
                            // at the file's tick 48: 192 ticks a quarter, 60 a minute
                            Tempo(48, 0xC5, 60), NoteEv(0, 0, 13, 192),
                            // 192 ticks on: 60 ticks a quarter (0xCA), tempo kept
                            Tempo(192, 0xCA, 60), NoteEv(0, 0, 14, 30), EndEv(30)})}),
       {{0, 57, 0, kQ, 126}, {0, 58, kQ, kQ, 126}, {0, 59, 2 * kQ, kQ / 2, 126}},
       {{0, 120}, {kQ, 60}}},
      {"no tempo event: 120 at 48 ticks a quarter",
       MldFile(1, {}, {Cat({NoteEv(0, 0, 15, 24), NoteEv(48, 0, 15, 48)})}),
       {{0, 60, 0, 24 * t48, 126}, {0, 60, 48 * t48, 48 * t48, 126}},
       {{0, 120}}},
      {"4-byte notes with each octave shift and their velocities",
       MldFile(1, kFourByteNotes, {Cat({Tempo(0, 0xC3, 120), Note4(0, 0, 12, 12, 63, 0), Note4(12, 0, 12, 12, 40, 1),
                                        Note4(12, 0, 12, 12, 20, 2), Note4(12, 0, 12, 12, 0, 3), EndEv(12)})}),
       {{0, 57, 0, 12 * t48, 126}, {0, 69, 12 * t48, 12 * t48, 80}, {0, 33, 24 * t48, 12 * t48, 40},
        {0, 45, 36 * t48, 12 * t48, 1}},
       {{0, 120}}},
      {"long deltas: a high byte before the delta, a no-op between",
       MldFile(1, {}, {Cat({Tempo(0, 0xC3, 120), NoteEv(0, 0, 12, 10), Meta(0, 0xDC, 1), Meta(16, 0xDE, 0),
                            NoteEv(4, 0, 13, 10), EndEv(10)})}),
       {{0, 57, 0, 10 * t48, 126}, {0, 58, (256 + 16 + 4) * t48, 10 * t48, 126}},
       {{0, 120}}},
      {"a key struck again inside its gate lengthens the note",
       MldFile(1, {}, {Cat({Tempo(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(24, 0, 12, 48), EndEv(48)})}),
       {{0, 57, 0, 72 * t48, 126}},
       {{0, 120}}},
      {"the second track's channels follow the first's; track 3's second is the drums",
       MldFile(3, {}, {Cat({Tempo(0, 0xC3, 120), NoteEv(0, 0, 12, 12), EndEv(12)}),
                       Cat({NoteEv(0, 1, 12, 12), EndEv(12)}), Cat({NoteEv(0, 0, 12, 12), NoteEv(0, 1, 1, 12), EndEv(12)})}),
       {{0, 57, 0, 12 * t48, 126}, {5, 57, 0, 12 * t48, 126}, {8, 57, 0, 12 * t48, 126},
        {kMldDrumChannel, 36, 0, 12 * t48, 126}},
       {{0, 120}}},
      {"a channel switched to drums plays on MIDI channel 10; assigned elsewhere it moves",
       MldFile(1, {}, {Cat({Meta(0, 0xBA, 2 << 3 | 1), NoteEv(0, 2, 3, 12), Meta(0, 0xE5, 1 << 6 | 7),
                            NoteEv(12, 1, 12, 12), Meta(0, 0xE5, 0 << 6 | 20), NoteEv(0, 0, 12, 12), EndEv(12)})}),
       {{kMldDrumChannel, 38, 0, 12 * t48, 126}, {7, 57, 12 * t48, 12 * t48, 126}},
       {{0, 120}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // In the last row channel 0 is assigned to 20, beyond the sixteen MIDI channels, so its note
    // is expected to be absent.
    const Heard h = Hear(c.file);
    EXPECT_EQ(h.notes, c.notes) << c.what;
    EXPECT_EQ(h.tempos, c.tempos) << c.what;
  }
}

TEST(ReadMldWhole, CuePointsBecomeMarkersAndProgramsAndVolumesTheirMidiEvents) {
  // A 0xDD argument holds the loop number in its top two bits, the repeat count in the next four,
  // and 0 for start or 1 for end in the lowest two: 1, 2, 1 packs to 0x49. Volume and pan
  // arguments come out doubled, 32 as 64 and 16 as 32.
  const Bytes file = MldFile(
      1, Cat({Chunk("titl", Text("abc")), Chunk("copy", Text("me"))}),
      {Cat({Tempo(0, 0xC3, 120), Meta(0, 0xD0, 0), Meta(0, 0xE1, 1 << 6 | 2), Meta(0, 0xE0, 1 << 6 | 50),
            Meta(0, 0xE0, 0 << 6 | 1), Meta(0, 0xE2, 0 << 6 | 32), Meta(0, 0xE3, 1 << 6 | 16),
            Meta(0, 0xDD, 1 << 6 | 0), NoteEv(0, 0, 12, 12), NoteEv(0, 1, 12, 12), Meta(12, 0xD0, 1),
            Meta(0, 0xDD, 1 << 6 | 2 << 2 | 1), EndEv(0)})});
  const Heard h = Hear(file);
  const int t48 = kQ / 48;
  EXPECT_EQ(h.markers, (std::vector<std::pair<uint64_t, std::string>>{
                           {0, "cue 0"}, {0, "loop 1 start"}, {12 * t48, "cue 1"}, {12 * t48, "loop 1 end, 2 times"}}));
  // Bank bit 1: the program as it stands; without it the built-in tone 2 is
  // General MIDI's 8, as the line reading maps it.
  EXPECT_EQ(h.programs, (std::vector<std::tuple<uint64_t, int, int>>{{0, 0, 8}, {0, 1, 50}}));
  // Every channel that plays starts at full level; the volume and pan events follow.
  EXPECT_EQ(h.controls, (std::vector<std::tuple<int, int, int>>{{0, 7, 126}, {0, 7, 64}, {1, 7, 126}, {1, 10, 32}}));
  SmfFile smf;
  ASSERT_EQ(ReadSmf(h.whole.midi, smf), "");
  // Returns the first meta event of the type, or an empty string when there is none, which then
  // fails the comparison.
  const auto named = [&](int type) {
    for (const SmfEvent& e : smf.events)
      if (e.status == 0xFF && e.type == type) return std::string(smf.Data(e).begin(), smf.Data(e).end());
    return std::string();
  };
  EXPECT_EQ(named(0x03), "abc");
  EXPECT_EQ(named(0x02), "me");
}

TEST(ReadMldWhole, DropsAndCountsWhatMidiHasNoWordForAndPassesOverVoiceData) {
  const Bytes file = MldFile(1, {},
                             {Cat({Meta(0, 0xB3, 0x40), Meta(0, 0xB3, 0x41), Meta(0, 0xC7, 120),
                                   Bytes{0x00, 0xFF, 0xF0, 0x00, 0x02, 0xAA, 0xBB}, NoteEv(0, 0, 12, 12), EndEv(36)})});
  const Heard h = Hear(file);
  // Had the block's two data bytes been taken for events, the single note after them would not
  // come out alone.
  EXPECT_EQ(h.notes.size(), 1u);
  EXPECT_TRUE(h.whole.voiceData);
  // Drops are counted by event type, not argument, so 0x40 and 0x41 share one entry. The voice
  // block is reported by its flag and not listed here.
  EXPECT_EQ(h.whole.dropped, (std::vector<std::pair<std::string, int>>{{"events 0xFF 0xB3", 2},
                                                                       {"reserved timebases (0xFF 0xC7, 0xCF)", 1}}));
  EXPECT_FALSE(h.whole.cut);
  // The melody lasts to its end event, past its last note: 36 ticks at 48 a half second.
  EXPECT_DOUBLE_EQ(h.whole.seconds, 0.375);
}

TEST(ReadMldWhole, AMelodyPastTheLimitIsCutWhereItWouldPassIt) {
  // Four-note chords, far beyond the limit.
  Bytes events = Tempo(0, 0xC6, 200);
  // A note-on or note-off takes at least three bytes, a delta and two data bytes, so a chord needs
  // at least 4 x 2 x 3 = 24. This many chords reach the limit even in the tightest encoding.
  const int chords = int(kWholeMidiLimit / 24);
  for (int i = 0; i < chords; ++i)
    for (int k = 0; k < 4; ++k) {
      // Only the first note carries the step of 24 ticks; the other three start with it. The gate
      // of 20 ends before the next chord, so no key is struck again while sounding and merged,
      // which would lower the count.
      const Bytes note = NoteEv(k == 0 ? 24 : 0, k, 10 + k, 20);
      events.insert(events.end(), note.begin(), note.end());
    }
  // Hear's pairing checks apply to the cut file too: notes sounding at the cut still need their
  // note-offs.
  const Heard h = Hear(MldFile(1, {}, {events}));
  EXPECT_TRUE(h.whole.cut);
  EXPECT_LE(h.whole.midi.size(), kWholeMidiLimit);
  // Guards against a cut that comes far too early and would still satisfy the upper bound.
  EXPECT_GT(h.whole.midi.size(), kWholeMidiLimit / 2);
  // The melody's totals cover the whole input, including what lies after the cut.
  EXPECT_EQ(h.whole.notesInMelody, int64_t(chords) * 4);
  EXPECT_LT(h.whole.notes, h.whole.notesInMelody);
  EXPECT_LT(h.whole.seconds, h.whole.secondsInMelody);
}

}  // namespace
}  // namespace tonbo
