// The MML document writer: document shape, note and length spelling, the
// length fitting with JoinShortRests, the size limit, and the round trip
// through the reader.
#include "core/mml_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/mml_reader.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

// Ends a track. No value follows it in the stream, so StreamOf writes it as a single byte.
constexpr int kEnd = 0xFF;

// A stream item: a note (pitch 1..0xEF) or rest (0) with its ticks, a
// control (0xF0..0xFE) with its value, or kEnd.
struct Item {
  int code;
  int value = 0;
};

// Puts the tempo in two bytes, then three bytes for a note or rest and two for a control. No track
// end is added: a case that needs one lists kEnd itself, since a closing 0xFF gives the document
// one more, empty track.
MelodyStream StreamOf(const std::vector<Item>& items, int tempo = 120) {
  MelodyStream s;
  s.Put16(uint16_t(tempo));
  for (const Item& it : items) {
    s.Put(uint8_t(it.code));
    // This check comes before the one for controls: 0xFF is also >= 0xF0 and would get a value
    // byte that does not belong in the stream.
    if (it.code == kEnd) continue;
    if (it.code >= 0xF0)
      s.Put(uint8_t(it.value));
    else
      s.Put16(uint16_t(it.value));
  }
  return s;
}

// The T line follows state.Tempo and not the tempo in the stream, so a test of the tempo has to
// set the state.
std::string Write(const ConversionState& state, const MelodyStream& s) {
  OutputBuffer out;
  WriteMml(state, ExportSettings{}, s, out);
  return std::string(out.view().begin(), out.view().end());
}

// Wraps the lines of one track; a case with more tracks puts the braces between them into lines
// itself.
std::string Body(const std::string& lines) { return "T120\r\n{\r\n" + lines + "\r\n}"; }

struct WriteCase {
  const char* what;
  std::vector<Item> items;
  std::string expected;
  int join = 0;
  // Chooses the grid for the fitting: 60 ticks with 1, 15 ticks with 0.
  int noSubSixteenth = 0;
  int transpose = 0;
};

// A whole note has 960 ticks, and tied tokens fill a length: 250 = 240 + 5 + 5 gives c4&192&192.
// An eighth has no number because L8 is the default. A length off the grid of 20 takes no triplet
// token, so 170 becomes 120 + 45 + 5 and not 160 + 5 + 5. With fitting on, a lone 70 goes up to
// 120 on the sixteenth grid, but to 75 = 60 + 15 on the sixty-fourth grid.
TEST(WriteMml, SpellsNotesLengthsAndTracks) {
  // clang-format off
  const WriteCase cases[] = {
      {"empty stream", {}, "T120\r\n{\r\n\r\n}"},
      {"quarter notes", {{72, 240}, {74, 240}}, Body("  L8O6c4d4")},
      {"eighth and dotted eighth", {{72, 120}, {72, 180}}, Body("  L8O6cc.")},
      {"tied tokens", {{72, 300}, {72, 250}}, Body("  L8O6c4&16c4&192&192")},
      {"every token",
       {{72, 960}, {72, 720}, {72, 480}, {72, 360}, {72, 240}, {72, 180}, {72, 160}, {72, 120}, {72, 90},
        {72, 80}, {72, 60}, {72, 45}, {72, 40}, {72, 30}, {72, 20}, {72, 15}, {72, 5}, {72, 1}},
       Body("  L8O6c1c2.c2c4.c4c.c6cc16.c12c16c32.c24c32\r\n  c48c64c192c960")},
      {"greedy ties", {{72, 960 + 960 + 720 + 1}}, Body("  L8O6c1&1&2.&960")},
      {"100 is a sixteenth and a sixteenth triplet", {{72, 100}}, Body("  L8O6c16&24")},
      {"triplets only on the grid of 20", {{72, 170}, {72, 50}}, Body("  L8O6c8&32.&192c32.&192")},
      {"sharps and octaves", {{73, 240}, {61, 240}, {94, 240}, {71, 240}}, Body("  L8O6c#4O5c#4O7a#4O5b4")},
      {"rests", {{0, 240}, {72, 120}, {0, 1440}}, Body("  L8r4O6cr1&2")},
      {"stream ending in 0xFF", {{72, 240}, {kEnd}}, "T120\r\n{\r\n  L8O6c4\r\n}\r\n{\r\n\r\n}"},
      {"each track restarts octave and default length",
       {{72, 240}, {kEnd}, {72, 240}},
       Body("  L8O6c4\r\n}\r\n{\r\n  L8O6c4")},
      {"a first note in octave 0 gets no octave token", {{10, 240}, {72, 240}}, Body("  L8a#4O6c4")},
      {"pitch bytes above 127 are 127", {{0x90, 240}}, Body("  L8O10g4")},
      {"transpose 12 clamps at 127", {{120, 240}}, Body("  L8O10g4"), 0, 0, 12},
      {"transpose -12 clamps at 2", {{10, 240}}, Body("  L8d4"), 0, 0, -12},
      {"controls at a line start",
       {{0xFC, 24}, {0xFB, 100}, {72, 240}},
       Body("  @24V100L8O6c4")},
      {"other controls are skipped", {{72, 240}, {0xF5, 9}, {0xFA, 3}, {0xF0, 0}, {74, 240}}, Body("  L8O6c4d4")},
      {"zero-length items write nothing", {{72, 0}, {0, 0}, {74, 240}}, Body("  L8O6d4")},
      // JoinShortRests: fitting to the grid.
      {"A2: a 10-tick rest joins a 230-tick note (sixteenths)",
       {{72, 230}, {0, 10}, {74, 240}},
       Body("  L8O6c4d4"), 1, 1},
      {"A2: a 10-tick rest joins a 230-tick note (sixty-fourths)",
       {{72, 230}, {0, 10}, {74, 240}},
       Body("  L8O6c4d4"), 1, 0},
      {"A3: a lone 70-tick note at the track end becomes an eighth", {{72, 70}}, Body("  L8O6c"), 1, 1},
      {"A3 lengthens to the sixty-fourth grid", {{72, 70}}, Body("  L8O6c16&64"), 1, 0},
      {"A1: a short rest joins whole; the remainder rounds away",
       {{72, 250}, {0, 5}, {72, 240}},
       Body("  L8O6c4c4"), 1, 1},
      {"A1, then the joined note is short and rounds up to an eighth",
       {{72, 100}, {0, 10}, {72, 240}},
       Body("  L8O6cc4"), 1, 1},
      {"A2 triplet clause: 85 + 15 becomes 100", {{72, 85}, {0, 15}}, Body("  L8O6c16&24"), 1, 0},
      {"case B leaves an even note; the short rest rounds away",
       {{72, 240}, {0, 10}, {74, 240}},
       Body("  L8O6c4d4"), 1, 1},
      {"case B; the short rest rounds to a sixty-fourth",
       {{72, 240}, {0, 10}, {74, 240}},
       Body("  L8O6c4r64d4"), 1, 0},
      {"A3 for a short rest at the track end", {{72, 240}, {0, 10}}, Body("  L8O6c4r16"), 1, 1},
      {"remainders round to the grid, residue carried",
       {{72, 250}, {72, 240}},
       Body("  L8O6c4&64c4"), 1, 0},
      {"without JoinShortRests nothing is fitted", {{72, 230}, {0, 10}}, Body("  L8O6c8.&32.&192r192&192")},
  };
  // clang-format on
  for (const auto& c : cases) {
    ConversionState state;
    state.JoinShortRests = c.join;
    state.NoSubSixteenth = c.noSubSixteenth;
    state.Transpose = c.transpose;
    EXPECT_EQ(Write(state, StreamOf(c.items)), c.expected) << c.what;
  }
}

TEST(WriteMml, WritesTempoWithSpeed) {
  const struct {
    int tempo, speed;
    std::string_view head;
  } cases[] = {{120, 16, "T120\r\n"}, {120, 32, "T240\r\n"},  {150, 8, "T75\r\n"},
               {120, 0, "T120\r\n"},  {120, 256, "T120\r\n"}, {100, 255, "T1593\r\n"}};
  for (const auto& c : cases) {
    ConversionState state;
    state.Tempo = c.tempo;
    state.Speed = c.speed;
    // The heads end with the line break, so the prefix compare covers the whole number and T120
    // cannot pass for T1200.
    EXPECT_EQ(Write(state, StreamOf({})).substr(0, c.head.size()), c.head) << c.tempo << " " << c.speed;
  }
}

// The escape works on bytes, not characters, so a trail byte equal to a backslash is doubled too.
// The title has its own line and an empty one after it, ahead of the notes.
TEST(WriteMml, EscapesTheTitle) {
  const struct {
    std::string_view title;
    std::string_view line;
  } cases[] = {
      {"It's", "  'It\\'s'\r\n\r\n"},
      {"a\\b", "  'a\\\\b'\r\n\r\n"},
      {"\x83\x5C", "  '\x83\x5C\x5C'\r\n\r\n"},  // ソ: the second byte is a backslash too
  };
  for (const auto& c : cases) {
    ConversionState state;
    state.Title.Assign(c.title);
    EXPECT_EQ(Write(state, StreamOf({{72, 240}})), "T120\r\n{\r\n" + std::string(c.line) + "  L8O6c4\r\n}");
  }
}

TEST(WriteMml, BreaksLinesAfter42Characters) {
  std::vector<Item> items(20, Item{72, 240});
  ConversionState state;
  // "  L8O6" and nineteen "c4" make 44 characters; the line breaks after them.
  std::string first = "  L8O6";
  // Eighteen notes make 6 + 36 = 42 characters, which does not break the line yet; the nineteenth
  // passes 42. The twentieth shows that a new line repeats neither L8 nor the octave.
  for (int i = 0; i < 19; ++i) first += "c4";
  EXPECT_EQ(Write(state, StreamOf(items)), Body(first + "\r\n  c4"));
}

TEST(WriteMml, ClosesTheDocumentAtTheSizeLimit) {
  ConversionState state;
  std::vector<Item> notes;
  // The alternating octaves force an octave token on each note. Even "O6c4" alone would give 4 x
  // 43000 = 172000 characters, past 0x1FFE2 = 131042, while the stream takes just 2 + 3 x 43000
  // bytes.
  for (int i = 0; i < 43000; ++i) notes.push_back({i % 2 ? 72 : 60, 250});
  const std::string text = Write(state, StreamOf(notes));
  // The lower bound shows that the writer went on up to the limit and did not give up early.
  EXPECT_GT(text.size(), 0x1FFE2u);
  EXPECT_LE(text.size(), kBufferCapacity);
  EXPECT_EQ(text.substr(text.size() - 3), "\r\n}");
  // A long run of controls closes it too.
  std::vector<Item> controls(43000, Item{0xFB, 100});
  const std::string ctl = Write(state, StreamOf(controls));
  EXPECT_GT(ctl.size(), 0x1FFE2u);
  EXPECT_LE(ctl.size(), kBufferCapacity);
  EXPECT_EQ(ctl.substr(ctl.size() - 3), "\r\n}");
  // So do track ends: the document has no track opened past the limit.
  std::vector<Item> tracks;
  // A track of one quarter takes 16 characters with its braces and line breaks, so 14000 of them
  // would need about 224000.
  for (int i = 0; i < 14000; ++i) {
    tracks.push_back({72, 240});
    tracks.push_back({kEnd});
  }
  const std::string tr = Write(state, StreamOf(tracks));
  EXPECT_LE(tr.size(), kBufferCapacity);
  EXPECT_EQ(tr.substr(tr.size() - 3), "\r\n}");
}

// Round trip: notes and rests whose lengths are sums of the writer's
// tokens come back from the reader as they were, up to rests joined.
struct Event {
  int track;
  int pitch;  // 0 rest
  // Wider than the 16 bits of a stream item, because joined rests can add up to more than 65535.
  uint32_t ticks;
  bool operator==(const Event&) const = default;
};

// Reduces a stream to what must survive the round trip. Items that are no sound are dropped, and
// neighbouring rests count as one, since how a silence is split is not kept. The track check stops
// a rest at the end of one track from joining a rest that opens the next.
std::vector<Event> Events(const MelodyStream& s) {
  std::vector<Event> ev;
  ForEachItem(s.view(), [&](int track, const StreamItem& it) {
    if (!it.IsSound()) return;
    if (it.kind == ItemKind::Rest && !ev.empty() && ev.back().track == track && ev.back().pitch == 0) {
      ev.back().ticks += it.duration;
      return;
    }
    ev.push_back({track, it.Pitch(), it.duration});
  });
  return ev;
}

TEST(WriteMml, RoundTripsThroughTheReader) {
  constexpr int kTokens[] = {960, 720, 480, 360, 240, 180, 160, 120, 90, 80, 60, 45, 40, 30, 20, 15, 5, 1};
  // The fixed seed repeats the same rounds on a given standard library; the distribution's results
  // may differ between libraries.
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    std::vector<Item> items;
    const int tracks = pick(1, 3);
    for (int t = 0; t < tracks; ++t) {
      // The end byte goes between tracks and not after the last, where it would add an empty track
      // and upset the TrackCount check.
      if (t > 0) items.push_back({kEnd});
      const int count = pick(1, 40);
      const int firstNote = pick(0, count - 1);  // every track holds a note
      for (int i = 0; i < count; ++i) {
        int ticks = 0;
        // The index bound 17 must follow the size of kTokens. Four tokens give at most 3840 ticks,
        // well within 16 bits.
        for (int k = pick(1, 4); k > 0; --k) ticks += kTokens[pick(0, 17)];
        const bool rest = i != firstNote && pick(0, 3) == 0;
        // 12 is the lowest pitch above octave 0, whose first note gets no octave token; 127 is the
        // highest pitch the writer spells.
        items.push_back({rest ? 0 : pick(12, 127), ticks});
      }
    }
    ConversionState state;
    state.Tempo = pick(4, 1024);
    const char* titles[] = {"", "It's", "a\\b", "\x83\x5C\x83\x93\x83\x4F"};  // ソング
    state.Title.Assign(titles[pick(0, 3)]);
    const MelodyStream s = StreamOf(items, state.Tempo);
    const std::string text = Write(state, s);

    // Reading into a new state means that the tempo, track count and title compared below come
    // from the text alone.
    ConversionState back;
    MelodyStream read;
    ReadMml(back, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), read);
    ASSERT_EQ(Events(read), Events(s)) << text;
    EXPECT_EQ(back.Tempo, state.Tempo);
    EXPECT_EQ(back.TrackCount, tracks);
    EXPECT_EQ(back.Title.view(), state.Title.view());
  }
}

}  // namespace
}  // namespace tonbo
