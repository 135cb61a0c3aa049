// The Standard MIDI File reader: tracks and channel passes, which note the
// line follows where notes overlap, the detail-setting cuts, programs,
// tempo and whole-note ticks, and files that are cut short or hostile.
#include "core/midi_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/format_table.h"
#include "core/midi_writer.h"
#include "tests/midi_support.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using midi_support::Describe;
using midi_support::EndOfTrack;
using midi_support::MakeSmf;
using test_support::Bytes;

Bytes Ev(uint32_t delta, Bytes event) {
  Bytes b;
  midi_support::AppendVlq(b, delta);
  b.insert(b.end(), event.begin(), event.end());
  return b;
}
Bytes On(uint32_t d, int ch, int key, int vel = 100) { return Ev(d, {uint8_t(0x90 | ch), uint8_t(key), uint8_t(vel)}); }
Bytes Off(uint32_t d, int ch, int key) { return Ev(d, {uint8_t(0x80 | ch), uint8_t(key), 64}); }
Bytes Prog(uint32_t d, int ch, int p) { return Ev(d, {uint8_t(0xC0 | ch), uint8_t(p)}); }
Bytes Tempo(uint32_t d, uint32_t us) {
  return Ev(d, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}
Bytes Text(uint32_t d, uint8_t type, std::string_view s) {
  Bytes b = {0xFF, type, uint8_t(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return Ev(d, b);
}

// A track chunk's events: the parts in order, then the end-of-track event.
Bytes Track(std::initializer_list<Bytes> parts, bool end = true) {
  Bytes t;
  for (const auto& p : parts) t.insert(t.end(), p.begin(), p.end());
  if (end) {
    const Bytes e = EndOfTrack();
    t.insert(t.end(), e.begin(), e.end());
  }
  return t;
}

struct Settings {
  int highNotePriority = 0;
  int shortNoteCut = 0;
  int lowNoteCut = 0;
};

struct Read {
  ConversionState state;
  MelodyStream stream;
  std::string text;
};

// Every item whole, pitches 2..127, durations 1..65535, no 0xFF at the end.
void ExpectWellFormed(std::span<const uint8_t> s) {
  ASSERT_GE(s.size(), 2u);
  std::size_t end = 2;
  ItemKind last = ItemKind::End;
  for (StreamItem it = ItemAt(s, 2); it.kind != ItemKind::End; it = NextItem(s, it)) {
    end = it.next();
    last = it.kind;
    if (it.kind == ItemKind::Note) {
      EXPECT_GE(it.code, 2);
      EXPECT_LE(it.code, 127);
    }
    if (it.IsSound()) {
      EXPECT_GE(it.duration, 1u);
    }
  }
  EXPECT_EQ(end, s.size());
  EXPECT_NE(last, ItemKind::TrackEnd);
}

std::unique_ptr<Read> ReadFile(const Bytes& file, Settings set = {}) {
  auto r = std::make_unique<Read>();
  r->state.HighNotePriority = set.highNotePriority;
  r->state.ShortNoteCut = set.shortNoteCut;
  r->state.LowNoteCut = set.lowNoteCut;
  ReadMidi(r->state, file, r->stream);
  r->text = Describe(r->stream.view());
  ExpectWellFormed(r->stream.view());
  return r;
}

struct Case {
  const char* name;
  Bytes file;
  Settings settings;
  std::string expected;
  int trackCount;
};

// Files of one or two tracks whose melody lines show one rule each.
TEST(MidiReader, MelodyLines) {
  const Case cases[] = {
      {"conductor leaves no stream track",
       MakeSmf(1, 240,
               {Track({Tempo(0, 500000)}), Track({On(0, 0, 60), Off(240, 0, 60)}),
                Track({On(120, 1, 64), Off(240, 1, 64)})}),
       {},
       "60/240 | r120 64/240",
       2},
      {"format 0: one pass per channel, channel 0 first",
       MakeSmf(0, 240,
               {Track({On(0, 0, 60), On(0, 3, 67), Off(240, 0, 60), Off(0, 3, 67), On(0, 3, 69), Off(120, 3, 69)})}),
       {},
       "60/240 r120 | 67/240 69/120",
       2},
      {"format 0: program changes of other channels are not this pass's",
       MakeSmf(0, 240, {Track({Prog(0, 0, 3), Prog(0, 1, 7), On(0, 0, 60), Off(240, 0, 60), On(0, 1, 62), Off(240, 1, 62)})}),
       {},
       "p3 60/240 r240 | p7 r240 62/240",
       2},
      {"together on one channel, the later note wins",
       MakeSmf(1, 240, {Track({On(0, 0, 60), On(0, 0, 64), Off(240, 0, 60), Off(0, 0, 64)})}),
       {},
       "64/240",
       1},
      {"together on one channel, the later note wins even when lower",
       MakeSmf(1, 240, {Track({On(0, 0, 64), On(0, 0, 60), Off(240, 0, 64), Off(0, 0, 60)})}),
       {},
       "60/240",
       1},
      {"high-note priority keeps the higher of two",
       MakeSmf(1, 240, {Track({On(0, 0, 64), On(0, 0, 60), Off(240, 0, 64), Off(0, 0, 60)})}),
       {.highNotePriority = 1},
       "64/240",
       1},
      {"high-note priority: a higher note still interrupts",
       MakeSmf(1, 240, {Track({On(0, 0, 60), On(0, 0, 64), Off(240, 0, 60), Off(0, 0, 64)})}),
       {.highNotePriority = 1},
       "64/240",
       1},
      {"high-note priority: a lower note after the short-note cut interrupts",
       MakeSmf(1, 240, {Track({On(0, 0, 64), On(100, 0, 60), On(10, 0, 59), Off(130, 0, 60), Off(0, 0, 59)})}),
       {.highNotePriority = 1, .shortNoteCut = 20},
       "64/100 60/140",
       1},
      {"a higher channel does not interrupt, a lower one does",
       MakeSmf(1, 240,
               {Track({On(0, 1, 60), On(60, 2, 64), On(60, 0, 67), Off(120, 0, 67), Off(0, 1, 60), Off(0, 2, 64)})}),
       {},
       "60/120 67/120",
       1},
      {"note-off of another key is ignored; velocity 0 ends the note",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(100, 0, 62), On(140, 0, 60, 0), On(60, 0, 62), Off(120, 0, 62)})}),
       {},
       "60/240 r60 62/120",
       1},
      {"running status",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Bytes{0x81, 0x70, 60, 0, 0x00, 62, 100, 0x78, 62, 0}})}),
       {},
       "60/240 62/120",
       1},
      {"running status carries over a meta event",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Text(0, 0x01, "x"), Bytes{0x81, 0x70, 60, 0}})}),
       {},
       "60/240",
       1},
      {"system exclusive is skipped, its delta counts",
       MakeSmf(1, 240,
               {Track({Bytes{0x64, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x00, 0xF7, 0x01, 0x90}, On(20, 0, 60), Off(240, 0, 60)})}),
       {},
       "r120 60/240",
       1},
      {"program changes go before the rest before their note",
       MakeSmf(1, 240, {Track({Prog(0, 0, 0), On(0, 0, 60), Off(240, 0, 60), Prog(0, 0, 5), On(100, 0, 62), Off(240, 0, 62)})}),
       {},
       "p0 60/240 p5 r100 62/240",
       1},
      {"low-note cut: a note not above it is rest time",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60), On(0, 0, 61), Off(240, 0, 61)})}),
       {.lowNoteCut = 60},
       "r240 61/240",
       1},
      {"short-note cut: a note not longer than it is rest time",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(100, 0, 60), On(0, 0, 62), Off(101, 0, 62)})}),
       {.shortNoteCut = 100},
       "r100 62/101",
       1},
      {"a note longer than 65535 ticks goes on as rest",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(70000, 0, 60)})}),
       {},
       "60/65535 r4465",
       1},
      {"pitches are clamped to 2..127",
       MakeSmf(1, 240, {Track({On(0, 0, 1), Off(10, 0, 1), On(0, 0, 0x9F), Off(10, 0, 0x9F)})}),
       {},
       "2/10 127/10",
       1},
      {"rest after the last note counts; the end-of-track delta does not",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60), Bytes{0x60, 0xB0, 7, 100}, Bytes{0x32, 0xFF, 0x2F, 0x00}},
                              false)}),
       {},
       "60/240 r96",
       1},
      {"a note still sounding at the end of its track is closed",
       MakeSmf(1, 240, {Track({Prog(0, 0, 9), On(10, 0, 60), Ev(480, {0xB0, 1, 2})})}),
       {},
       "p9 r10 60/480",
       1},
      {"a track without notes between two leaves no stream track",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60)}), Track({Ev(480, {0xB0, 7, 100})}),
                        Track({On(0, 2, 62), Off(240, 2, 62)})}),
       {},
       "60/240 | 62/240",
       2},
      {"a trailing track without notes leaves no 0xFF",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60)}), Track({Ev(480, {0xB0, 7, 100}), Off(10, 1, 5)})}),
       {},
       "60/240",
       1},
      {"format 2 gives no notes", MakeSmf(2, 240, {Track({On(0, 0, 60), Off(240, 0, 60)})}), {}, "", 1},
      {"no input at all", Bytes{}, {}, "", 1},
      {"bytes outside chunks are skipped",
       [] {
         Bytes f = {'j', 'u', 'n', 'k'};
         const Bytes smf = MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60)})});
         f.insert(f.end(), smf.begin(), smf.end());
         f.insert(f.begin() + 18, {'x', 'y'});  // between the header and the track
         return f;
       }(),
       {},
       "60/240",
       1},
      {"a note still sounding when the input ends without end-of-track is lost",
       MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60), On(0, 0, 62)}, false)}),
       {},
       "60/240",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ReadFile(c.file, c.settings);
    EXPECT_EQ(r->text, c.expected);
    EXPECT_EQ(r->state.TrackCount, c.trackCount);
  }
}

TEST(MidiReader, TrackOffsetsAndKeyRanges) {
  const auto r = ReadFile(
      MakeSmf(1, 240,
              {Track({Tempo(0, 500000)}), Track({On(0, 0, 60), Off(240, 0, 60), On(0, 0, 72), Off(240, 0, 72)}),
               Track({Ev(0, {0xB0, 7, 1})}), Track({On(480, 1, 50), Off(240, 1, 50)}), Track({Ev(0, {0xB0, 7, 1})})}));
  EXPECT_EQ(r->text, "60/240 72/240 | r480 50/240");
  EXPECT_EQ(r->state.TrackCount, 2);
  EXPECT_EQ(r->state.TrackOffset[0], 2);
  EXPECT_EQ(r->state.TrackOffset[1], 9);
  EXPECT_EQ(r->state.TrackOffset[2], 0);  // the empty trailing track is gone
  EXPECT_EQ(r->state.MinPitch[0], 60);
  EXPECT_EQ(r->state.MaxPitch[0], 72);
  EXPECT_EQ(r->state.MinPitch[1], 50);
  EXPECT_EQ(r->state.MaxPitch[1], 50);
  EXPECT_EQ(r->state.MinPitch[2], 0);
  EXPECT_EQ(r->state.LeadingRest, 0);
}

TEST(MidiReader, LeadingRestIsTheShortestBeforeAFirstNote) {
  struct LeadCase {
    uint32_t first, second;
    int leadingRest;
  };
  const LeadCase cases[] = {{480, 240, 240}, {240, 480, 240}, {0, 100, 0}, {300, 300, 300}};
  for (const auto& c : cases) {
    const auto r = ReadFile(
        MakeSmf(1, 240, {Track({On(c.first, 0, 60), Off(10, 0, 60)}), Track({On(c.second, 1, 60), Off(10, 1, 60)})}));
    EXPECT_EQ(r->state.LeadingRest, c.leadingRest) << c.first << ", " << c.second;
  }
  // When the first MIDI track has no note, the next one is the first stream track.
  const auto r = ReadFile(MakeSmf(1, 240, {Track({Tempo(0, 500000)}), Track({On(700, 0, 60), Off(10, 0, 60)})}));
  EXPECT_EQ(r->state.LeadingRest, 700);
}

TEST(MidiReader, TitleAndAuthorComeFromTheFirstTexts) {
  const auto r = ReadFile(MakeSmf(1, 240,
                                  {Track({Text(0, 0x03, "Song"), Text(0, 0x02, "(c) us"), Text(0, 0x02, "later")}),
                                   Track({Text(0, 0x03, "Piano"), On(0, 0, 60), Off(10, 0, 60)})}));
  EXPECT_EQ(r->state.Title.view(), "Song");
  EXPECT_EQ(r->state.Author.view(), "(c) us");
  const auto longName = ReadFile(MakeSmf(1, 240, {Track({Ev(0, [] {
                                           Bytes b = {0xFF, 0x03, 0x82, 0x2C};  // 300 bytes
                                           b.insert(b.end(), 300, 'n');
                                           return b;
                                         }())})}));
  EXPECT_EQ(longName->state.Title.view(), std::string(255, 'n'));
}

// Division, the first tempo and the whole-note ticks chosen for the handsets.
TEST(MidiReader, TempoAndWholeNoteTicks) {
  struct TempoCase {
    int division;
    uint32_t micros;  // 0: no tempo event
    int quarterTicks, wholeNoteTicks, tempo, streamTempo;
  };
  const TempoCase cases[] = {
      {480, 0, 480, 1920, 120, 120},         // Tempo 240 before the choice, x = 120
      {96, 300000, 96, 768, 100, 200},       // 200 per minute: x = 200 > 180, w doubles
      {240, 500000, 240, 960, 120, 120},     //
      {24, 1000000, 24, 48, 120, 60},        // x = 60 < 84: w halves
      {480, 250000, 480, 3840, 120, 240},    //
      {0, 0, 240, 960, 120, 120},            // division 0 is read as 240
      {1, 0, 1, 1, 0, 120},                  // Tempo 0: w halves down to 1, never to 0
      {240, 1, 240, 30720, 1875000, 65535},  // 60000000 per minute does not fit the stream's 16 bits
      {240, 0xFFFFFF, 240, 30, 96, 3},       // five halvings at most
  };
  for (const auto& c : cases) {
    Bytes conductor = c.micros ? Track({Tempo(0, c.micros)}) : Track({});
    const auto r = ReadFile(MakeSmf(1, c.division, {conductor, Track({On(0, 0, 60), Off(10, 0, 60)})}));
    SCOPED_TRACE(testing::Message() << "division " << c.division << " us " << c.micros);
    EXPECT_EQ(r->state.QuarterTicks, c.quarterTicks);
    EXPECT_EQ(r->state.WholeNoteTicks, c.wholeNoteTicks);
    EXPECT_EQ(r->state.Tempo, c.tempo);
    EXPECT_EQ(r->stream.Tempo(), c.streamTempo);
  }
}

// Later tempo changes before the first note: the one in force at it counts.
TEST(MidiReader, TempoInForceAtTheFirstNote) {
  struct ListCase {
    uint32_t firstNote;
    int streamTempo;
    int wholeNoteTicks;
  };
  const ListCase cases[] = {
      {0, 120, 960},     // before both later changes
      {479, 120, 960},   //
      {480, 240, 1920},  // the change at 480
      {600, 240, 1920},  //
      {960, 60, 480},    // the last change, at 960
      {5000, 60, 480},   //
  };
  for (const auto& c : cases) {
    const auto r = ReadFile(MakeSmf(1, 240,
                                    {Track({Tempo(0, 500000), Tempo(480, 250000), Tempo(480, 1000000)}),
                                     Track({On(c.firstNote, 0, 60), Off(10, 0, 60)})}));
    EXPECT_EQ(r->stream.Tempo(), c.streamTempo) << c.firstNote;
    EXPECT_EQ(r->state.WholeNoteTicks, c.wholeNoteTicks) << c.firstNote;
    EXPECT_EQ(r->state.Tempo, 120);
  }
  // A zero tempo is no tempo at all.
  const auto zero = ReadFile(
      MakeSmf(1, 240, {Track({Tempo(0, 0), Tempo(0, 250000)}), Track({On(0, 0, 60), Off(10, 0, 60)})}));
  EXPECT_EQ(zero->stream.Tempo(), 240);
  // Ten changes fill the list; the tenth then holds only up to where the list ends.
  std::vector<Bytes> changes = {Tempo(0, 500000)};
  for (int i = 0; i < 10; ++i) changes.push_back(Tempo(100, 600000 - 10000 * uint32_t(i)));
  Bytes conductor;
  for (const auto& b : changes) conductor.insert(conductor.end(), b.begin(), b.end());
  const Bytes e = EndOfTrack();
  conductor.insert(conductor.end(), e.begin(), e.end());
  const auto full = ReadFile(MakeSmf(1, 240, {conductor, Track({On(2000, 0, 60), Off(10, 0, 60)})}));
  EXPECT_EQ(full->stream.Tempo(), 120);  // the tenth entry (at 1000) is not taken
  const auto ninth = ReadFile(MakeSmf(1, 240, {conductor, Track({On(950, 0, 60), Off(10, 0, 60)})}));
  EXPECT_EQ(ninth->stream.Tempo(), 60000000 / 520000);
}

// Program P of the file is the 0xFC P item, and the MIDI file written from
// the stream changes to P again, 0 included.
TEST(MidiReader, ProgramsSurviveMidiToStreamToMidi) {
  for (int p : {0, 1, 64, 127}) {
    const int second = 127 - p;
    const auto r = ReadFile(MakeSmf(
        1, 240,
        {Track({Prog(0, 0, p), On(0, 0, 60), Off(240, 0, 60), Prog(0, 0, second), On(0, 0, 62), Off(240, 0, 62)})}));
    EXPECT_EQ(r->text, "p" + std::to_string(p) + " 60/240 p" + std::to_string(second) + " 62/240");
    ConversionState st = r->state;
    st.Program = 42;
    OutputBuffer out;
    WriteMidi(st, ExportSettings{}, r->stream, out);
    midi_support::Smf smf;
    ASSERT_EQ(midi_support::ParseSmf(out.view(), &smf), "");
    ASSERT_EQ(smf.tracks.size(), 2u);
    std::vector<int> programAtNote;
    int program = -1;
    for (const auto& ev : smf.tracks[1]) {
      if ((ev.status & 0xF0) == 0xC0) program = ev.data[0];
      if ((ev.status & 0xF0) == 0x90) programAtNote.push_back(program);
    }
    EXPECT_EQ(programAtNote, (std::vector<int>{p, second}));
  }
}

TEST(MidiReader, CutShortFilesReadWhatTheyCan) {
  const Bytes good = MakeSmf(1, 240, {Track({On(0, 0, 60), Off(240, 0, 60)}, false)});
  struct CutCase {
    const char* name;
    Bytes tail;
    std::string expected;
    std::string title;
  };
  const CutCase cases[] = {
      {"last event cut off", {0x00, 0x90, 62}, "60/240", ""},
      {"delta runs off the end", {0x81, 0x82}, "60/240", ""},
      {"sysex length past the end", {0x00, 0xF0, 0x7F, 1, 2}, "60/240", ""},
      {"text length past the end", {0x00, 0xFF, 0x03, 0x20, 'a', 'b'}, "60/240", "ab"},
      {"meta length runs off the end", {0x00, 0xFF, 0x03, 0x83}, "60/240", ""},
      {"tempo cut short", {0x00, 0xFF, 0x51, 0x03, 0x07}, "60/240", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = good;
    f.insert(f.end(), c.tail.begin(), c.tail.end());
    const auto r = ReadFile(f);
    EXPECT_EQ(r->text, c.expected);
    EXPECT_EQ(r->state.Title.view(), c.title);
    EXPECT_EQ(r->stream.Tempo(), 120);
  }
  // Every prefix of a file reads without touching a byte past it.
  const Bytes whole = MakeSmf(0, 96,
                              {Track({Text(0, 3, "t"), Tempo(0, 400000), Prog(0, 1, 4), On(0, 0, 60), On(0, 1, 64),
                                      Bytes{0x10, 65, 90}, Off(96, 0, 60), Off(0, 1, 64), Off(0, 1, 65)})});
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + long(n));
    const auto r = ReadFile(prefix);
    if (n == whole.size()) {
      EXPECT_EQ(r->text, "60/112 | p4 64/16 65/96");
    }
  }
}

TEST(MidiReader, HeaderLengthPastTheEndStillReadsTheTracks) {
  Bytes f = MakeSmf(1, 480, {Track({On(0, 0, 60), Off(480, 0, 60)})});
  f[4] = 0x7F, f[5] = 0xFF, f[6] = 0xFF, f[7] = 0xFF;
  const auto r = ReadFile(f);
  EXPECT_EQ(r->text, "60/480");
  EXPECT_EQ(r->state.QuarterTicks, 480);
}

TEST(MidiReader, FormatZeroPassesEndOnHostileFiles) {
  // Fifty format-0 files in a row, one channel each: every chunk is walked
  // sixteen times and each gives one stream track.
  Bytes f;
  for (int i = 0; i < 50; ++i) {
    const Bytes one = MakeSmf(0, 240, {Track({On(0, i % 16, 60 + i % 16), Off(10, i % 16, 60 + i % 16)})});
    f.insert(f.end(), one.begin(), one.end());
  }
  const auto r = ReadFile(f);
  EXPECT_EQ(r->state.TrackCount, 50);
  EXPECT_EQ(r->text.substr(0, 17), "60/10 | 61/10 | 6");
  // The same chunks without end-of-track events: the first track runs on
  // through all that follows, once per pass.
  Bytes g;
  for (int i = 0; i < 50; ++i) {
    const Bytes one = MakeSmf(
        0, 240, {Track({On(0, i % 16, 60 + i % 16), Off(10, i % 16, 60 + i % 16), Prog(0, 15, 1)}, i == 49)});
    g.insert(g.end(), one.begin(), one.end());
  }
  const auto s = ReadFile(g);
  EXPECT_LE(s->state.TrackCount, 16);
}

void ExpectSameReading(const ConversionState& a, const MelodyStream& sa, const ConversionState& b,
                       const MelodyStream& sb) {
  EXPECT_TRUE(std::equal(sa.view().begin(), sa.view().end(), sb.view().begin(), sb.view().end()));
  EXPECT_EQ(a.Tempo, b.Tempo);
  EXPECT_EQ(a.TrackCount, b.TrackCount);
  EXPECT_EQ(a.Title.view(), b.Title.view());
  EXPECT_EQ(a.Author.view(), b.Author.view());
  EXPECT_EQ(a.WholeNoteTicks, b.WholeNoteTicks);
  EXPECT_EQ(a.QuarterTicks, b.QuarterTicks);
  EXPECT_EQ(a.LeadingRest, b.LeadingRest);
  EXPECT_EQ(a.MinPitch, b.MinPitch);
  EXPECT_EQ(a.MaxPitch, b.MaxPitch);
  EXPECT_EQ(a.TrackOffset, b.TrackOffset);
}

// Leaving out the passes over channels without notes changes nothing: not
// the tempo taken from before the first note, not where the stream's limit
// ends the reading.
TEST(MidiReader, IdlePassesLeftOutChangeNothing) {
  std::vector<Bytes> files;
  // Notes on channels 3 and 9 only, tempo changes before and among them.
  files.push_back(MakeSmf(0, 240,
                          {Track({Tempo(0, 500000), Tempo(100, 400000), On(100, 3, 60), Tempo(50, 300000),
                                  On(50, 9, 40), Off(240, 3, 60), Off(0, 9, 40), Tempo(0, 200000)})}));
  // A second track chunk in format 0 is read from the pass the first ended at.
  files.push_back(MakeSmf(
      0, 240,
      {Track({On(0, 1, 60), Off(10, 1, 60)}), Track({On(0, 1, 62), Off(10, 1, 62), On(0, 15, 64), Off(10, 15, 64)})}));
  // A full first line, then notes on channel 12: around the stream's limit.
  for (int notes : {43685, 43686, 43687, 43688}) {
    Bytes events;
    for (int i = 0; i < notes; ++i) {
      const Bytes a = On(0, 0, 60 + i % 12), b = Off(10, 0, 60 + i % 12);
      events.insert(events.end(), a.begin(), a.end());
      events.insert(events.end(), b.begin(), b.end());
    }
    for (uint32_t rest : {0u, 70000u, 200000u}) {
      Bytes e = events;
      const Bytes tail = Track({Ev(rest, {0xB0, 7, 1}), On(0, 12, 70), Off(10, 12, 70)});
      e.insert(e.end(), tail.begin(), tail.end());
      files.push_back(MakeSmf(0, 240, {e}));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    auto a = std::make_unique<Read>(), b = std::make_unique<Read>();
    ReadMidi(a->state, files[i], a->stream);
    ReadMidiEveryPass(b->state, files[i], b->stream);
    ExpectSameReading(a->state, a->stream, b->state, b->stream);
    ExpectWellFormed(a->stream.view());
  }
  const auto r = ReadFile(files[0]);
  EXPECT_EQ(r->text, "r200 60/340 | r300 40/240");
  EXPECT_EQ(r->stream.Tempo(), 150);
  EXPECT_EQ(ReadFile(files[1])->text, "60/10 | r10 64/10");
}

// While the first stream track has no note, every pass adds the tempo
// changes to the list, each with the time since that pass last closed a
// segment, and another channel's note-off closes one only while the pass's
// own channel is silent. Channel 0 has nothing, so pass 0 adds tempo B at
// 30 (after channel 2's note-off); pass 1 adds A at 0 and B at 160 (its note
// began at 40). The first note comes after 40 ticks: A holds there.
TEST(MidiReader, EmptyPassesStillFillTheTempoList) {
  const Bytes file = MakeSmf(
      0, 240,
      {Track({Tempo(0, 500000), On(40, 1, 64), On(20, 2, 60), Off(110, 2, 60), Tempo(30, 400000), Off(140, 1, 64)})});
  const auto r = ReadFile(file);
  EXPECT_EQ(r->text, "r40 64/300 | r60 60/110 r170");
  EXPECT_EQ(r->state.LeadingRest, 40);
  EXPECT_EQ(r->stream.Tempo(), 120);  // A; B would give 150
  auto every = std::make_unique<Read>();
  ReadMidiEveryPass(every->state, file, every->stream);
  ExpectSameReading(r->state, r->stream, every->state, every->stream);
}

TEST(MidiReader, StopsBeforeTheStreamIsFull) {
  Bytes events;
  for (int i = 0; i < 50000; ++i) {
    const Bytes a = On(0, 0, 60 + i % 12), b = Off(10, 0, 60 + i % 12);
    events.insert(events.end(), a.begin(), a.end());
    events.insert(events.end(), b.begin(), b.end());
  }
  const auto r = ReadFile(MakeSmf(1, 240, {events, Track({On(0, 1, 70), Off(10, 1, 70)})}));
  EXPECT_GT(r->stream.length(), 0x1FFF8u);
  EXPECT_LE(r->stream.length(), kBufferCapacity);
  EXPECT_EQ(r->state.TrackCount, 1);
  // Long rests at a full stream end there too.
  Bytes longRests;
  for (int i = 0; i < 20000; ++i) {
    const Bytes a = On(0x0FFFFFFF, 0, 60), b = Off(10, 0, 60);
    longRests.insert(longRests.end(), a.begin(), a.end());
    longRests.insert(longRests.end(), b.begin(), b.end());
  }
  const auto l = ReadFile(MakeSmf(1, 240, {longRests}));
  EXPECT_LE(l->stream.length(), kBufferCapacity);
}

TEST(MidiReader, IsTheMidRowsReader) {
  const FormatInfo* f = FormatByExtension(".rmi");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->reader, &ReadMidi);
}

}  // namespace
}  // namespace tonbo
