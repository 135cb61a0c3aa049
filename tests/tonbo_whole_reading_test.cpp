// tonbo and the two readings: MIDI output from the whole melody, --line
// for the one-line reading, the flags of the line refused without it, and
// info's figures of both.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/smf_reader.h"
#include "tests/mld_fixtures.h"
#include "tests/platform_fixtures.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using namespace test_support;
using namespace mld_test;

// A chord on channel 0 and a note on channel 1 at once.
Bytes Chords() {
  // The three notes start together and the end comes 48 ticks in, so the readings give different
  // counts: 3 in the whole melody, 2 with one note per channel and 1 when the channels are merged
  // as well.
  return MldFile(
      1, {}, {Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(0, 0, 16, 48), NoteEv(0, 1, 24, 24), EndEv(48)})});
}

// The read is checked with EXPECT because gtest's ASSERT macros return without a value and do not
// compile in a function that returns one. A failed read is reported here, and the caller then
// compares whatever count `smf` holds.
int64_t NotesOf(const Bytes& midi) {
  SmfFile smf;
  EXPECT_EQ(ReadSmf(midi, smf), "");
  return smf.notes;
}

TEST(TonboWholeReading, ConvertToMidiWritesTheWholeMelodyAndLineTheOneLine) {
  TempDir dir;
  const std::string mld = dir.Write("chords.mld", Chords());
  const std::string mid = dir.Write("in.mid",
                                    testing::Smf(0, 480, {testing::Track().Tempo(0, 500000).Note(0, 60, 480).End(0)}));
  // The output path must be the last argument, since the loop reads the result back from
  // `args.back()`.
  struct Case {
    std::vector<std::string> args;
    int64_t notes;
  };
  const Case cases[] = {
      {{"convert", mld, dir / "whole.mid"}, 3},
      {{"convert", "--player", mld, dir / "player.mid"}, 3},
      {{"convert", "--line", mld, dir / "line.mid"}, 2},
      {{"convert", "--line", "--pseudo-chord", mld, dir / "merged.mid"}, 1},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunTonbo(c.args);
    ASSERT_EQ(r.status, 0) << Joined(c.args) << r.err;
    EXPECT_EQ(NotesOf(ReadFile(c.args.back())), c.notes) << Joined(c.args);
  }
  // A MIDI file is copied as it is; the player's settings change its numbers only.
  ASSERT_EQ(RunTonbo({"convert", mid, dir / "copy.mid"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "copy.mid"), ReadFile(mid));
  // Speed 32 halves the 500000 microseconds a quarter to 250000, and the transposition takes note
  // 60 to 62. Both fit the bytes already there, three for a tempo and one for a note number, so
  // the file keeps its size.
  ASSERT_EQ(RunTonbo({"convert", "--speed", "32", "--transpose", "2", mid, dir / "fast.mid"}).status, 0);
  const Bytes fast = ReadFile(dir / "fast.mid");
  EXPECT_EQ(fast.size(), ReadFile(mid).size());
  SmfFile smf;
  ASSERT_EQ(ReadSmf(fast, smf), "");
  EXPECT_EQ(smf.tempos.at(0).microsPerQuarter, 250000u);
  EXPECT_EQ(std::count_if(smf.events.begin(), smf.events.end(),
                          [](const SmfEvent& e) { return e.IsNoteOn() && e.data1 == 62; }),
            1);
}

TEST(TonboWholeReading, FlagsOfTheLineReadingNeedLineWhereTheWholeMelodyIsWritten) {
  TempDir dir;
  const std::string mld = dir.Write("chords.mld", Chords());
  // Each list starts with the flag itself, as `flags[0]` is looked for in the message; a value, if
  // it takes one, follows.
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--pseudo-chord"}, {"--short-cut", "5"}, {"--program", "3"}, {"--title", "x"}}) {
    std::vector<std::string> args = {"convert", mld, dir / "out.mid"};
    args.insert(args.end(), flags.begin(), flags.end());
    const ProgramRun refused = RunTonbo(args);
    EXPECT_EQ(refused.status, 2) << Joined(args);
    EXPECT_NE(refused.err.find(flags[0] + " shapes the one-line reading"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--line"), std::string::npos) << refused.err;
    // The same arguments with only this one added must pass, which shows that the refusal came
    // from the missing flag and not from the flag's value or the file.
    args.push_back("--line");
    EXPECT_EQ(RunTonbo(args).status, 0) << Joined(args);
  }
  // Where the line is what is written anyway, they apply as before.
  EXPECT_EQ(RunTonbo({"convert", Example("demo.mml"), dir / "mml.mid", "--short-cut", "5"}).status, 0);
  EXPECT_EQ(RunTonbo({"convert", mld, dir / "out.mml", "--short-cut", "5"}).status, 0);
  const ProgramRun help = RunTonbo({"help", "convert"});
  EXPECT_NE(help.out.find("--line"), std::string::npos);
  EXPECT_NE(help.out.find("one-line reading"), std::string::npos);
}

TEST(TonboWholeReading, InfoGivesTheWholeMelodyFirstAndTheLineBeside) {
  TempDir dir;
  // Tempo changes: 960 ticks at 0.5 s a quarter, 960 at 1 s (the line takes the first tempo only).
  const std::string tempos = dir.Write(
      "tempos.mid",
      testing::Smf(0, 480,
                   {testing::Track().Tempo(0, 500000).Note(0, 60, 960).Tempo(0, 1000000).Note(0, 62, 960).End(0)}));
  // Far more notes than the melody stream holds: 50,000 of 1 tick at 960 a
  // quarter and 96,000 us a quarter, 5 s.
  testing::Track many;
  many.Tempo(0, 96000);
  for (int i = 0; i < 50000; ++i) many.Note(0, uint8_t(60 + i % 12), 1);
  const std::string big = dir.Write("big.mid", testing::Smf(0, 960, {many.End(0)}));
  const std::string mld = dir.Write("chords.mld", Chords());
  // For tempos.mid the whole melody lasts 2 quarters at 0.5 s and 2 at 1 s, 3.0 s, while the line
  // counts all 4 at 0.5 s, 2.0 s.
  const struct Case {
    std::string path;
    int64_t wholeNotes;
    double wholeSeconds;
    int lineNotes;  // -1: fewer than the whole melody's
    double lineSeconds;
  } cases[] = {{tempos, 2, 3.0, 2, 2.0}, {big, 50000, 5.0, -1, -1}, {mld, 3, 0.5, 2, 1.0}};
  for (const Case& c : cases) {
    const ProgramRun r = RunTonbo({"info", "--json", c.path});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["whole_notes"], c.wholeNotes) << c.path;
    EXPECT_DOUBLE_EQ(j["whole_seconds"].get<double>(), c.wholeSeconds) << c.path;
    int lineNotes = 0;
    // The line's notes are reported by track, so they are summed before being compared with the
    // single figure for the whole melody.
    for (const auto& t : j["tracks"]) lineNotes += t["notes"].get<int>();
    // With -1 neither the exact count nor the length of the line is pinned, only that notes were
    // left out.
    if (c.lineNotes < 0) {
      EXPECT_LT(lineNotes, c.wholeNotes) << c.path;
    } else {
      EXPECT_EQ(lineNotes, c.lineNotes) << c.path;
      EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), c.lineSeconds) << c.path;
    }
  }
  // A line longer than the player's MIDI file holds: info gives what is played.
  std::string notes = "T120 O5 ";
  // The `std::string` makes this a concatenation, "C16 " and so on; a char plus a bare literal
  // would be pointer arithmetic. At T120 a sixteenth is 0.125 s, so the 30000 notes last 3750 s.
  for (int i = 0; i < 30000; ++i) notes += "CDEFGAB"[i % 7] + std::string("16 ");
  const std::string mml = dir.WriteText("long.mml", notes + "\n");
  const ProgramRun longInfo = RunTonbo({"info", "--json", mml});
  ASSERT_EQ(longInfo.status, 0) << longInfo.err;
  const auto j = nlohmann::json::parse(longInfo.out);
  EXPECT_EQ(j["tracks"][0]["notes"], 30000);
  // The bounds leave room for the exact cut to move, but the count must stay below the line's
  // 30000 and the playing time below the line's.
  EXPECT_GT(j["whole_notes"].get<int>(), 10000);
  EXPECT_LT(j["whole_notes"].get<int>(), 30000);
  EXPECT_LT(j["whole_seconds"].get<double>(), j["seconds"].get<double>());
  const ProgramRun text = RunTonbo({"info", mld});
  EXPECT_NE(text.out.find("length:    0:00.5, 3 notes (one line a track: 0:01.0, 2 notes)\n"), std::string::npos)
      << text.out;
}

TEST(TonboWholeReading, AMelodyPastTheLimitIsCutWithAWarningOfWhatWasKept) {
  TempDir dir;
  Bytes events = Meta(0, 0xC6, 200);
  // This makes 350000 chords of 4 notes, 1400000 in all. A note takes at least 6 bytes of MIDI, an
  // on and an off of 3 each even with running status, so 8400000 bytes at the least exceed the
  // 8388608 of 8 MiB.
  for (int i = 0; i < 350000; ++i)
    for (int k = 0; k < 4; ++k) {
      // Only the first note of a chord moves time on, by 24 ticks; the other three start with it.
      // At 20 ticks long, they end before the next chord.
      const Bytes note = NoteEv(k == 0 ? 24 : 0, k, 10 + k, 20);
      events.insert(events.end(), note.begin(), note.end());
    }
  const std::string mld = dir.Write("long.mld", MldFile(1, {}, {events}));
  const ProgramRun r = RunTonbo({"convert", mld, dir / "long.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the melody is cut to fit 8 MiB of MIDI: kept "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" of 1400000 notes, "), std::string::npos) << r.err;
  EXPECT_LE(ReadFile(dir / "long.mid").size(), std::size_t(8) << 20);
  // Under `--strict` the same cut makes the run fail instead of only warning.
  EXPECT_EQ(RunTonbo({"convert", "--strict", mld, dir / "strict.mid"}).status, 1);
}

}  // namespace
}  // namespace tonbo
