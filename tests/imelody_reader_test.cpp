// The i-melody reader: header chunks, the two reading modes, gates and
// merged notes, instrument items, tempo and timebase, bounds.
#include "formats/imelody_reader.h"

#include <gtest/gtest.h>

#include "tests/imelody_fixtures.h"

namespace tonbo {
namespace {

using namespace mld_test;

struct Read {
  ConversionState state;
  MelodyStream stream;
  explicit Read(const Bytes& file, ConversionState start = {}) : state(start) { ReadMld(state, file, stream); }
  Bytes bytes() const { return StreamBytes(stream); }
};

Bytes OneTrack(const Bytes& events) {
  return MldFile(1, {}, {events});
}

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
  // last note with its gate; only the last pass loses its pending note.
  const Bytes expected = Cat({{0x00, 0x78}, Rest(48), Item(62, 41), Rest(7), Item(64, 40), kEndTrack});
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
  const Bytes expected =
      Cat({{0x00, 0x78}, Item(60, 41), Rest(7), Item(62, 41), Rest(55), kEndTrack, Item(65, 11), Rest(13)});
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
      {5, 0xFF, 0xF0, 0x12, 0x02, 'a', 'b'},  // only the low length byte counts
      {5, 0xFF, 0xF5, 0x00, 0x00},            // two argument bytes
      Meta(4, 0xB0, 7),                       // one argument byte
  });
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 10), skipped, NoteEv(0, 0, 17, 24), EndEv(24)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 11), Rest(13), Item(62, 24)}));
}

TEST(ReadMld, TrackWithoutEndEventLosesItsLastNote) {
  Read r(OneTrack(Cat({NoteEv(0, 0, 15, 40), NoteEv(48, 0, 17, 40)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Item(60, 41), Rest(7)}));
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
    EXPECT_EQ(r.bytes(), (Bytes{0x00, 0x78}));  // the pending note is not written
    EXPECT_EQ(r.state.NoteCount[0], 1);
    EXPECT_EQ(r.state.TrackCount, 1);
  }
  EXPECT_EQ(Read(Cat({Text("melo"), Bytes(5, 0)})).state.TrackCount, 0);
}

TEST(ReadMld, ChannelPassesEndEvenWhenTheTrackResetsTheChannel) {
  // A "melo" inside the track sets channel 0 again; the second pass over the
  // chunk is the last.
  const Bytes melo = Cat({Text("melo"), Be32(0), Be16(0), {1, 1, 1}});
  Read r(OneTrack(Cat({NoteEv(0, 1, 15, 40), melo, EndEv(48)})));
  EXPECT_EQ(r.bytes(), Cat({{0x00, 0x78}, Rest(48), kEndTrack, Item(60, 41), Rest(7)}));
  EXPECT_EQ(r.state.TrackCount, 2);
}

}  // namespace
}  // namespace tonbo
