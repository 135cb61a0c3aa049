// Every example melody, in whatever format it is stored, converted into
// every writable format (with the export settings its dialog opens with,
// confirmed with OK), read back, written as MIDI and read again: the first
// track's notes survive, moved by the dialog's key and held in the target's
// pitch range, and its length survives; only a note limit may shorten it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/export_dialog.h"
#include "core/format_table.h"
#include "core/stream_items.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;

struct PitchRange {
  int lo, hi;
};

// The pitches each writer can hold after the key shift.
PitchRange RangeOf(std::string_view key) {
  if (key == "mozio") return {72, 119};
  if (key == "mld" || key == "mld-mail") return {46, 108};
  if (key == "cmd" || key == "pmd") return {60, 107};
  if (key == "smd" || key == "smz") return {57, 102};
  if (key == "als") return {23, 127};
  return {2, 127};
}

struct Line {
  std::vector<int> pitches;  // the first track's notes
  long wholeNotes960 = 0;    // its length in 960ths of a whole note
};

Line FirstTrack(const Converter& c) {
  Line line;
  const auto s = c.stream().view();
  int64_t ticks = 0;
  for (StreamItem it = ItemAt(s, 2); it.kind != ItemKind::End && it.kind != ItemKind::TrackEnd; it = NextItem(s, it)) {
    if (it.kind == ItemKind::Note) line.pitches.push_back(it.Pitch());
    if (it.IsSound()) ticks += it.duration;
  }
  line.wholeNotes960 = long(ticks * 960 / std::max(1, c.state.WholeNoteTicks));
  return line;
}

using test_support::TempDir;

// Reads a file with a fresh editor converter.
bool Read(Converter& c, const std::string& path) {
  const int type = c.SourceTypeFromPath(path);
  return type > 0 && bool(c.ReadInput(path, type));
}

std::vector<std::string> Examples() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(TONBO_SOURCE_DIR) / "examples")) {
    const FormatInfo* f = FormatByExtension(e.path().string());
    if (f && f->Reads()) files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A melody longer than any note limit a dialog opens with.
std::string LongMelody(const TempDir& dir) {
  std::string mml = "T120{L4 O5";
  for (int i = 0; i < 150; ++i) mml += "cdefgab"[i % 7];
  mml += "}";
  return dir.WriteText("long.mml", mml);
}

void CheckRoundTrip(const std::string& example, const FormatInfo& target, const TempDir& dir) {
  SCOPED_TRACE(example + " -> " + std::string(target.key));
  Converter source(Program::Editor);
  ASSERT_TRUE(Read(source, example));
  const Line before = FirstTrack(source);
  ASSERT_FALSE(before.pitches.empty());

  unsigned remembered = 0;
  if (target.dialog) target.dialog(source.state, source.settings, remembered)->Ok(source.settings);
  if (target.mailText) source.settings.MailBase64 = 1;
  ASSERT_TRUE(source.WriteOutput(std::nullopt, target.targetKind));
  const int key = target.dialog ? source.settings.KeyShift : 0;
  const int limit = target.dialog ? source.settings.NoteLimit : 0;

  // Mail text reads back as i-melody: the reader decodes text not starting "m".
  const std::string ext = target.mailText ? ".mld" : std::string(target.WriteExtension());
  const std::string written = dir.Write(std::string(target.key) + ext, source.output());
  Converter back(Program::Editor);
  ASSERT_TRUE(Read(back, written));
  ASSERT_TRUE(back.WriteOutput(std::nullopt, kTargetMidi));
  const std::string midi = dir.Write(std::string(target.key) + ".mid", back.output());
  Converter again(Program::Editor);
  ASSERT_TRUE(Read(again, midi));
  const Line after = FirstTrack(again);

  const PitchRange range = RangeOf(target.key);
  std::vector<int> expected;
  for (int p : before.pitches) expected.push_back(ClampPitch(p + key, range.lo, range.hi));
  if (limit > 0 && int(expected.size()) > limit) {
    // A note limit counts length tokens, so at most that many notes remain.
    ASSERT_LE(int(after.pitches.size()), limit);
    ASSERT_GT(after.pitches.size(), 0u);
    expected.resize(after.pitches.size());
    EXPECT_EQ(after.pitches, expected);
    EXPECT_LE(after.wholeNotes960, before.wholeNotes960);
  } else {
    EXPECT_EQ(after.pitches, expected);
    EXPECT_EQ(after.wholeNotes960, before.wholeNotes960);
  }
}

TEST(ConversionMatrix, EveryExampleIntoEveryWritableFormatAndBack) {
  TempDir dir;
  std::vector<std::string> examples = Examples();
  ASSERT_GE(examples.size(), 3u);
  examples.push_back(LongMelody(dir));
  int pairs = 0;
  for (const std::string& example : examples)
    for (const FormatInfo& f : Formats())
      if (f.Writes() && FormatByExtension(f.mailText ? ".mld" : f.WriteExtension())->Reads()) {
        CheckRoundTrip(example, f, dir);
        ++pairs;
      }
  EXPECT_GE(pairs, int(examples.size()) * 3);
}

}  // namespace
}  // namespace tonbo
