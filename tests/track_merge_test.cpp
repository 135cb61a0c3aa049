// Pseudo-chords: the tracks of a stream merged into one line.
#include "core/track_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

constexpr int C = 60, E = 64, G = 67, D = 62;

// A stream item: a note or rest (code < 0xF0, ticks) or a control (code, value).
struct Item {
  int code;
  uint32_t value;
};

// Builds a stream of the given tracks and records TrackCount and TrackOffset
// the way a reader does.
MelodyStream Build(ConversionState& st, const std::vector<std::vector<Item>>& tracks) {
  MelodyStream s;
  s.Put16(120);
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    if (t > 0) s.Put(0xFF);
    if (t < std::size_t(kTrackTables)) st.TrackOffset[t] = int(s.length());
    for (const Item& it : tracks[t]) {
      s.Put(uint8_t(it.code));
      if (it.code >= 0xF0)
        s.Put(uint8_t(it.value));
      else
        s.Put16(uint16_t(it.value));
    }
  }
  st.TrackCount = int(tracks.size());
  return s;
}

// The merged line as (pitch, ticks) pairs; the line must be well formed.
std::vector<Item> Line(const MelodyStream& s) {
  std::vector<Item> line;
  const auto v = s.view();
  StreamItem it = ItemAt(v, 2);
  for (; it.kind != ItemKind::End; it = NextItem(v, it)) {
    EXPECT_TRUE(it.IsSound()) << "at " << it.offset;
    line.push_back({it.code, it.duration});
  }
  EXPECT_EQ(it.offset, v.size()) << "an item is cut off";
  return line;
}

bool operator==(const Item& a, const Item& b) { return a.code == b.code && a.value == b.value; }
void PrintTo(const Item& i, std::ostream* os) { *os << "{" << i.code << ", " << i.value << "}"; }

std::vector<Item> Merge(ConversionState& st, const std::vector<std::vector<Item>>& tracks) {
  MelodyStream in = Build(st, tracks);
  MelodyStream out;
  MergeTracks(st, in, out);
  EXPECT_LE(out.length(), in.length());
  EXPECT_EQ(out.Tempo(), 120);
  return Line(out);
}

// Track 0 holds C for a whole note, track 1 alternates E and G in eighths.
const std::vector<std::vector<Item>> kChord = {
    {{C, 960}},
    {{E, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}},
};

TEST(MergeTracks, LowerTrackWinsAtEqualTimesThenTheLineFollowsTheOtherTrack) {
  ConversionState st;
  st.MinPitch[1] = 40;  // the per-track tables are cleared
  st.NoteCount[1] = 9;
  const auto line = Merge(st, kChord);
  const std::vector<Item> expected{{C, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}};
  EXPECT_EQ(line, expected);
  EXPECT_EQ(st.MinPitch[0], C);
  EXPECT_EQ(st.MaxPitch[0], G);
  EXPECT_EQ(st.MinPitch[1], 0);
  EXPECT_EQ(st.NoteCount[1], 0);
  EXPECT_EQ(st.TrackCount, 2);  // kept
}

TEST(MergeTracks, HighNotePriorityTakesTheHigherNoteAtOnce) {
  ConversionState st;
  st.HighNotePriority = 1;
  const auto line = Merge(st, kChord);
  // The C segment of 0 ticks is dropped.
  const std::vector<Item> expected{{E, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}, {E, 120}, {G, 120}};
  EXPECT_EQ(line, expected);
  EXPECT_EQ(st.MinPitch[0], E);
  EXPECT_EQ(st.MaxPitch[0], G);
}

TEST(MergeTracks, ShortNoteCutTurnsShortSegmentsIntoRest) {
  // C for 30 ticks, then E; the other track only rests.
  const std::vector<std::vector<Item>> tracks = {{{C, 30}, {E, 300}}, {{0, 330}}};
  struct Case {
    int cut;
    std::vector<Item> line;
  };
  const Case cases[] = {
      {0, {{C, 30}, {E, 300}}},
      {29, {{C, 30}, {E, 300}}},
      {30, {{0, 30}, {E, 300}}},
      {300, {{0, 330}}},  // nothing is long enough: all rest
  };
  for (const Case& c : cases) {
    ConversionState st;
    st.ShortNoteCut = c.cut;
    EXPECT_EQ(Merge(st, tracks), c.line) << "cut " << c.cut;
  }
}

TEST(MergeTracks, LowNoteCutNotesAreRestsAndDoNotTakeOver) {
  ConversionState st;
  st.LowNoteCut = D;  // D and below are cut
  const auto line = Merge(st, {{{D, 240}, {E, 240}}, {{0, 480}}});
  const std::vector<Item> expected{{0, 240}, {E, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, ARestInTheCurrentTrackEndsItsNote) {
  ConversionState st;
  const auto line = Merge(st, {{{C, 240}, {0, 240}}, {{0, 720}}});
  const std::vector<Item> expected{{C, 240}, {0, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, ARestInAnotherTrackChangesNothing) {
  ConversionState st;
  // Track 1's rest at tick 240 does not end the C; its E at 480 takes over.
  const auto line = Merge(st, {{{C, 960}}, {{E, 240}, {0, 240}, {E, 240}}});
  const std::vector<Item> expected{{C, 480}, {E, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, ControlItemsAreDropped) {
  ConversionState st;
  const auto line = Merge(st, {{{0xFC, 5}, {0xFB, 100}, {C, 240}}, {{0xFC, 7}, {0xF0, 0}, {E, 240}}});
  const std::vector<Item> expected{{C, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, OnlySixteenTracksAreMerged) {
  std::vector<std::vector<Item>> tracks(16, std::vector<Item>{{0, 240}});
  tracks.push_back({{C, 240}});  // a 17th track with the only note
  ConversionState st;
  MelodyStream in = Build(st, tracks);
  st.TrackCount = 20;
  MelodyStream out;
  MergeTracks(st, in, out);
  EXPECT_EQ(st.TrackCount, 16);
  const std::vector<Item> expected{{0, 240}};
  EXPECT_EQ(Line(out), expected);
}

TEST(MergeTracks, RestsLongerThanOneItemKeepTheirTime) {
  ConversionState st;
  const auto line = Merge(st, {{{0, 65535}, {0, 34465}, {C, 240}}, {{0, 65535}, {0, 34705}}});
  const std::vector<Item> expected{{0, 65535}, {0, 34465}, {C, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, ANoteHeldLongerThanOneItemContinuesAsRest) {
  // Track 0 ends after its C; the C sounds on until track 1's E takes over
  // 69760 ticks later.
  ConversionState st;
  const auto line = Merge(st, {{{C, 240}}, {{0, 65535}, {0, 4465}, {E, 240}}});
  const std::vector<Item> expected{{C, 240}, {C, 65535}, {0, 4225}, {E, 240}};
  EXPECT_EQ(line, expected);
}

TEST(MergeTracks, ATrackLongerThanTheFinishedMarkIsMergedToItsEnd) {
  // 130 notes of 65535 ticks run past tick 0x7FFFFF while track 1 has long finished.
  std::vector<Item> longTrack(130, Item{C, 65535});
  ConversionState st;
  const auto line = Merge(st, {longTrack, {{E, 1}}});
  EXPECT_EQ(line.size(), 130u);
}

}  // namespace
}  // namespace tonbo
