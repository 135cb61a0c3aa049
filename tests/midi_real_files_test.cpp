// Real MIDI files from the system's packages: every one reads into a well
// formed stream whose facts agree with it, survives the trip through the
// writer and back, and what the writer makes is read by midicsv without
// complaint. Skipped where the packages are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/midi_reader.h"
#include "core/midi_writer.h"
#include "tests/midi_support.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::Bytes;
using test_support::Quoted;

// Standard output of a shell command, or nothing when it cannot run or fails.
std::optional<Bytes> RunCommand(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  Bytes out;
  uint8_t buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
  if (pclose(p) != 0) return std::nullopt;
  return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> MidiFiles() {
  std::vector<std::string> files;
  const auto list = RunCommand("dpkg -L playmidi planetblupi-music-midi 2>/dev/null");
  if (!list) return files;
  std::string line;
  for (uint8_t c : *list) {
    if (c != '\n') {
      line += char(c);
      continue;
    }
    if (EndsWith(line, ".mid") || EndsWith(line, ".mid.gz")) files.push_back(line);
    line.clear();
  }
  return files;
}

std::optional<Bytes> Load(const std::string& path) {
  if (EndsWith(path, ".gz")) return RunCommand("gzip -dc " + Quoted(path));
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The stream's items parse to its end; notes 2..127, durations 1..65535;
// TrackCount, TrackOffset and the key ranges are those of the stream.
void CheckStreamAndState(const MelodyStream& stream, const ConversionState& st) {
  const auto s = stream.view();
  ASSERT_GE(s.size(), 2u);
  int track = 0;
  std::vector<int> offsets = {2}, lo = {0}, hi = {0};
  std::size_t end = 2;
  for (StreamItem it = ItemAt(s, 2); it.kind != ItemKind::End; it = NextItem(s, it)) {
    end = it.next();
    if (it.kind == ItemKind::TrackEnd) {
      ASSERT_LT(it.next(), s.size()) << "stream ends with 0xFF";
      ++track;
      offsets.push_back(int(it.next()));
      lo.push_back(0), hi.push_back(0);
      continue;
    }
    if (it.IsSound()) {
      EXPECT_GE(it.duration, 1u);
    }
    if (it.kind == ItemKind::Note) {
      ASSERT_GE(it.code, 2);
      ASSERT_LE(it.code, 127);
      if (lo[track] == 0 || it.code < lo[track]) lo[track] = it.code;
      if (it.code > hi[track]) hi[track] = it.code;
    }
  }
  EXPECT_EQ(end, s.size());
  EXPECT_EQ(st.TrackCount, track + 1);
  for (int t = 0; t < kTrackTables; ++t) {
    const bool exists = t <= track;
    EXPECT_EQ(st.TrackOffset[t], exists ? offsets[t] : 0) << "track " << t;
    EXPECT_EQ(st.MinPitch[t], exists ? lo[t] : 0) << "track " << t;
    EXPECT_EQ(st.MaxPitch[t], exists ? hi[t] : 0) << "track " << t;
  }
}

TEST(MidiRealFiles, ReadWriteAndReadAgain) {
  const auto files = MidiFiles();
  if (files.empty()) GTEST_SKIP() << "no MIDI files of playmidi or planetblupi-music-midi installed";
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    const auto file = Load(path);
    ASSERT_TRUE(file.has_value());
    auto st = std::make_unique<ConversionState>();
    MelodyStream stream;
    ReadMidi(*st, *file, stream);
    CheckStreamAndState(stream, *st);
    const auto first = midi_support::NotesAndRests(stream.view());
    ASSERT_GT(first[0].size(), 0u) << "no notes read";

    OutputBuffer out;
    WriteMidi(*st, ExportSettings{}, stream, out);
    midi_support::Smf smf;
    ASSERT_EQ(midi_support::ParseSmf(out.view(), &smf, true, 3), "");

    auto again = std::make_unique<ConversionState>();
    MelodyStream stream2;
    ReadMidi(*again, out.view(), stream2);
    CheckStreamAndState(stream2, *again);
    EXPECT_EQ(again->QuarterTicks, st->QuarterTicks);
    EXPECT_EQ(again->Title.view(), st->Title.view());
    EXPECT_EQ(stream2.Tempo(), stream.Tempo());
    const auto second = midi_support::NotesAndRests(stream2.view());
    const std::size_t written = smf.tracks.size() - 1;  // music tracks
    ASSERT_EQ(second.size(), written);
    ASSERT_LE(written, first.size());
    // The writer keeps every track (up to 16) unless its size limit stops
    // it; then the last track it wrote ends early, after a whole note.
    const bool limited = out.length() > 0x1FFDB;
    if (!limited) {
      EXPECT_EQ(written, std::min<std::size_t>(first.size(), 16));
    }
    for (std::size_t t = 0; t < written; ++t) {
      if (limited && t + 1 == written) {
        ASSERT_LE(second[t].size(), first[t].size());
        EXPECT_TRUE(std::equal(second[t].begin(), second[t].end(), first[t].begin())) << "track " << t;
      } else {
        EXPECT_EQ(second[t], first[t]) << "track " << t;
      }
    }
  }
}

TEST(MidiRealFiles, MidicsvReadsWhatWeWrite) {
  if (!RunCommand("command -v midicsv >/dev/null")) GTEST_SKIP() << "midicsv is not installed";
  const auto files = MidiFiles();
  if (files.empty()) GTEST_SKIP() << "no MIDI files of playmidi or planetblupi-music-midi installed";
  const test_support::TempDir dir;  // its own folder: other runs may be testing at the same time
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    const auto file = Load(path);
    ASSERT_TRUE(file.has_value());
    ConversionState st;
    st.SilentTrack = 1;  // as the player writes it
    MelodyStream stream;
    ReadMidi(st, *file, stream);
    OutputBuffer out;
    WriteMidi(st, ExportSettings{}, stream, out);
    const std::string written = dir / "tonbo_midicsv.mid";
    {
      std::ofstream f(written, std::ios::binary);
      f.write(reinterpret_cast<const char*>(out.view().data()), std::streamsize(out.length()));
    }
    // Everything midicsv says on its error stream counts as a complaint; and
    // it must see the tracks and notes that we wrote.
    const std::string errors = dir / "tonbo_midicsv.err";
    const auto csv = RunCommand("midicsv " + Quoted(written) + " 2>" + Quoted(errors));
    ASSERT_TRUE(csv.has_value()) << "midicsv failed";
    const auto complaints = Load(errors);
    ASSERT_TRUE(complaints.has_value());
    EXPECT_EQ(std::string(complaints->begin(), complaints->end()), "");
    const std::string text(csv->begin(), csv->end());
    auto count = [&](const std::string& word) {
      std::size_t n = 0;
      for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
      return n;
    };
    midi_support::Smf smf;
    ASSERT_EQ(midi_support::ParseSmf(out.view(), &smf), "");
    std::size_t noteOns = 0;
    for (const auto& t : smf.tracks)
      for (const auto& e : t) noteOns += (e.status & 0xF0) == 0x90;
    EXPECT_EQ(count(", Start_track"), smf.tracks.size());
    EXPECT_EQ(count(", Note_on_c,"), noteOns);
    EXPECT_GT(noteOns, 0u);
    std::remove(errors.c_str());
    std::remove(written.c_str());
  }
}

}  // namespace
}  // namespace tonbo
