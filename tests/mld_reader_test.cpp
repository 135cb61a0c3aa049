// The i-melody reader: header chunks, the two reading modes, gates and
// merged notes, instrument items, tempo and timebase, bounds.
#include "formats/mld_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/stream_items.h"
#include "tests/mld_fixtures.h"

namespace tonbo {
namespace {

using namespace mld_test;

struct Read {
  ConversionState state;
  MelodyStream stream;
  explicit Read(const Bytes& file, ConversionState start = {}) : state(start) { ReadMld(state, file, stream); }
  Bytes bytes() const { return StreamBytes(stream); }
};

Bytes OneTrack(const Bytes& events) { return MldFile(1, {}, {events}); }

TEST(ReadMld, EmptyInputGivesOnlyTheTempo) {
  Read r({});
  EXPECT_EQ(r.bytes(), (Bytes{0x00, 0x78}));
  EXPECT_EQ(r.state.TrackCount, 0);
  EXPECT_EQ(r.state.WholeNoteTicks, 192);
  EXPECT_EQ(r.state.QuarterTicks, 48);
}

// A gate shorter than the time to the next note by more than one tick
// leaves a rest after the note.
TEST(ReadMld, GateDecidesNoteAndRest) {
  struct Case {
    int gate;
    Bytes items;
  } cases[] = {
      {46, Cat({Item(60, 48), Item(62, 48)})},
      {47, Cat({Item(60, 48), Item(62, 48)})},
      {40, Cat({Item(60, 41), Rest(7), Item(62, 48)})},
      {1, Cat({Item(60, 2), Rest(46), Item(62, 48)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    Read r(OneTrack(Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 15, c.gate), NoteEv(48, 0, 17, 46), EndEv(48)})));
    EXPECT_EQ(r.bytes(), Cat({{0x00, 120}, c.items}));
    EXPECT_EQ(r.state.Tempo, 120);
    EXPECT_EQ(r.state.WholeNoteTicks, 192);
    EXPECT_EQ(r.state.QuarterTicks, 48);
    EXPECT_EQ(r.state.TrackCount, 1);
    EXPECT_EQ(r.state.MinPitch[0], 60);
    EXPECT_EQ(r.state.MaxPitch[0], 62);
    EXPECT_EQ(r.state.NoteCount[0], 2);
  }
}

TEST(ReadMld, TimebaseFromTheFirstTempoEvent) {
  struct Case {
    Bytes events;
    int tempo, quarter;
  } cases[] = {
      {Meta(0, 0xC0, 90), 90, 6},
      {Meta(0, 0xC5, 200), 200, 192},
      {Cat({Meta(0, 0xC2, 100), Meta(0, 0xC5, 140)}), 100, 24},  // later ones are ignored
      {Cat({Meta(0, 0xC2, 0), Meta(0, 0xC4, 140)}), 140, 96},    // tempo 0 counts as none
  };
  for (const Case& c : cases) {
    Read r(OneTrack(Cat({c.events, EndEv(0)})));
    EXPECT_EQ(r.state.Tempo, c.tempo);
    EXPECT_EQ(r.stream.Tempo(), c.tempo);
    EXPECT_EQ(r.state.QuarterTicks, c.quarter);
    EXPECT_EQ(r.state.WholeNoteTicks, 4 * c.quarter);
  }
}

TEST(ReadMld, OneTrackFileGivesOneStreamTrackPerChannel) {
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 2, 20, 40), NoteEv(48, 0, 17, 40), EndEv(48)})));
  const Bytes expected = Cat({{0x00, 0x78},
                              Item(60, 41),
                              Rest(55),
                              Item(62, 41),
                              Rest(7),
                              kEndTrack,
                              Rest(144),  // channel 1 has no note: one rest as long as the chunk
                              kEndTrack,
                              Rest(48),
                              Item(65, 41),
                              Rest(55)});
  EXPECT_EQ(r.bytes(), expected);
  EXPECT_EQ(r.state.TrackCount, 3);
  EXPECT_EQ(r.state.NoteCount[0], 2);
  EXPECT_EQ(r.state.NoteCount[1], 0);
  EXPECT_EQ(r.state.NoteCount[2], 1);
  EXPECT_EQ(r.state.TrackOffset[0], 2);
  EXPECT_EQ(r.state.TrackOffset[1], 15);
  EXPECT_EQ(r.state.TrackOffset[2], 19);
  EXPECT_EQ(r.state.MinPitch[1], 0);
  EXPECT_EQ(r.state.MinPitch[2], 65);
}

TEST(ReadMld, OneTrackFileWithoutEndEventStillReadsEveryChannel) {
  Read r(OneTrack(Cat({NoteEv(0, 1, 15, 40), NoteEv(48, 0, 17, 40), NoteEv(48, 0, 19, 40)})));
  // Going back to the chunk for channel 1, its "trac" closes channel 0's
  // last note with its gate; the last pass ends its note with its gate too.
  const Bytes expected = Cat({{0x00, 0x78}, Rest(48), Item(62, 41), Rest(7), Item(64, 40), kEndTrack, Item(60, 40)});
  EXPECT_EQ(r.bytes(), expected);
  EXPECT_EQ(r.state.TrackCount, 2);
}

TEST(ReadMld, MultiTrackMergesChannelsDownwards) {
  const Bytes file = MldFile(2, {},
                             {Cat({NoteEv(0, 1, 15, 40), NoteEv(48, 0, 17, 40), NoteEv(48, 1, 19, 40), EndEv(48)}),
                              Cat({NoteEv(0, 1, 20, 10), NoteEv(6, 1, 0, 0), EndEv(18)})});
  Read r(file);
  // Channel 1 takes the first note, channel 0 the second; then channel 1 is
  // not above the last taken channel and its note is dropped. Rests only add time.
  const Bytes expected = Cat(
      {{0x00, 0x78}, Item(60, 41), Rest(7), Item(62, 41), Rest(55), kEndTrack, Item(65, 11), Rest(13)});
  EXPECT_EQ(r.bytes(), expected);
  EXPECT_EQ(r.state.TrackCount, 2);
  EXPECT_EQ(r.state.NoteCount[0], 3);
  EXPECT_EQ(r.state.NoteCount[1], 2);
  EXPECT_EQ(r.state.TrackOffset[1], 15);
}

TEST(ReadMld, SamePitchStruckAgainExtendsTheNote) {
  Read same(OneTrack(Cat({NoteEv(0, 0, 15, 100), NoteEv(30, 0, 15, 40), NoteEv(48, 0, 17, 40), EndEv(48)})));
  EXPECT_EQ(same.bytes(), Cat({{0x00, 0x78}, Item(60, 71), Rest(7), Item(62, 41), Rest(7)}));
  Read other(OneTrack(Cat({NoteEv(0, 0, 15, 100), NoteEv(30, 0, 16, 40), NoteEv(48, 0, 17, 40), EndEv(48)})));
  EXPECT_EQ(other.bytes(), Cat({{0x00, 0x78}, Item(60, 30), Item(61, 41), Rest(7), Item(62, 41), Rest(7)}));
}

TEST(ReadMld, LongNotesSplitIntoItems) {
  // Re-striking the pitch every 200 ticks with gate 255 keeps one note going.
  Bytes events = NoteEv(0, 0, 15, 255);
  for (int i = 0; i < 330; ++i) events.insert(events.end(), {200, 15, 255});
  Read r(OneTrack(Cat({events, EndEv(200)})));
  // 330 x 200 + 255 = 66255 ticks: 65535, then the rest of the note as rest time.
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 65535), Rest(720)}));
}

TEST(ReadMld, InstrumentBankAndVolumeItems) {
  struct Case {
    Bytes events;
    Bytes items;
  } cases[] = {
      {Meta(0, 0xE0, 0x01), Cat({Ctl(0xFA, 1), Ctl(0xFC, 8)})},
      {Cat({Meta(0, 0xE1, 0x02), Meta(0, 0xE0, 0x01)}), Ctl(0xFC, 1)},  // bank bit 1: General MIDI
      {Cat({Meta(0, 0xE1, 0x03), Meta(0, 0xE0, 0x05)}), Ctl(0xFC, 69)},
      {Cat({Meta(0, 0xE1, 0x01), Meta(0, 0xE0, 0x05)}), Cat({Ctl(0xFA, 69), Ctl(0xFC, 1)})},
      {Meta(0, 0xE0, 0x02), Cat({Ctl(0xFA, 2), Ctl(0xFC, 16)})},
      {Meta(0, 0xE0, 0x05), Cat({Ctl(0xFA, 5), Ctl(0xFC, 74)})},
      {Meta(0, 0xE2, 0x0A), Ctl(0xFB, 20)},
      {Meta(0, 0xE1, 0x02), {}},  // a bank alone writes nothing
      {Meta(0, 0xE0, 0x41), {}},  // channel 1 is not read in channel 0's pass
  };
  for (const Case& c : cases) {
    // The items go before the rest that precedes the note.
    Read r(OneTrack(Cat({c.events, NoteEv(0, 0, 0, 0), NoteEv(24, 0, 15, 40), EndEv(48)})));
    EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, c.items, Rest(24), Item(60, 41), Rest(7)}));
  }
}

TEST(ReadMld, MultiTrackTakesInstrumentsOfEveryChannel) {
  Read r(MldFile(2, {}, {Cat({Meta(0, 0xE0, 0xC3), NoteEv(0, 1, 15, 48), EndEv(48)}), EndEv(0)}));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Ctl(0xFA, 3), Ctl(0xFC, 24), Item(60, 48), kEndTrack}));
}

TEST(ReadMld, HeaderChunks) {
  Bytes title(300, 'a');
  title[0] = 'T';
  Read r(MldFile(
      1, Cat({Chunk("titl", title), Chunk("copy", Text(std::string_view("me\0and", 6))), Chunk("vers", Text("0100"))}),
      {EndEv(0)}));
  EXPECT_EQ(r.state.Title.view(), "T" + std::string(254, 'a'));
  EXPECT_EQ(r.state.Author.view(), "me");
}

TEST(ReadMld, SorcFlagIsBitZero) {
  struct Case {
    Bytes chunks;
    int prohibited;
  } cases[] = {
      {Chunk("sorc", {3}), 1},
      {Chunk("sorc", {2}), 0},
      {Chunk("sorc", {1, 0}), 1},
      {Cat({Chunk("sorc", {}), Chunk("copy", Text("x"))}), 1},  // an empty chunk reads the next byte, 'c'
  };
  for (const Case& c : cases) EXPECT_EQ(Read(MldFile(1, c.chunks, {EndEv(0)})).state.TransferProhibited, c.prohibited);
}

TEST(ReadMld, CueEventEndsTheSoundingNote) {
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), Meta(48, 0xD0, 1), NoteEv(24, 0, 17, 40), EndEv(48)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 41), Rest(31), Item(62, 41), Rest(7)}));
}

TEST(ReadMld, SkippedEventsOnlyAddTime) {
  const Bytes skipped = Cat({
      Meta(10, 0xD0, 2),                      // a cue with another argument
      {5, 0xFF, 0xF0, 0x12, 0x02, 'a', 'b'},  // both length bytes count: 4610 bytes
      {5, 0xFF, 0xF5, 0x00, 0x00},            // two argument bytes
      Meta(4, 0xB0, 7),                       // one argument byte
  });
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 10), skipped, NoteEv(0, 0, 17, 24), EndEv(24)})));
  // The block runs past the file: the track ends there, and its sounding
  // note with its gate.
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 10)}));
}

TEST(ReadMld, TrackWithoutEndEventKeepsItsLastNote) {
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 0, 17, 40)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 41), Rest(7), Item(62, 40)}));
  EXPECT_EQ(r.state.TrackCount, 1);
}

TEST(ReadMld, NextTrackClosesThePendingNoteWithItsGates) {
  Read r(MldFile(2, {}, {Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 0, 17, 30)}), EndEv(0)}));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 41), Rest(7), Item(62, 30), kEndTrack}));
}

TEST(ReadMld, DataWithoutMeloReadNoNote) {
  Read r(Trac(Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 0, 17, 40), EndEv(48)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Rest(96)}));
  EXPECT_EQ(r.state.TrackCount, 1);
  EXPECT_EQ(r.state.MinPitch[0], 0);
}

TEST(ReadMld, DetailCutsTurnNotesIntoRests) {
  struct Case {
    int lowNoteCut, shortNoteCut;
    Bytes items;
  } cases[] = {
      {0, 0, Cat({Item(60, 41), Rest(7), Item(62, 48)})},
      {0, 47, Cat({Item(60, 41), Rest(7), Item(62, 48)})},
      // A note read as rest keeps its gate in the gate sum, so the end event
      // stretches the next note to both gates (40 + 46).
      {60, 0, Cat({Rest(48), Item(62, 86)})},
      {0, 48, Cat({Rest(48), Item(62, 86)})},
      {62, 0, Rest(48 + 86)},
  };
  for (const Case& c : cases) {
    ConversionState start;
    start.LowNoteCut = c.lowNoteCut;
    start.ShortNoteCut = c.shortNoteCut;
    Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 0, 17, 46), EndEv(48)})), start);
    EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, c.items}));
  }
}

TEST(ReadMld, LeadingRestIsTheShortestBeforeAFirstNote) {
  struct Case {
    int second;
    int leading;
  } cases[] = {{12, 12}, {48, 24}};
  for (const Case& c : cases) {
    Read r(MldFile(2, {},
                   {Cat({NoteEv(0, 0, 0, 0), NoteEv(24, 0, 15, 40), EndEv(48)}),
                    Cat({NoteEv(0, 1, 0, 0), NoteEv(c.second, 1, 15, 0), NoteEv(0, 1, 15, 40), EndEv(48)})}));
    EXPECT_EQ(r.state.LeadingRest, c.leading);
  }
}

TEST(ReadMld, TracksBeyondSixteenAreReadButNotCounted) {
  const Bytes t = Cat({NoteEv(0, 0, 15, 48), EndEv(48)});
  Bytes file = MldFile(18, {}, {t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t});
  Read r(file);
  EXPECT_EQ(r.state.TrackCount, 18);
  EXPECT_EQ(r.stream.length(), 2 + 18 * 3 + 17u);
  EXPECT_EQ(r.state.TrackOffset[15], int(2 + 15 * 4));
  EXPECT_EQ(r.state.NoteCount[15], 1);
  EXPECT_EQ(r.state.MinPitch[15], 60);
}

TEST(ReadMld, StopsAfterANoteBeyondTheStreamBound) {
  Bytes events;
  for (int i = 0; i < 50000; ++i) events.insert(events.end(), {uint8_t(i == 0 ? 0 : 1), uint8_t(15 + i % 2), 1});
  Read r(OneTrack(Cat({events, EndEv(1)})));
  // 2 + 3m > 0x1FFF8 first for m = 43688 notes.
  EXPECT_EQ(r.stream.length(), 2 + 3 * 43688u);
  EXPECT_EQ(r.state.TrackCount, 1);
}

// What the reader does where the data would have it read past the end.
TEST(ReadMld, ChunkLengthRunningPastTheDataEndsTheScan) {
  Bytes file = Cat({Text("melo"), Be32(0), Be16(0), {1, 1, 1}, Text("titl"), Be16(0x00FF), Text("abc")});
  Read r(Cat({file, Trac(Cat({NoteEv(0, 0, 15, 40), EndEv(48)}))}));
  // The "trac" lies inside the title's claimed length: nothing more is read.
  EXPECT_EQ(r.state.Title.view(), "abctrac");  // cut at the chunk length's zero bytes
  EXPECT_EQ(r.bytes(), (Bytes{0x00, 0x78}));
  EXPECT_EQ(r.state.TrackCount, 0);
}

TEST(ReadMld, EventCutOffByTheEndReadsAsEndOfInput) {
  struct Case {
    Bytes tail;
  } cases[] = {{{48, 0x51}}, {{48, 0xFF, 0xDF}}, {{48, 0xFF, 0xF0, 0x00, 0x09, 1, 2}}, {{48}}};
  for (const Case& c : cases) {
    Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), c.tail})));
    EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 40)}));  // the pending note ends with its gate
    EXPECT_EQ(r.state.NoteCount[0], 1);
    EXPECT_EQ(r.state.TrackCount, 1);
  }
  EXPECT_EQ(Read(Cat({Text("melo"), Bytes(5, 0)})).state.TrackCount, 0);
}

TEST(ReadMld, ChannelPassesEndEvenWhenTheTrackResetsTheChannel) {
  // Inside a chunk read by its length the bytes of a "melo" are events:
  // 6D 65 6C (channel 1, pitch 82, gate 108), 6F 00 00 and 00 00 00 (rests
  // on channel 0), 00 01 01 (pitch 46, gate 1), then 01 30 FF (pitch 93,
  // gate 255) and the end event cut to DF 00, which ends the chunk.
  const Bytes melo = Cat({Text("melo"), Be32(0), Be16(0), {1, 1, 1}});
  Read r(OneTrack(Cat({NoteEv(0, 1, 15, 40), melo, EndEv(48)})));
  EXPECT_EQ(
      r.bytes(),
      Cat({{0x00, 0x78}, Rest(220), Item(46, 1), Item(93, 255), kEndTrack, Item(60, 41), Rest(68), Item(82, 108)}));
  EXPECT_EQ(r.state.TrackCount, 2);
}

TEST(ReadMld, ChannelPassesEndWhenATagInsideTheTrackResetsTheChannel) {
  // With a chunk length that does not end cleanly the tags bound the track:
  // a "melo" inside it sets channel 0 again; the second pass over the chunk
  // is the last.
  const Bytes melo = Cat({Text("melo"), Be32(0), Be16(0), {1, 1, 1}});
  const Bytes events = Cat({NoteEv(0, 1, 15, 40), melo, EndEv(48)});
  Bytes file = OneTrack(events);
  file[file.size() - events.size() - 1] += 1;  // the chunk's length, one too long
  Read r(file);
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Rest(48), kEndTrack, Item(60, 41), Rest(7)}));
  EXPECT_EQ(r.state.TrackCount, 2);
}

// Files of later handsets and tools, one construct each.

using test_support::Repeat;

// A note of the stream placed in time: its track, pitch, start and length.
struct Placed {
  int track, pitch;
  unsigned start, length;
};
bool operator==(const Placed& a, const Placed& b) {
  return a.track == b.track && a.pitch == b.pitch && a.start == b.start && a.length == b.length;
}
void PrintTo(const Placed& n, std::ostream* os) {
  *os << "{" << n.track << ", " << n.pitch << ", " << n.start << ", " << n.length << "}";
}

// The notes of a stream and the length of each of its tracks.
struct Placement {
  std::vector<Placed> notes;
  std::vector<unsigned> ticks{0};
};
Placement Place(const MelodyStream& s) {
  Placement p;
  const auto v = s.view();
  for (StreamItem it = ItemAt(v, 2); it.kind != ItemKind::End; it = NextItem(v, it)) {
    if (it.kind == ItemKind::TrackEnd) p.ticks.push_back(0);
    if (!it.IsSound()) continue;
    if (it.kind == ItemKind::Note) p.notes.push_back({int(p.ticks.size()) - 1, it.code, p.ticks.back(), it.duration});
    p.ticks.back() += it.duration;
  }
  return p;
}

// Reads the file and checks the later constructs it met, its notes and the
// length of each track; returns the state of the read.
ConversionState ExpectPlaced(const Bytes& file, unsigned later, const std::vector<Placed>& notes,
                             const std::vector<unsigned>& ticks) {
  ConversionState state;
  MelodyStream stream;
  EXPECT_EQ(ReadMldNoting(state, file, stream), later);
  const Placement p = Place(stream);
  EXPECT_EQ(p.notes, notes);
  EXPECT_EQ(p.ticks, ticks);
  return state;
}

// A 0xF0..0xFF block: its 2-byte length, then the data.
Bytes Block(int delta, int type, const Bytes& data) {
  return Cat({{uint8_t(delta), 0xFF, uint8_t(type)}, Be16(unsigned(data.size())), data});
}
// An "adat" chunk: its 4-byte length, then the data.
Bytes Adat(const Bytes& data) { return Cat({Text("adat"), Be32(unsigned(data.size())), data}); }
// A file with `between` after the header chunks, before the tracks.
Bytes WithBeforeTracks(const Bytes& between, const Bytes& chunks, const Bytes& events) {
  const Bytes header = MldFile(1, chunks, {});
  const Bytes body = Cat({Bytes(header.begin() + 8, header.end()), between, Trac(events)});
  return Cat({Text("melo"), Be32(unsigned(body.size())), body});
}

// Bytes that read as notes when taken for events.
const Bytes kNoteLike = Repeat({0x10, 0x0F, 0x30}, 100);
const Bytes kTempo48 = Meta(0, 0xC3, 120);
const Bytes kTwoNotes = Cat({NoteEv(0, 0, 15, 47), NoteEv(48, 0, 17, 47), EndEv(48)});

TEST(ReadMld, LaterConstructsReadAsTheyAreMeant) {
  struct Case {
    const char* name;
    Bytes file;
    unsigned later;
    std::vector<Placed> notes;
    std::vector<unsigned> ticks;
    int quarter = 48;
    int voice = 0;  // UnplayedVoiceData
  } cases[] = {
      {"sampled voice before the notes",
       OneTrack(Cat(
           {kTempo48, Block(0, 0xFF, Repeat(kNoteLike, 2)), NoteEv(24, 0, 15, 47), NoteEv(48, 0, 17, 47), EndEv(48)})),
       kMldLongBlock,
       {{0, 60, 24, 48}, {0, 62, 72, 48}},
       {120},
       48,
       1},
      {"only sampled voice",
       MldFile(2, {},
               {Cat({kTempo48, Block(0, 0xFF, kNoteLike), EndEv(240)}), Cat({Block(0, 0xF2, kNoteLike), EndEv(240)})}),
       kMldLongBlock,
       {},
       {240, 240},
       48,
       1},
      {"0xF0 with a 300-byte length",
       OneTrack(Cat({Block(0, 0xF0, kNoteLike), NoteEv(0, 0, 15, 47), EndEv(48)})),
       kMldLongBlock,
       {{0, 60, 0, 48}},
       {48},
       48,
       1},
      {"4-byte notes with each octave shift",
       MldFile(1, Chunk("note", Be16(1)),
               {Cat({{0, 15, 47, 0xFC}, {48, 15, 47, 0x81}, {48, 15, 47, 0x02}, {48, 15, 47, 0x03}, EndEv(48)})}),
       kMldFourByteNotes,
       {{0, 60, 0, 48}, {0, 72, 48, 48}, {0, 36, 96, 48}, {0, 48, 144, 48}},
       {192}},
      {"timebase 0xCB",
       OneTrack(Cat({Meta(0, 0xCB, 100), NoteEv(0, 0, 15, 119), NoteEv(120, 0, 17, 119), EndEv(120)})),
       kMldFifteenBase,
       {{0, 60, 0, 120}, {0, 62, 120, 120}},
       {240},
       120},
      {"timebase 0xCA",
       OneTrack(Cat({Meta(0, 0xCA, 100), NoteEv(0, 0, 15, 59), NoteEv(60, 0, 17, 59), EndEv(60)})),
       kMldFifteenBase,
       {{0, 60, 0, 60}, {0, 62, 60, 60}},
       {120},
       60},
      {"a no-op in a long rest",
       OneTrack(
           Cat({NoteEv(0, 0, 15, 47), NoteEv(48, 0, 0, 0), Meta(200, 0xDE, 0), NoteEv(100, 0, 17, 47), EndEv(48)})),
       kMldNoOp,
       {{0, 60, 0, 48}, {0, 62, 348, 48}},
       {396}},
      {"an extended delta",
       OneTrack(Cat({NoteEv(0, 0, 15, 47), Meta(48, 0xDC, 2), NoteEv(16, 0, 17, 47), EndEv(48)})),
       kMldHighDelta,
       {{0, 60, 0, 48}, {0, 62, 576, 48}},
       {624}},
      {"adat before the track",
       WithBeforeTracks(Adat(Bytes(300, 0xFF)), Chunk("titl", Text("a")), kTwoNotes),
       kMldAudioChunk,
       {{0, 60, 0, 48}, {0, 62, 48, 48}},
       {96},
       48,
       1},
      {"adat in the header",
       MldFile(1, Cat({Adat(Bytes(300, 0xFF)), Chunk("titl", Text("a"))}), {kTwoNotes}),
       kMldAudioChunk,
       {{0, 60, 0, 48}, {0, 62, 48, 48}},
       {96},
       48,
       1},
      {"resource events",
       MldFile(1, Chunk("exst", Be16(1)),
               {Cat({NoteEv(0, 0, 15, 47),
                     {48, 0x7F, 0x00, 0x01, 0x3F},             // start: a byte and one extension byte
                     NoteEv(0, 0, 17, 47),                     //
                     {0, 0x7F, 0x80, 0x60},                    // level: one byte
                     {0, 0x7F, 0xF0, 0x00, 0x02, 0x7F, 0x7F},  // a 2-byte length
                     EndEv(48)})}),
       kMldResource,
       {{0, 60, 0, 48}, {0, 62, 48, 48}},
       {96},
       48,
       1},
      {"0x7F is a note without exst",
       OneTrack(Cat({NoteEv(0, 0, 15, 47), {48, 0x7F, 47}, EndEv(48)})),
       0,
       {{0, 60, 0, 48}, {1, 108, 48, 48}},
       {96, 96}},
      {"a cue in a sounding note",
       OneTrack(Cat({NoteEv(0, 0, 15, 95), Meta(48, 0xD0, 1), NoteEv(48, 0, 17, 47), EndEv(48)})),
       kMldCueInNote,
       {{0, 60, 0, 96}, {0, 62, 96, 48}},
       {144}},
      {"no end of track",
       OneTrack(Cat({NoteEv(0, 0, 15, 47), NoteEv(48, 0, 17, 47)})),
       kMldKeptLastNote,
       {{0, 60, 0, 48}, {0, 62, 48, 47}},
       {95}},
      {"an event spelling trac",
       MldFile(2, {},
               {Cat({NoteEv(0, 1, 15, 115), {'t', 'r', 'a'}, {'c', 0x4F, 47}, EndEv(48)}),
                Cat({NoteEv(0, 0, 20, 47), EndEv(48)})}),
       kMldTagInChunk,
       {{0, 60, 0, 116}, {0, 95, 116, 99}, {0, 60, 215, 48}, {1, 65, 0, 48}},
       {263, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConversionState state = ExpectPlaced(c.file, c.later, c.notes, c.ticks);
    EXPECT_EQ(state.QuarterTicks, c.quarter);
    EXPECT_EQ(state.WholeNoteTicks, 4 * c.quarter);
    EXPECT_EQ(state.UnplayedVoiceData, c.voice);
  }
}

// A chunk's length is trusted when it ends at the next chunk's tag, at the
// end of the file, or right after an end-of-track event; with any other
// length the tags bound the track, as before.
TEST(ReadMld, ChunkLengthCountsOnlyWhenItEndsCleanly) {
  // By its length: notes of 60, 95 ("tra"), a skipped event ('c' FF B0 00),
  // a note of 60 and another skipped event. By the tags: "trac" ends the
  // first track at 60's gate, and the next track is 4F 2F 30 (pitch 92 after
  // 79 ticks), FF B0 00 (a rest of channel 2, not taken), the end event.
  const Bytes spelling = Cat({NoteEv(0, 1, 15, 115),
                              {'t', 'r', 'a'},
                              {'c', 0xFF, 0xB0, 0x00},
                              {0x00, 0x4F, 47},
                              {48, 0xFF, 0xB0, 0x00},
                              EndEv(48)});
  const Bytes second = Cat({NoteEv(0, 0, 20, 47), EndEv(48)});
  const auto lengthBy = [&](int by) {
    Bytes file = MldFile(2, {}, {spelling, second});
    file[13 + 7] = uint8_t(int(spelling.size()) + by);  // the first chunk's length, low byte
    return file;
  };
  const std::vector<Placed> byLength{{0, 60, 0, 116}, {0, 95, 116, 99}, {0, 60, 215, 48}};
  struct Case {
    const char* name;
    Bytes file;
    unsigned later;
    std::vector<Placed> notes;
    std::vector<unsigned> ticks;
  } cases[] = {
      {"at the next chunk",
       lengthBy(0),
       kMldTagInChunk,
       {{0, 60, 0, 116}, {0, 95, 116, 99}, {0, 60, 215, 48}, {1, 65, 0, 48}},
       {311, 48}},
      {"at the end of the file", MldFile(2, {}, {spelling}), kMldTagInChunk, byLength, {311}},
      {"after the end event", Cat({MldFile(2, {}, {spelling}), {0, 0}}), kMldTagInChunk, byLength, {311}},
      {"one short", lengthBy(-1), 0, {{0, 60, 0, 115}, {1, 92, 79, 49}, {2, 65, 0, 48}}, {115, 382, 48}},
      {"one long", lengthBy(1), 0, {{0, 60, 0, 115}, {1, 92, 79, 49}, {2, 65, 0, 48}}, {115, 382, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPlaced(c.file, c.later, c.notes, c.ticks);
  }
}

TEST(ReadMld, FourByteNotesKeepNoVelocity) {
  Read r(MldFile(1, Chunk("note", Be16(1)), {Cat({{0, 15, 47, 0x10}, {48, 17, 47, 0xFC}, EndEv(48)})}));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 48), Item(62, 48)}));
  // A "note" chunk of any other value or size leaves the notes 3 bytes long.
  for (const Bytes& chunk : {Chunk("note", Be16(0)), Chunk("note", Be16(2)), Chunk("note", {0, 0, 1})})
    EXPECT_EQ(Read(MldFile(1, chunk, {kTwoNotes})).bytes(), Cat({{0x00, 0x78}, Item(60, 48), Item(62, 48)}));
}

TEST(ReadMld, VoiceDataIsNotedInAnyLayout) {
  struct Case {
    Bytes events;
    int voice;
  } cases[] = {
      {Block(0, 0xF0, {1, 2}), 1},
      {Block(0, 0xFF, {}), 0},
      {Meta(0, 0xE0, 1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(OneTrack(Cat({c.events, kTwoNotes}))).state.UnplayedVoiceData, c.voice);
}

}  // namespace
}  // namespace tonbo
