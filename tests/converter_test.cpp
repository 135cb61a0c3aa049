// The converter: type detection of both programs, reading and reusing the
// input, the editor part as input and output, failures at the edges.
// Inputs are X-PmailDX bytes, WAM files and the editor's own part.
#include "core/converter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/editor_part.h"
#include "core/format_table.h"
#include "core/smf_reader.h"
#include "core/stream_items.h"
#include "formats/mail_base64.h"
#include "tests/mld_fixtures.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

// Tempo 120 and three quarter notes 60, 64, 68.
const Bytes kDat{0x04, 0x84, 0x01, 0x03, 0x45};

// Stands in for the system clipboard with one fixed answer: nullopt means there is no text at all,
// while empty Bytes mean text of length zero, and the tests below treat the two differently. The
// converter is handed the address of this object, so it has to live as long as conversions may ask
// for text.
class FakeClipboard : public ClipboardTextSource {
 public:
  explicit FakeClipboard(std::optional<Bytes> text) : text_(std::move(text)) {}
  std::optional<Bytes> ReadClipboardText() override {
    ++reads;
    return text_;
  }
  // Counts the calls, which shows whether a conversion asked the clipboard or worked from what it
  // already had.
  int reads = 0;

 private:
  std::optional<Bytes> text_;
};

// --- Type detection ------------------------------------------------------

TEST(SourceTypeFromPath, TheTablesOfBothPrograms) {
  TempDir dir;
  struct Case {
    const char* name;
    int editor, player;
  };
  // The two programs agree up to type 9 and part at .smz, which is 10 in the editor and 9 in the
  // player, so .dat becomes 11 against 10. Only the last extension counts and case does not
  // matter: "song.mid.SMZ" is an .smz.
  const Case cases[] = {
      {"a.als", 1, 1}, {"a.cmd", 2, 2},  {"a.pmd", 3, 3},   {"a.mml", 4, 4},         {"a.mmlc", 4, 4},  {"a.mid", 5, 5},
      {"a.rmi", 5, 5}, {"a.mmd", 6, 6},  {"a.mel", 6, 6},   {"a.sml", 6, 6},         {"a.wam", 7, 7},   {"a.mld", 8, 8},
      {"a.smd", 9, 9}, {"a.smz", 10, 9}, {"a.dat", 11, 10}, {"a.txt", 0, 8},         {"a.m3u", -1, -1}, {"a.xyz", 0, 0},
      {"noext", 0, 0}, {"A.MID", 5, 5},  {"b.Dat", 11, 10}, {"song.mid.SMZ", 10, 9}, {"a.MmLc", 4, 4},
  };
  const Converter editor(Program::Editor), player(Program::Player);
  for (const Case& c : cases) {
    // The file has to exist, since a missing path gives -2 whatever its name. All of them hold the
    // same single byte, so only the extension can make the difference.
    const std::string p = dir.Write(c.name, {1});
    EXPECT_EQ(editor.SourceTypeFromPath(p), c.editor) << c.name;
    EXPECT_EQ(player.SourceTypeFromPath(p), c.player) << c.name;
  }
}

TEST(SourceTypeFromPath, FoldersAndMissingPathsAreMinusTwo) {
  TempDir dir;
  // By its name this folder would be type 5, so the -2 shows that being a folder outweighs the
  // extension.
  fs::create_directory(dir / "folder.mid");
  const Converter editor(Program::Editor), player(Program::Player);
  for (const std::string& p : {dir / "folder.mid", dir / "missing.mid", dir / "clip.txt"}) {
    EXPECT_EQ(editor.SourceTypeFromPath(p), -2) << p;
    EXPECT_EQ(player.SourceTypeFromPath(p), -2) << p;
  }
}

TEST(SourceTypeFromPath, TheClipboardIsATextInputOfItsOwnAndClipTxtAPath) {
  // The names below are relative, so a real clip.txt in the working directory would be found and
  // its type would no longer be -2.
  ASSERT_FALSE(fs::exists("clip.txt"));
  const Converter editor(Program::Editor), player(Program::Player);
  EXPECT_EQ(editor.SourceTypeFromPath(kClipboardInput), 0);
  EXPECT_EQ(player.SourceTypeFromPath(kClipboardInput), 8);  // "txtfileas" 3 by default
  for (const char* p : {"clip.txt", "CLIP.TXT"}) {
    EXPECT_EQ(editor.SourceTypeFromPath(p), -2) << p;  // a missing file like any other
    EXPECT_EQ(player.SourceTypeFromPath(p), -2) << p;
  }
}

TEST(SourceTypeFromPath, ThePlayerReadsM3u8PlayListsLikeM3u) {
  TempDir dir;
  const std::string p = dir.Write("list.M3U8", {1});
  EXPECT_EQ(Converter(Program::Player).SourceTypeFromPath(p), kSourcePlayList);
  EXPECT_EQ(Converter(Program::Editor).SourceTypeFromPath(p), kSourceUnknown);
}

TEST(SourceTypeFromPath, ThePlayerReadsTextFilesAsItsSettingSays) {
  TempDir dir;
  const std::string p = dir.Write("melody.TXT", {1});
  Converter player(Program::Player);
  // Settings 1, 2 and 3 lead to the types the table above gives .cmd, .mml and .mld. Anything
  // outside that range falls back to 0, the same as an unknown extension.
  for (auto [setting, type] : {std::pair{1, 2}, {2, 4}, {3, 8}, {0, 0}, {4, 0}, {-1, 0}}) {
    // Changed on one and the same converter, so the setting must be looked up at each call and not
    // fixed when the converter is made.
    player.TxtFileAs = setting;
    EXPECT_EQ(player.SourceTypeFromPath(p), type) << setting;
    EXPECT_EQ(player.SourceTypeFromPath(kClipboardInput), type) << setting;
  }
  EXPECT_EQ(Converter(Program::Editor).SourceTypeFromPath(p), 0);
}

// --- Opening into the editor ---------------------------------------------

struct EditorFixture : ::testing::Test {
  EditorFixture() { conv.AttachEditorPart(&part); }
  // Only the first PartNoteCount[0] pairs count. Whatever an earlier, longer melody left behind
  // them in the arrays is not part of the result.
  std::vector<std::pair<int, int>> Entries() const {
    std::vector<std::pair<int, int>> e;
    for (int i = 0; i < part.PartNoteCount[0]; ++i)
      e.emplace_back(part.EditorLengths[0][std::size_t(i)], part.EditorPitches[0][std::size_t(i)]);
    return e;
  }
  // Fills part 0 alone, each entry being a length code and a pitch. The list must fit the part's
  // arrays, as nothing here limits its size.
  void SetPart(int tempo, const std::vector<std::pair<int, int>>& entries) {
    part.EditorTempo = tempo;
    part.PartNoteCount[0] = int(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      part.EditorLengths[0][i] = uint16_t(entries[i].first);
      part.EditorPitches[0][i] = uint16_t(entries[i].second);
    }
  }

  TempDir dir;
  // Declared before the converter that holds its address, so it is destroyed after the converter
  // and the pointer stays valid throughout.
  EditorPart part;
  Converter conv{Program::Editor};
};

using EditorConverter = EditorFixture;

TEST_F(EditorConverter, OpensAFileIntoThePartAnOctaveHigher) {
  const std::string p = dir.Write("a.dat", kDat);
  // A leftover tempo that differs from the file's 120, so the last check can only pass if the
  // conversion wrote the tempo.
  part.EditorTempo = 77;
  // Type 20 is the editor part. As an output it needs no path, hence the nullopt.
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, conv.SourceTypeFromPath(p), 20));
  EXPECT_FALSE(conv.ReloadInput);
  EXPECT_EQ(conv.settings.KeyShift, 12);  // 60..68 moves up once, at n = 0
  const std::vector<std::pair<int, int>> expected{{5, 72}, {5, 76}, {5, 80}};
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(part.EditorTempo, 120);
}

TEST_F(EditorConverter, OctaveFittingMovesTowardsTheEditorsRange) {
  struct Case {
    int lo, hi, shift;
  };
  // Shifts are whole octaves: 40..70 goes up three to 76..106, 90..110 goes down one to 78..98,
  // and 60..100 stays where it is.
  for (const Case& c : {Case{40, 70, 36}, Case{90, 110, -12}, Case{60, 100, 0}}) {
    // The part is both input and output here, so each round has to fill it again after the
    // previous conversion wrote its shifted pairs back. Each round also expects its own pairs
    // although nothing sets ReloadInput, so the part must be read anew.
    SetPart(120, {{5, c.lo}, {5, c.hi}});
    ASSERT_TRUE(conv.ConvertMelody("", std::nullopt, 20, 20));
    EXPECT_EQ(conv.settings.KeyShift, c.shift) << c.lo << ".." << c.hi;
    const std::vector<std::pair<int, int>> expected{{5, c.lo + c.shift}, {5, c.hi + c.shift}};
    EXPECT_EQ(Entries(), expected);
  }
}

TEST_F(EditorConverter, APartTakesAtMost2048Pairs) {
  Bytes dat(3001, 0x08);  // 3000 eighth notes, C of 72
  dat[0] = 0x04;
  const std::string p = dir.Write("long.dat", dat);
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 11, 20));
  // One tempo byte plus a length and a pitch byte for each note makes 6001 bytes. The limit of
  // 2048 applies only when these pairs are put into the part, and index 2047 below is the last one
  // that fits.
  EXPECT_EQ(conv.output().size(), 1u + 2 * 3000);  // the writer wrote them all
  EXPECT_EQ(part.PartNoteCount[0], 2048);
  EXPECT_EQ(part.EditorLengths[0][2047], 7);
  EXPECT_EQ(part.EditorPitches[0][2047], 72);
}

TEST_F(EditorConverter, ReloadInputZeroUsesTheInputReadBefore) {
  const std::string p = dir.Write("a.dat", kDat);
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 11, 20));
  const auto first = Entries();
  // The first conversion left ReloadInput false, so the new content must go unnoticed. Removing
  // the file further down goes a step beyond that: the path is not even needed.
  dir.Write("a.dat", {0x04, 0x80, 0x10});  // a different melody now
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 11, 20));
  EXPECT_EQ(Entries(), first);
  fs::remove(p);
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 11, 20));
  EXPECT_EQ(Entries(), first);
  // The input is kept as the file's own bytes, before any reader has turned them into a stream.
  EXPECT_EQ(BytesOf(conv.input()), kDat);

  dir.Write("a.dat", {0x04, 0x80, 0x10});
  // Has to be set by hand, as a successful conversion clears it. Without it the melody from the
  // first reading would come out once more.
  conv.ReloadInput = true;
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 11, 20));
  // Read afresh: a whole D of 86, already in the editor's range.
  const std::vector<std::pair<int, int>> fresh{{1, 86}};
  EXPECT_EQ(Entries(), fresh);
}

TEST_F(EditorConverter, TransferProhibitedSmzSetsTheFlagInTheEditorOnly) {
  const std::string p = dir.Write("a.smz", {1, 2, 3});
  // Three bytes that hold no real melody still convert successfully, because the flag is what
  // matters here and not the notes.
  ASSERT_TRUE(conv.ConvertMelody(p, std::nullopt, 10, 20));
  EXPECT_EQ(conv.state.TransferProhibited, 1);
  Converter player(Program::Player);
  // The type is asked of the player itself, because the editor's number for .smz, 10, means .dat
  // in the player.
  ASSERT_TRUE(player.ConvertForPlayer(p, std::nullopt, player.SourceTypeFromPath(p), 5));
  EXPECT_EQ(player.state.TransferProhibited, 0);
}

// --- Saving and exporting from the part ----------------------------------

TEST_F(EditorConverter, ThePartAsInputKeepsTheTitle) {
  // A part consists of a tempo and pairs and brings no title, so the title set here has to outlast
  // the conversion, while the tempo of 90 has to give way to the part's 150.
  conv.state.Title.Assign(std::string_view("song"));
  conv.state.Tempo = 90;
  conv.ReloadInput = true;
  SetPart(150, {{5, 72}, {7, 1}, {5, 0}});
  const std::string out = dir / "out.mml";
  ASSERT_TRUE(conv.ConvertMelody("", out, 20, 4));
  EXPECT_EQ(conv.state.Title.view(), "song");
  EXPECT_EQ(conv.state.Tempo, 150);  // the part was read: the reset ran
  EXPECT_FALSE(conv.ReloadInput);
  // The serialised part is the input: tempo and pairs, 2n + 1 bytes.
  const Bytes serialised{150, 5, 72, 7, 1, 5, 0};
  EXPECT_EQ(BytesOf(conv.input()), serialised);
  // Length code 5 is a quarter of 240 ticks and 7 an eighth of 120. Pitch 1 prolongs the note
  // before it, so the first two pairs become one note of 240 + 120 = 360, and pitch 0 is a rest.
  const std::vector<Sound> notes{{72, 360}, {0, 240}};
  EXPECT_EQ(Sounds(conv.stream()), notes);
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(EditorConverter, AnUnwritableOutputFailsAndLeavesTheOldFile) {
  SetPart(120, {{5, 72}});
  const std::string out = dir.Write("old.mid", {'k', 'e', 'e', 'p'});
  {
    // A file-size limit below the MIDI file's size fails the write half way.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which the
    // converter can then report.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Ten bytes do not even hold the 14-byte MIDI header chunk. Only the soft limit is lowered, so
    // the process may raise it again afterwards.
    small.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked only after the limit is restored, because test messages that
    // go to a file would run into the same limit.
    ConvertResult r = conv.ConvertMelody("", out, 20, 5);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ConvertFailure::WriteOutput);
    // The path reported is the one the caller asked for, not that of the temporary file.
    EXPECT_EQ(r.io.path, out);
    EXPECT_EQ(r.io.code, EFBIG);
  }
  EXPECT_EQ(test_support::ReadFile(out), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 1) << "the temporary file is left";

  // Here the failure comes from a missing folder and not from a write that stops half way, yet it
  // is reported as the same kind, with only the system code telling them apart.
  const ConvertResult r = conv.ConvertMelody("", dir / "no/such/folder.mid", 20, 5);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, ConvertFailure::WriteOutput);
  EXPECT_EQ(r.io.code, ENOENT);
}

TEST_F(EditorConverter, WithoutAPartThereIsNothingToSave) {
  // The fixture's converter already has a part attached, so this case needs one of its own. With
  // type 20 as input there is no file to fall back on.
  Converter bare(Program::Editor);
  const ConvertResult r = bare.ConvertMelody("", std::nullopt, 20, 4);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, ConvertFailure::NoEditorPart);
}

// --- Failures and the clipboard ------------------------------------------

TEST(Converter, UnreadableInputFailsAndKeepsReloadInput) {
  TempDir dir;
  const std::string empty = dir.Write("empty.dat", Bytes{});
  const std::string ok = dir.Write("ok.dat", kDat);
  for (Program prog : {Program::Editor, Program::Player}) {
    // The same .dat input is type 11 in the editor and 10 in the player, and each program converts
    // to its usual target: the editor part or MIDI.
    auto convert = [prog](Converter& conv, const std::string& p) {
      return prog == Program::Editor ? conv.ConvertMelody(p, std::nullopt, 11, 20)
                                     : conv.ConvertForPlayer(p, std::nullopt, 10, 5);
    };
    // Three different ways to fail: no file, a file of no bytes, and the folder itself, which is
    // what an empty name after the slash gives.
    for (const std::string& p : {dir / "missing.dat", empty, dir / ""}) {
      Converter conv(prog);
      // A good conversion first, so that there is an old input to be released. It also clears
      // ReloadInput, which must be set again, or the next call would reuse that input and never
      // look at the bad path.
      ASSERT_TRUE(convert(conv, ok));
      conv.ReloadInput = true;
      const ConvertResult r = convert(conv, p);
      EXPECT_FALSE(r.ok) << p;
      EXPECT_EQ(r.failure, ConvertFailure::ReadInput) << p;
      EXPECT_EQ(r.io.path, p);
      // Staying true makes the next attempt read again instead of working from an input that is
      // gone.
      EXPECT_TRUE(conv.ReloadInput);
      EXPECT_TRUE(conv.input().empty());  // the old input is released
    }
  }
}

TEST(Converter, TheClipboardTextIsReadAsItsOwnInput) {
  FakeClipboard clip(kDat);
  Converter player(Program::Player);
  player.SetClipboard(&clip);
  TempDir dir;
  ASSERT_TRUE(player.ConvertForPlayer(kClipboardInput, dir / "out.mid", 10, 5));
  EXPECT_EQ(clip.reads, 1);
  // The pitches stay as read, because the octave fitting seen in the editor tests does not happen
  // on the way to the player's MIDI file.
  const std::vector<Sound> notes{{60, 240}, {64, 240}, {68, 240}};
  EXPECT_EQ(Sounds(player.stream()), notes);

  // A second load without ReloadInput writes the same stream again.
  ASSERT_TRUE(player.ConvertForPlayer(kClipboardInput, dir / "out.mid", 10, 5));
  EXPECT_EQ(clip.reads, 1);
  EXPECT_EQ(Sounds(player.stream()), notes);
}

TEST(Converter, AFileNamedClipTxtIsAFile) {
  TempDir dir;
  dir.Write("clip.txt", kDat);
  const fs::path before = fs::current_path();
  // A relative "clip.txt" is needed for the test, so the working directory moves to the folder
  // that holds it.
  fs::current_path(dir / "");
  // Without text to give, this clipboard would make the conversion fail if it were asked by
  // mistake.
  FakeClipboard clip(std::nullopt);
  Converter player(Program::Player);
  player.SetClipboard(&clip);
  const ConvertResult r = player.ConvertForPlayer("clip.txt", std::nullopt, 10, 5);
  // Restored ahead of ASSERT_TRUE, which leaves the test at once on failure and would strand the
  // later tests in this folder.
  fs::current_path(before);
  ASSERT_TRUE(r) << r.io.code;
  EXPECT_EQ(clip.reads, 0);
  EXPECT_EQ(Sounds(player.stream()).size(), 3u);
}

TEST(Converter, TheProgramsReadOnlyRegularFilesAndTonboReadsAFifo) {
  TempDir dir;
  const std::string fifo = dir / "pipe.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Converter programs(Program::Player);
  programs.RegularFilesOnly = true;
  // Nobody has opened the pipe for writing yet, so an ordinary blocking open would hang here. The
  // refusal has to come without waiting for a writer.
  const ConvertResult refused = programs.ConvertForPlayer(fifo, std::nullopt, 10, 5);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.io.problem, IoProblem::NotRegularFile);

  // Opening a FIFO blocks until the other end is opened too, so writer and reader have to run at
  // the same time.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    // Five bytes go into the pipe in one piece, and closing it afterwards gives the reader its end
    // of input.
    EXPECT_EQ(::write(fd, kDat.data(), kDat.size()), ssize_t(kDat.size()));
    ::close(fd);
  });
  Converter tonbo(Program::Player);
  const ConvertResult read = tonbo.ConvertForPlayer(fifo, std::nullopt, 10, 5);
  // Joined before any ASSERT can return, since destroying a thread that is still joinable ends the
  // whole program.
  writer.join();
  ASSERT_TRUE(read) << read.io.code;
  EXPECT_EQ(Sounds(tonbo.stream()).size(), 3u);
}

TEST(Converter, AFailedReadCarriesItsKind) {
  TempDir dir;
  Converter player(Program::Player);
  const ConvertResult missing = player.ConvertForPlayer(dir / "gone.dat", std::nullopt, 10, 5);
  EXPECT_EQ(missing.io.problem, IoProblem::System);
  EXPECT_EQ(missing.io.code, ENOENT);
  // Opening and reading an empty file raises no system error, so the failure needs a kind of its
  // own instead of an error code.
  const ConvertResult empty = player.ConvertForPlayer(dir.Write("empty.dat", Bytes{}), std::nullopt, 10, 5);
  EXPECT_EQ(empty.io.problem, IoProblem::Empty);
}

TEST(Converter, NoTextOnTheClipboardFailsAndEmptyTextIsAnEmptyMelody) {
  FakeClipboard none(std::nullopt), empty(Bytes{});
  Converter player(Program::Player);
  player.SetClipboard(&none);
  const ConvertResult noText = player.ConvertForPlayer(kClipboardInput, std::nullopt, 10, 5);
  EXPECT_FALSE(noText.ok);
  EXPECT_EQ(noText.failure, ConvertFailure::NoClipboardText);
  EXPECT_TRUE(player.ReloadInput);
  // Never given a clipboard, this converter must report a failure too, just as with a clipboard
  // that holds no text.
  Converter unattached(Program::Player);
  EXPECT_FALSE(unattached.ConvertForPlayer(kClipboardInput, std::nullopt, 10, 5).ok);

  player.SetClipboard(&empty);
  // Unlike an empty file, empty text is a valid input: it gives no sounds and the default tempo of
  // 120.
  ASSERT_TRUE(player.ConvertForPlayer(kClipboardInput, std::nullopt, 10, 5));
  EXPECT_TRUE(Sounds(player.stream()).empty());
  EXPECT_EQ(player.stream().Tempo(), 120);
}

TEST(Converter, ThePlayerPassesAMidiFileThroughByteForByte) {
  TempDir dir;
  // A complete header chunk announcing one track, followed by four bytes that form no track chunk.
  // Reading and rewriting could not reproduce them, so only a plain copy passes.
  const Bytes midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 0xFF, 0x00, 0x7F, 'x'};
  const std::string in = dir.Write("a.mid", midi);
  const std::string out = dir / "tmp.mid";
  Converter player(Program::Player);
  ASSERT_TRUE(player.ConvertForPlayer(in, out, player.SourceTypeFromPath(in), 5));
  EXPECT_EQ(test_support::ReadFile(out), midi);
}

TEST(Converter, ThePlayerWritesTheLastStreamAgainWithoutReading) {
  TempDir dir;
  Converter player(Program::Player);
  ASSERT_TRUE(player.ConvertForPlayer(dir.Write("a.dat", kDat), std::nullopt, 10, 5));
  // Copied out, as the view looks into the converter's own stream, which the second call might
  // change.
  const Bytes stream = BytesOf(player.stream().view());
  // Not read again, not even the reader is run: the missing path and the
  // other type do not matter.
  ASSERT_TRUE(player.ConvertForPlayer(dir / "missing.wam", std::nullopt, 7, 5));
  EXPECT_EQ(BytesOf(player.stream().view()), stream);
}

TEST(Converter, IMelodyMailTextOnTheClipboardPlaysWhole) {
  using namespace mld_test;
  const Bytes file = MldFile(
      1, {}, {Cat({Meta(0, 0xC3, 120), NoteEv(0, 0, 12, 48), NoteEv(0, 0, 16, 48), NoteEv(0, 1, 24, 24), EndEv(48)})});
  // Base64 turns three bytes into four and adds line breaks, so twice the size plus ten leaves
  // ample room. A FixedBuffer refuses writes past its capacity, and a shorter one would cut the
  // text.
  FixedBuffer mail(2 * file.size() + 10);
  EncodeMailBase64(file, mail);
  FakeClipboard clip(Bytes(mail.view().begin(), mail.view().end()));
  Converter player(Program::Player);
  player.SetClipboard(&clip);
  ASSERT_TRUE(player.ConvertForPlayer(kClipboardInput, std::nullopt, 8, 5));
  EXPECT_TRUE(player.WroteWholeReading());
  SmfFile smf;
  ASSERT_EQ(ReadSmf(player.output(), smf), "");
  EXPECT_EQ(smf.notes, 3);  // the chord's two notes and the other channel's
}

}  // namespace
}  // namespace tonbo
