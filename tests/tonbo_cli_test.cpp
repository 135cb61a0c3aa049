// tonbo's contract with scripts: exit statuses, the JSON of dump, writing
// to standard output, batches into a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/mld_fixtures.h"
#include "tests/platform_fixtures.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using tonbo::test_support::Quoted;

// The status starts at -1 and stays there when the shell could not be started or did not exit by
// itself, so a comparison with 0, 1 or 2 cannot pass by accident.
struct RunResult {
  int status = -1;
  std::string out;
};

// Runs tonbo with the arguments; stdout is captured, stderr dropped.
RunResult Tonbo(const std::vector<std::string>& args) {
  // The line goes through the shell, so the program and each argument are quoted one by one. A
  // folder name with a space stays a single argument and an empty argument still arrives as one.
  std::string cmd = Quoted(TONBO_EXE);
  for (const auto& a : args) cmd += " " + Quoted(a);
  cmd += " 2>/dev/null";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reading goes on to the end of the output before pclose, because a program whose pipe fills up
  // would wait for a reader while pclose waited for the program. Appending by count keeps zero
  // bytes, which MIDI output holds.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  // pclose gives a wait status, not an exit code: exit code 2 has to be taken out with WEXITSTATUS
  // before it can be compared.
  const int w = pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

using tonbo::test_support::Example;

// Gives each test a folder of its own, made before the test body and removed after it, also when
// an ASSERT left the body early. Everything a test writes should go through Path, or it stays
// behind.
class TonboCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name both go into the folder name, so tests run side by side
    // in separate processes do not write over each other. In process 1234 this test's folder could
    // be tonbo_cli_1234_ExitStatuses.
    dir_ = fs::temp_directory_path() / ("tonbo_cli_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// The statuses split by whose fault it is: 2 for a command line that cannot be carried out as
// written, 1 for a file that cannot be read or written, 0 for success. Scripts depend on the
// difference, so a new row should follow the same split.
TEST_F(TonboCli, ExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--version"}, 0},
      {{}, 2},                                                      // no subcommand
      {{"frobnicate"}, 2},                                          // unknown subcommand
      {{"convert", Example("demo.mml")}, 2},                        // OUT missing
      {{"convert", Example("demo.mml"), Path("x.zzz")}, 2},         // unknown output format
      {{"convert", Example("demo.mml"), "-"}, 2},                   // stdout needs --to
      {{"convert", Path("missing.mml"), Path("x.mid")}, 1},         // unreadable input
      {{"convert", Example("demo.mml"), Path("no/dir/x.mid")}, 1},  // unwritable output
      {{"dump", Path("missing.mid")}, 1},
      {{"dump", Example("demo.mml"), "--txt-as", "rtf"}, 2},
      {{"info", Example("demo.mml")}, 0},
  };
  for (const auto& c : cases) {
    // The arguments are put together as one string so that a failure names its row; the status
    // alone would not tell which of the cases went wrong.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(Tonbo(c.args).status, c.status) << joined;
  }
}

// An unknown ending on the input side is a failure of that file and gives 1, while an unknown
// ending on the output side gives 2 in ExitStatuses.
TEST_F(TonboCli, UnknownInputFormatFails) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before tonbo is started on it.
  std::ofstream(Path("notes.xyz")) << "T120 c";
  EXPECT_EQ(Tonbo({"convert", Path("notes.xyz"), Path("x.mid")}).status, 1);
  EXPECT_EQ(Tonbo({"dump", Path("notes.xyz")}).status, 1);
}

// Checks the dump mostly against itself, so that it holds when the example melody changes: the hex
// text has two digits a byte, and its first two bytes are the tempo, high byte first. A tempo of
// 132 would stand there as 0084, which read in base 16 gives 132 again.
TEST_F(TonboCli, DumpFollowsTheContract) {
  const RunResult r = Tonbo({"dump", Example("demo.mml")});
  // This has to be an ASSERT: after a failed run there may be no JSON to parse, and the parser
  // throws on empty text.
  ASSERT_EQ(r.status, 0);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["source_type"], 4);
  const std::string hex = j["stream_hex"];
  EXPECT_EQ(hex.size(), 2 * j["stream_length"].get<std::size_t>());
  EXPECT_EQ(j["tempo"], std::stoi(hex.substr(0, 4), nullptr, 16));
  ASSERT_TRUE(j["tracks"].is_array());
  for (const auto& track : j["tracks"])
    for (const auto& item : track) EXPECT_TRUE(item.contains("type"));
  const auto& s = j["state"];
  for (const char* key : {"Tempo", "TrackCount", "Title", "TitleHex", "Author", "AuthorHex", "TransferProhibited",
                          "WholeNoteTicks", "QuarterTicks", "LeadingRest"})
    EXPECT_TRUE(s.contains(key)) << key;
  // The per-track arrays have 16 places, whatever the number of tracks in the melody, so a reader
  // of the JSON has to go by TrackCount and not by their size.
  for (const char* key : {"MinPitch", "MaxPitch", "NoteCount", "TrackOffset"}) EXPECT_EQ(s[key].size(), 16u) << key;
  // The first track begins at offset 2 because the two tempo bytes come before it in the stream.
  EXPECT_EQ(s["TrackOffset"][0], 2);
}

// The keys are looked up one by one rather than compared as a list. A new format does not break
// this test, but a renamed or dropped key does, and scripts pass these keys to --to and --from.
TEST_F(TonboCli, FormatsListsEveryRowAndItsOutputNames) {
  const RunResult r = Tonbo({"formats", "--json"});
  ASSERT_EQ(r.status, 0);
  const auto j = nlohmann::json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& f : j) keys.push_back(f["key"]);
  for (const char* k : {"als", "cmd", "pmd", "mml", "mid", "mozio", "wam", "mld", "mld-mail", "smd", "smz", "dat"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
}

using tonbo::test_support::ReadText;

// Runs a shell command; true when it exits 0 and prints nothing on stderr
// containing "error" (any case).
bool ReadsCleanly(const std::string& command) {
  // The order of the redirections matters: standard error is first pointed at the pipe, and only
  // then is standard output sent to /dev/null. The other way round both would be dropped and no
  // message could be seen.
  FILE* p = popen((command + " 2>&1 >/dev/null").c_str(), "r");
  if (!p) return false;
  std::string err;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
  const int w = pclose(p);
  std::string lower = err;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F become where char is signed.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // A tool that is not installed makes the shell exit with 127, so it counts as a failure here and
  // not as a clean reading.
  return WIFEXITED(w) && WEXITSTATUS(w) == 0 && lower.find("error") == std::string::npos;
}

TEST_F(TonboCli, DemoBecomesAMidiFileOtherToolsRead) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("demo.mid")}).status, 0);
  EXPECT_EQ(ReadText(Path("demo.mid")).substr(0, 4), "MThd");
  EXPECT_TRUE(ReadsCleanly("midicsv " + Quoted(Path("demo.mid"))));
  const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // Only the fluidsynth part depends on the SoundFont being installed; midicsv is needed wherever
  // this test runs.
  if (fs::exists(sf2)) {
    EXPECT_TRUE(
        ReadsCleanly("fluidsynth -ni -q -F " + Quoted(Path("demo.wav")) + " " + sf2 + " " + Quoted(Path("demo.mid"))));
  }
}

// The same conversion goes once to a named file and once through a pipe. With no output name to
// take an ending from, the second needs --to. Comparing the whole contents shows that nothing
// else, such as a message, is mixed into standard output.
TEST_F(TonboCli, StandardOutputGetsTheSameBytesAsAFile) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("demo.mel")}).status, 0);
  const RunResult r = Tonbo({"convert", Example("demo.mml"), "-", "--to", "mel"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ReadText(Path("demo.mel")));
  EXPECT_EQ(r.out.substr(0, 5), "<MEL=");
}

TEST_F(TonboCli, MailTextIsWrittenAloneAndReadsBack) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("demo.txt"), "--to", "mld-mail"}).status, 0);
  const std::string text = ReadText(Path("demo.txt"));
  EXPECT_EQ(text.substr(0, 7), "--B:M\r\n");
  // The copy has the ending .mld, so the mail text is now found under the name of a raw melody
  // file. Its stream must still equal that of raw.mld, although the bytes of the two files differ.
  fs::copy_file(Path("demo.txt"), Path("mail.mld"));
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("raw.mld")}).status, 0);
  const auto mail = nlohmann::json::parse(Tonbo({"dump", Path("mail.mld")}).out);
  const auto raw = nlohmann::json::parse(Tonbo({"dump", Path("raw.mld")}).out);
  EXPECT_EQ(mail["stream_hex"], raw["stream_hex"]);
}

TEST_F(TonboCli, BatchConvertsEveryInputIntoTheFolder) {
  fs::create_directories(Path("out"));
  const RunResult r = Tonbo({"convert", Example("demo.mml"), Example("two_tracks.mml"), Example("yanma.wam"), "-o",
                             Path("out"), "--to", "smz"});
  ASSERT_EQ(r.status, 0);
  for (const char* name : {"demo.smz", "two_tracks.smz", "yanma.smz"}) EXPECT_TRUE(fs::exists(Path("out/") + name));
  // One bad input fails the batch but the others are still written.
  fs::create_directories(Path("out2"));
  EXPECT_EQ(Tonbo({"convert", Example("demo.mml"), Path("missing.mml"), "-o", Path("out2"), "--to", "mid"}).status, 1);
  EXPECT_TRUE(fs::exists(Path("out2/demo.mid")));
}

TEST_F(TonboCli, PlayerPassesMidiThroughAndAddsTheSilentTrackToOthers) {
  ASSERT_EQ(Tonbo({"convert", "--player", Example("demo.mid"), Path("copy.mid")}).status, 0);
  EXPECT_EQ(ReadText(Path("copy.mid")), ReadText(Example("demo.mid")));
  ASSERT_EQ(Tonbo({"convert", "--player", Example("demo.mml"), Path("played.mid")}).status, 0);
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("plain.mid")}).status, 0);
  const std::string played = ReadText(Path("played.mid")), plain = ReadText(Path("plain.mid"));
  // In a MIDI header the track count is the big-endian pair at bytes 10 and 11, after 4 bytes of
  // mark, 4 of length and 2 of format. Comparing the low byte alone is enough for small counts: a
  // plain 2 has to become 3.
  EXPECT_EQ(played[11], plain[11] + 1);  // one more track in the header
  // --player makes sense for MIDI output alone, so asking for it with a MOZIO file is a mistake in
  // the command line and gives 2.
  EXPECT_EQ(Tonbo({"convert", "--player", Example("demo.mml"), Path("x.mel")}).status, 2);
}

TEST_F(TonboCli, EditorPartAndExportThroughIt) {
  const auto j = nlohmann::json::parse(Tonbo({"dump", "--editor", Example("demo.mml")}).out);
  const auto& e = j["editor"];
  EXPECT_EQ(e["KeyShift"], 12);  // 71..84 starts below 72: up one octave
  // The count and the list are given separately in the JSON, so they are checked against each
  // other, and then against zero, since an empty part would pass the loop below without a single
  // check.
  EXPECT_EQ(e["PartNoteCount"], e["entries"].size());
  EXPECT_GT(e["PartNoteCount"].get<int>(), 0);
  for (const auto& entry : e["entries"]) {
    EXPECT_GE(entry[0].get<int>(), 1);
    EXPECT_LE(entry[0].get<int>(), 13);
  }
  // The file written through the editor part is read back with dump, so the title is checked as a
  // later reader would see it and not as the exporter held it.
  ASSERT_EQ(Tonbo({"convert", "--via-editor", Example("demo.mml"), Path("via.mml")}).status, 0);
  const auto via = nlohmann::json::parse(Tonbo({"dump", Path("via.mml")}).out);
  EXPECT_EQ(via["state"]["Title"], "Dragonfly Waltz");  // kept across the part's reset
}

// The start of a MOZIO file shows which settings won: the first field is the copy mark and the
// second the title. --title Sora gives "<MEL=0,Sora," and --copy-prohibit turns the 0 into 1 while
// the melody's own title stays. The lengths given to substr are those of the expected texts, 14,
// 22 and 8, and must change with them.
TEST_F(TonboCli, ExportFlagsOverrideTheDialogsOpeningValues) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("a.mel"), "--title", "Sora", "--tempo", "60"}).status, 0);
  EXPECT_EQ(ReadText(Path("a.mel")).substr(0, 14), "<MEL=0,Sora,0,");
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("b.mel"), "--copy-prohibit"}).status, 0);
  EXPECT_EQ(ReadText(Path("b.mel")).substr(0, 22), "<MEL=1,Dragonfly Waltz");
  // --raw: program-start settings, so no title at all.
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("c.mel"), "--raw"}).status, 0);
  EXPECT_EQ(ReadText(Path("c.mel")).substr(0, 8), "<MEL=0,,");
}

// ---------------------------------------------------------------------------
// The command line itself, the reading of inputs, info, dump and formats,
// through the built binary.

using tonbo::test_support::CheckTonboCases;
using tonbo::test_support::Joined;
using tonbo::test_support::ProgramRun;
using tonbo::test_support::ProgramSetup;
using tonbo::test_support::RunProgram;
using tonbo::test_support::RunTonbo;
using tonbo::test_support::TempDir;
using tonbo::test_support::TonboArgs;
using tonbo::testing::Smf;
using tonbo::testing::Track;
using tonbo::testing::WriteBytes;

// Nothing but `allowed` is in the folder.
void ExpectOnly(const TempDir& dir, std::set<std::string> allowed) {
  // The sets have to be equal, so a name in `allowed` that is absent from the folder fails as well
  // as one too many. The listing does not go into subfolders: a folder counts by its own name,
  // whatever it holds.
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(dir / "")) found.insert(e.path().filename().string());
  EXPECT_EQ(found, allowed);
}

// A word close to a command is answered with that command, and a word close to none, such as
// xyzzy, with a pointer to the help. The table compares the whole of standard error, so an extra
// line would fail a row too.
TEST(TonboCommandLine, AnUnknownCommandIsNamedWithTheNearestOne) {
  CheckTonboCases({
      {{"conver"}, 2, "tonbo: 'conver' is not a command; did you mean 'convert'?\n"},
      {{"inof"}, 2, "tonbo: 'inof' is not a command; did you mean 'info'?\n"},
      {{"rendr", "x.mid"}, 2, "tonbo: 'rendr' is not a command; did you mean 'render'?\n"},
      {{"formts"}, 2, "tonbo: 'formts' is not a command; did you mean 'formats'?\n"},
      {{"xyzzy"}, 2, "tonbo: 'xyzzy' is not a command (see tonbo --help)\n"},
      {{"help", "dupm"}, 2, "tonbo: 'dupm' is not a command; did you mean 'dump'?\n"},
  });
}

TEST(TonboCommandLine, EveryCommandHasOneFullHelpInThreeForms) {
  for (const char* cmd : {"formats", "convert", "dump", "info", "play", "render"}) {
    // All three spellings must print the same text byte for byte, so only the first is searched
    // for its usage line; the comparisons carry that check over to the other two.
    const ProgramRun a = RunTonbo({"help", cmd}), b = RunTonbo({cmd, "--help"}), c = RunTonbo({"--help", cmd});
    EXPECT_EQ(a.status, 0) << cmd;
    EXPECT_NE(a.out.find(std::string("Usage: tonbo ") + cmd), std::string::npos) << cmd << "\n" << a.out;
    EXPECT_EQ(a.out, b.out) << cmd;
    EXPECT_EQ(a.out, c.out) << cmd;
    EXPECT_EQ(b.status, 0) << cmd;
    EXPECT_EQ(c.status, 0) << cmd;
  }
  // Each flag's range and default is in its help.
  const std::string convert = RunTonbo({"help", "convert"}).out;
  for (const char* text : {"--velocity N:1..127", "default 100", "--transpose N:-127..127", "--speed N:1..255",
                           "--key N:-36..36", "--tempo N:0..300", "--instrument N:0..256", "--note-limit N:0..65535"})
    EXPECT_NE(convert.find(text), std::string::npos) << text;
  EXPECT_NE(convert.find("--key is the export settings' key shift"), std::string::npos);
  EXPECT_NE(convert.find("--transpose is the conversion's own shift"), std::string::npos);
  const std::string render = RunTonbo({"help", "render"}).out;
  for (const char* text : {"--rate HZ:8000..96000", "default 44100", "--gain G:0.01..10", "default 0.2", "--soundfont"})
    EXPECT_NE(render.find(text), std::string::npos) << text;
  // The list of commands, with play and render.
  const ProgramRun top = RunTonbo({"--help"});
  EXPECT_EQ(top.status, 0);
  // The two spaces before the name and the one after it tie the match to a row of the command
  // list, so that the same word inside a sentence does not satisfy it.
  for (const char* cmd : {"formats", "convert", "dump", "info", "play", "render"})
    EXPECT_NE(top.out.find(std::string("  ") + cmd + " "), std::string::npos) << cmd;
  EXPECT_EQ(RunTonbo({"help"}).out, top.out);
}

TEST(TonboCommandLine, VersionSaysTheBuild) {
  for (const char* flag : {"-V", "--version"}) {
    const ProgramRun r = RunTonbo({flag});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match at the very start only, so this is a test for a beginning. A
    // build without sound would not pass the next check, which wants "sound: on".
    EXPECT_EQ(r.out.rfind("tonbo ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nsound: on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SoundFont search: --soundfont FILE, then $TONBO_SOUNDFONT, then "
                         "/usr/share/sounds/sf2/default-GM.sf2, then /usr/share/sounds/sf2/TimGM6mb.sf2\n"),
              std::string::npos)
        << r.out;
  }
}

// Each row spoils one thing in an otherwise complete command line and expects status 2 with the
// exact text. The messages name the command, the option, the value as given and the range, so a
// changed range has to be changed here as well as in the help test.
TEST(TonboCommandLine, FlagValuesOutOfRangeAreRefusedNamingTheCommand) {
  TempDir dir;
  const std::string in = Example("demo.mml"), out = dir / "x.mid";
  // The flags are put after valid input and output names, so that the value under test is the only
  // reason for a refusal.
  auto convert = [&](std::vector<std::string> flags) {
    std::vector<std::string> args{"convert", in, out};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  };
  // A refusal of a single option's value ends with this pointer to the help. Rows that depend on
  // several arguments together are without it: --instrument 11 lies within the general 0..256 but
  // outside the 1..10 that Pana-melody takes, and is refused only once the output format is known.
  const std::string help = " (see tonbo help convert)\n";
  CheckTonboCases({
      {convert({"--velocity", "-1"}), 2, "tonbo convert: --velocity: -1 is out of range 1..127" + help},
      {convert({"--velocity", "128"}), 2, "tonbo convert: --velocity: 128 is out of range 1..127" + help},
      {convert({"--velocity", "loud"}), 2, "tonbo convert: --velocity: 'loud' is not a whole number" + help},
      {convert({"--transpose", "1000"}), 2, "tonbo convert: --transpose: 1000 is out of range -127..127" + help},
      {convert({"--speed", "0"}), 2, "tonbo convert: --speed: 0 is out of range 1..255" + help},
      {convert({"--program", "128"}), 2, "tonbo convert: --program: 128 is out of range 0..127" + help},
      {convert({"--silent-track", "2"}), 2, "tonbo convert: --silent-track: 2 is out of range 0..1" + help},
      {convert({"--short-cut", "-1"}), 2, "tonbo convert: --short-cut: -1 is out of range 0..100" + help},
      {convert({"--low-cut", "128"}), 2, "tonbo convert: --low-cut: 128 is out of range 0..127" + help},
      {convert({"--tempo", "-5"}), 2, "tonbo convert: --tempo: -5 is out of range 0..300" + help},
      {convert({"--key", "37"}), 2, "tonbo convert: --key: 37 is out of range -36..36" + help},
      {convert({"--note-limit", "-1"}), 2, "tonbo convert: --note-limit: -1 is out of range 0..65535" + help},
      {convert({"--instrument", "9999"}), 2, "tonbo convert: --instrument: 9999 is out of range 0..256" + help},
      {convert({"--title", "\xFF\xFE abc"}), 2, "tonbo convert: --title: '\\xFF\\xFE abc' is not UTF-8 text" + help},
      {{"convert", in, dir / "x.pmd", "--instrument", "11"},
       2,
       "tonbo convert: --instrument 11 is out of range 1..10 for Pana-melody\n"},
      {{"dump", in, "--txt-as", "rtf"},
       2,
       "tonbo dump: --txt-as: rtf not in {cmd,mml,mld,none} (see tonbo help dump)\n"},
      {{"info", in, "--speed", "300"}, 2, "tonbo info: --speed: 300 is out of range 1..255 (see tonbo help info)\n"},
      {{"render", in, dir / "x.wav", "--rate", "1000"},
       2,
       "tonbo render: --rate: 1000 is out of range 8000..96000 (see tonbo help render)\n"},
      {{"render", in, dir / "x.wav", "--gain", "0"},
       2,
       "tonbo render: --gain: 0 is out of range 0.01..10 (see tonbo help render)\n"},
      {{"play", in, "--gain", "11"}, 2, "tonbo play: --gain: 11 is out of range 0.01..10 (see tonbo help play)\n"},
      {{"play", in, "--velocity", "0"}, 2, "tonbo play: --velocity: 0 is out of range 1..127 (see tonbo help play)\n"},
      {{"info"}, 2, "tonbo info: IN is required (see tonbo help info)\n"},
      {{"convert", in}, 2, "tonbo convert: needs IN and OUT, or inputs with -o DIR\n"},
      {{"convert", in, "-"}, 2, "tonbo convert: writing to standard output needs --to FORMAT\n"},
      {{"convert", in, dir / ""},
       2,
       "tonbo convert: " + (dir / "") + " is a folder: convert into a folder with -o DIR\n"},
      {{"info", "-"}, 2, "tonbo info: reading standard input (-) needs --from FORMAT\n"},
      {{"dump", "-"}, 2, "tonbo dump: reading standard input (-) needs --from FORMAT\n"},
      {{"render", "-", dir / "x.wav"}, 2, "tonbo render: reading standard input (-) needs --from FORMAT\n"},
      {{"info", "-", "-", "--from", "mml"}, 2, "tonbo info: standard input (-) can be read only once\n"},
  });
  // The folder must still be empty after all the rows: a refused command may not leave an output
  // behind, not even an empty one.
  ExpectOnly(dir, {});
}

TEST(TonboCommandLine, AnUnknownOptionIsNamedAsSuch) {
  TempDir dir;
  const std::string in = Example("demo.mml"), out = dir / "x.mid";
  // An unknown option before the command is answered by tonbo itself, one after it by the command,
  // and the help pointed to differs accordingly. Several are gathered into one message with the
  // options first, so "a --b" is reported as option --b and then argument a.
  CheckTonboCases({
      {{"--bogus"}, 2, "tonbo: unknown option --bogus (see tonbo --help)\n"},
      {{"-x", "convert", in, out}, 2, "tonbo: unknown option -x (see tonbo --help)\n"},
      {{"convert", in, out, "--bogus"}, 2, "tonbo convert: unknown option --bogus (see tonbo help convert)\n"},
      {{"info", in, "-z", "--nope=1"}, 2, "tonbo info: unknown options -z --nope=1 (see tonbo help info)\n"},
      {{"formats", "extra"}, 2, "tonbo formats: unexpected argument extra (see tonbo help formats)\n"},
      {{"formats", "--json", "a", "--b"},
       2,
       "tonbo formats: unknown option --b; unexpected argument a (see tonbo help formats)\n"},
      {{"play", in, "--bogus"}, 2, "tonbo play: unknown option --bogus (see tonbo help play)\n"},
  });
  ExpectOnly(dir, {});
}

// Values, flags and operands as scripts write them, and what is said
// first when several things are wrong.
TEST(TonboCommandLine, ValuesFlagsAndOperandsAreReadAsScriptsWriteThem) {
  TempDir dir;
  const std::string in = Example("demo.mml"), out = dir / "x.mid";
  const std::string help = " (see tonbo help convert)\n";
  // Where a row has two mistakes, its message fixes which is reported. A missing value comes
  // before an unknown option, a missing IN before an unknown option, and --velocity before --speed
  // although --speed was typed first. A repeated --velocity is judged by its last value, 500,
  // while a repeated --to is itself an error. A bad value is still refused when --help follows it.
  CheckTonboCases({
      {{"convert", in, out, "--velocity"}, 2, "tonbo convert: --velocity: 1 required N:1..127 missing" + help},
      {{"convert", in, "-o"}, 2, "tonbo convert: --output-dir: 1 required DIR missing" + help},
      {{"convert", in, out, "--bogus", "--to"}, 2, "tonbo convert: --to: 1 required FMT missing" + help},
      {{"convert", in, out, "--to", "mid", "--to=mml"},
       2,
       "tonbo convert: --to: At Most 1 required but received 2" + help},
      {{"convert", in, out, "--velocity", "5", "--velocity", "500"},
       2,
       "tonbo convert: --velocity: 500 is out of range 1..127" + help},
      {{"convert", in, out, "--speed", "0", "--velocity", "0"},
       2,
       "tonbo convert: --velocity: 0 is out of range 1..127" + help},
      {{"convert", in, out, "--raw", "--raw=maybe"}, 2, "tonbo convert: Could not convert: --raw = true,maybe" + help},
      {{"convert", in, out, "-rz"}, 2, "tonbo convert: unknown option -z" + help},
      {{"convert", in, "--", out, "--raw"},
       2,
       "tonbo convert: unknown option --raw; unexpected argument " + out + help},
      {{"info", in, "--velocity", "0", "--help"},
       2,
       "tonbo info: --velocity: 0 is out of range 1..127 (see tonbo help info)\n"},
      {{"info", "--bogus"}, 2, "tonbo info: IN is required (see tonbo help info)\n"},
      {{"render", in}, 2, "tonbo render: paths: At least 2 required but received 1 (see tonbo help render)\n"},
      {{"render", in, dir / "x.wav", "y"},
       2,
       "tonbo render: paths: At Most 2 required but received 3 (see tonbo help render)\n"},
  });
  ExpectOnly(dir, {});

  // -h and --help win over what is unknown or missing, in any place.
  const std::string infoHelp = RunTonbo({"help", "info"}).out;
  // Help is given even where the option is bundled with an unknown letter (-hz), has a value that
  // says no, or stands after "--". The output is compared with that of "help info", so a shortened
  // help would be noticed.
  for (std::vector<std::string> args : {std::vector<std::string>{"info", "--bogus", "--help"},
                                        {"info", "-hz"},
                                        {"info", in, "extra", "--help=no"},
                                        {"info", in, "--", "--help"}}) {
    const ProgramRun r = RunTonbo(args);
    EXPECT_EQ(r.status, 0) << Joined(args);
    EXPECT_EQ(r.out, infoHelp) << Joined(args);
  }

  // The argument after an option is its value; "--" before the operands
  // makes them operands; numbers are decimal, 010 as much as 10.
  auto converted = [&](std::vector<std::string> flags) {
    // Runs one conversion to MML with the given flags and returns the text, so that two spellings
    // of a flag can be compared by their effect on the melody.
    const std::string mml = dir / "x.mml";
    std::vector<std::string> args{"convert", in, mml};
    args.insert(args.end(), flags.begin(), flags.end());
    const ProgramRun r = RunTonbo(args);
    EXPECT_EQ(r.status, 0) << Joined(args) << "\n" << r.err;
    const std::string text = tonbo::test_support::ReadText(mml);
    // The file is removed after each run. A later run that failed would otherwise hand back the
    // text of the one before, and a comparison could pass on it.
    fs::remove(mml);
    return text;
  };
  // A title that looks like an option is still taken as the title, because the word after --title
  // is its value whatever it begins with.
  EXPECT_NE(converted({"--title", "-x"}).find("-x"), std::string::npos);
  EXPECT_EQ(converted({"--transpose", "010"}), converted({"--transpose=10"}));
  // Read as octal, 010 would be 8. The line before shows that it equals 10, and this one that a
  // shift by 8 gives another text, without which the first comparison would prove nothing.
  EXPECT_NE(converted({"--transpose", "010"}), converted({"--transpose", "8"}));
  EXPECT_EQ(converted({"--transpose", "-3", "-q"}), converted({"--transpose=-3"}));
  const ProgramRun dashes = RunTonbo({"convert", "--", in, out});
  EXPECT_EQ(dashes.status, 0) << dashes.err;
  EXPECT_TRUE(fs::exists(out));

  // A flag's value: yes and no in their usual spellings, numbers by their sign.
  const std::string table = RunTonbo({"formats"}).out, json = RunTonbo({"formats", "--json"}).out;
  // The table and the JSON have to differ, or the comparisons below could not tell a yes from a
  // no.
  ASSERT_NE(table, json);
  for (const char* yes : {"true", "1", "yes", "On", "ENABLE", "t", "+", "12"})
    EXPECT_EQ(RunTonbo({"formats", std::string("--json=") + yes}).out, json) << yes;
  for (const char* no : {"false", "0", "no", "off", "disable", "N", "-", "-3"})
    EXPECT_EQ(RunTonbo({"formats", std::string("--json=") + no}).out, table) << no;
  EXPECT_EQ(RunTonbo({"formats", "--json=no", "--json"}).out, json) << "the last one counts";
}

// Paths the system refuses (names and paths too long, links in a loop):
// each is a message naming the path and the reason, never an abort.
TEST(TonboPaths, OddPathsAreSaidAndNeverAbort) {
  TempDir dir;
  const std::string in = Example("demo.mml");
  // With the four characters of ".mid" the names are 255 and 256 bytes long, on either side of the
  // usual limit for one file name on Linux. The first must be written and the second refused.
  const std::string name255 = dir / (std::string(251, 'n') + ".mid"), name256 = dir / (std::string(252, 'n') + ".mid");
  std::string deep = dir / "";
  while (deep.size() <= 4096) deep += "d/";
  // Every part of this path is short, but the whole is longer than the 4096 bytes Linux allows for
  // a path, so the refusal comes from the total length and not from a single name.
  deep += "x.mid";
  const std::string loop = dir / "loop.mid";
  // The two links point at each other by relative names, which are resolved from the folder they
  // lie in. A link may be made before its target exists, so the order of the two calls does not
  // matter.
  ASSERT_EQ(::symlink("back.mid", loop.c_str()), 0);
  ASSERT_EQ(::symlink("loop.mid", (dir / "back.mid").c_str()), 0);
  const std::string tooLong = ": File name too long\n", looped = ": Too many levels of symbolic links\n";
  // A SoundFont is named for the render rows, so that what they report is the path and not a
  // missing SoundFont.
  const ProgramSetup sound{.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}};
  CheckTonboCases(
      {
          {{"convert", in, name255}, 0, ""},
          {{"convert", in, name256}, 1, "tonbo: cannot write " + name256 + tooLong},
          {{"render", in, name256 + ".wav"}, 1, "tonbo: cannot write " + name256 + ".wav" + tooLong},
          {{"convert", name256, dir / "x.mml"}, 1, "tonbo: cannot read " + name256 + tooLong},
          {{"info", name256}, 1, "tonbo: cannot read " + name256 + tooLong},
          {{"convert", in, "-o", name256, "--to", "mid"}, 1, "tonbo: cannot make the folder " + name256 + tooLong},
          {{"convert", in, deep}, 1, "tonbo: cannot write " + deep + tooLong},
          {{"dump", deep}, 1, "tonbo: cannot read " + deep + tooLong},
          {{"convert", in, loop}, 1, "tonbo: cannot write " + loop + looped},
          {{"render", in, loop, "--force"}, 1, "tonbo: cannot write " + loop + looped},
          {{"info", loop}, 1, "tonbo: cannot read " + loop + looped},
          {{"convert", loop, "-o", dir / "out", "--to", "mml"},
           1,
           "tonbo: cannot read " + loop + looped + "tonbo: 0 converted, 1 failed\n"},
          {{"convert", in, "-o", loop, "--to", "mid"}, 1, "tonbo: cannot make the folder " + loop + looped},
      },
      sound);
  // The 255-byte name is the one melody that was written. The links are still there, not replaced
  // by a file, and "out" exists because the batch made its folder although its only input failed.
  ExpectOnly(dir, {name255.substr(name255.rfind('/') + 1), "loop.mid", "back.mid", "out"});
}

// A folder on the way that the user may not search, or a folder that may
// not be read, as an ordinary user meets them (root runs tonbo as nobody).
TEST(TonboPaths, FoldersThatMayNotBeSearchedAreSaid) {
  TempDir dir;
  // Permission bits do not hold root back, so as root the runs are handed to user 65534. Otherwise
  // tonbo runs as the tester, who is shut out of the tester's own folders by mode 0.
  const bool root = ::geteuid() == 0;
  // The temporary folder is made for its owner alone, so it is opened first; user 65534 could not
  // even reach the folders inside it otherwise.
  ASSERT_EQ(::chmod((dir / "").c_str(), 0777), 0);
  const std::string locked = dir / "locked", tree = dir / "tree";
  for (const std::string& folder : {locked, tree, tree + "/locked"}) ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  const std::string song = dir.WriteText("locked/song.mml", "T120 L4 O5 cde");
  dir.WriteText("tree/a.mml", "T120 L4 O5 cde");
  dir.WriteText("tree/locked/b.mml", "T120 L4 O5 cde");
  // mkdir's mode is cut down by the umask, so 0777 there may have become 0755. Setting it again
  // lets the other user write into the folders that are meant to be open.
  for (const std::string& folder : {dir / "", tree}) ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  // The locking comes after the files are written, since an ordinary tester could no longer put
  // song.mml or b.mml into a folder of mode 0. As root, 0700 is enough to keep the other user out.
  for (const std::string& folder : {locked, tree + "/locked"}) ASSERT_EQ(::chmod(folder.c_str(), root ? 0700 : 0), 0);
  const std::string in = Example("demo.mml"), denied = ": Permission denied\n";
  const ProgramSetup user{.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)},
                          .user = root ? 65534u : 0u};
  CheckTonboCases(
      {
          {{"info", song}, 1, "tonbo: cannot read " + song + denied},
          {{"convert", song, dir / "x.mid"}, 1, "tonbo: cannot read " + song + denied},
          {{"convert", in, locked + "/x.mid"}, 1, "tonbo: cannot write " + locked + "/x.mid" + denied},
          {{"render", in, locked + "/x.wav"}, 1, "tonbo: cannot write " + locked + "/x.wav" + denied},
          {{"convert", in, "-o", locked + "/sub", "--to", "mid"},
           1,
           "tonbo: cannot make the folder " + locked + "/sub" + denied},
          {{"convert", locked, "-o", dir / "none", "--to", "mid"}, 1, "tonbo: cannot read " + locked + denied},
          // The folders that can be read are still walked and converted.
          {{"convert", "-r", tree, "-o", dir / "out", "--to", "mid"},
           1,
           "tonbo: cannot read " + tree + "/locked" + denied},
          {{"info", "-r", tree}, 1, "tonbo: cannot read " + tree + "/locked" + denied},
      },
      user);
  EXPECT_TRUE(fs::exists(dir / "out/a.mid"));
  // A batch whose input folder cannot be read stops before it makes its output folder, whereas the
  // walk with -r goes on past the locked subfolder and still writes a.mid.
  EXPECT_FALSE(fs::exists(dir / "none"));
  EXPECT_FALSE(fs::exists(dir / "x.mid"));
  // The modes are put back before the temporary folder goes: its removal has to list these
  // folders, and it would fail without a word if they were still closed.
  for (const std::string& folder : {locked, tree + "/locked"}) ::chmod(folder.c_str(), 0700);
}

// What cannot be written to standard output fails the command, whichever
// it is, and says so.
TEST(TonboOutput, StandardOutputThatCannotBeWrittenFailsEveryCommand) {
  const std::string in = Example("demo.mml");
  const std::vector<std::vector<std::string>> commands = {
      {"info", in},
      {"info", "--json", in},
      {"dump", in},
      {"formats"},
      {"formats", "--json"},
      {"--help"},
      {"help", "convert"},
      {"convert", "--help"},
      {"render", "--help"},
      {"-V"},
      {"convert", in, "-", "--to", "mid"},
      {"convert", in, "-", "--to", "mml"},
      {"render", in, "-"},
  };
  for (const auto& args : commands) {
    // The script gets tonbo as $0 and the arguments as "$@", so none of them is read by the shell
    // as syntax. Every write to /dev/full fails as on a full disk. With exec, tonbo takes the
    // shell's place and the status is its own.
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", TONBO_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramRun r = RunProgram(argv, {.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}});
    EXPECT_EQ(r.status, 1) << Joined(args);
    EXPECT_EQ(r.err, "tonbo: cannot write standard output: No space left on device\n") << Joined(args);
  }
  // A pipe nobody reads any more fails the write as well: said, not a
  // silent end by SIGPIPE.
  int pipe[2];
  // The descriptors are inherited by the programs started below. With the reading end closed
  // before any of them runs, no reader is left and the first write already fails.
  ASSERT_EQ(::pipe(pipe), 0);
  ::close(pipe[0]);
  ASSERT_LT(pipe[1], 10) << "a descriptor the shell can name";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", in, "-", "--to", "mid", "--force"},
                                               {"convert", in, "-", "--to", "mml"},
                                               {"render", in, "-", "--force"}}) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >&" + std::to_string(pipe[1]), TONBO_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramRun r = RunProgram(argv, {.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}});
    // A program ended by SIGPIPE would show -1 here, because the status is filled in only for a
    // normal exit; 1 means that tonbo lived on to report the failure.
    EXPECT_EQ(r.status, 1) << Joined(args);
    EXPECT_EQ(r.err, "tonbo: cannot write standard output: Broken pipe\n") << Joined(args);
  }
  ::close(pipe[1]);
}

// A name holding a clear-screen and a line break reaches stderr escaped,
// in every kind of message.
TEST(TonboOutput, ControlCharactersInNamesAreEscapedInEveryMessage) {
  TempDir dir;
  // Only the control characters are replaced: escape becomes \x1B and the line break \x0A, while
  // the printable "[2J" between them stays. A message thus remains one line and cannot clear the
  // screen.
  const std::string odd = "a\x1B[2J\nb", shown = "a\\x1B[2J\\x0Ab";
  auto at = [&](const std::string& name) { return dir / name; };
  const std::string in = Example("demo.mml"), out = at(odd + ".mid");
  const std::string text = dir.WriteText(odd + ".mml", "T120 L4 O5 cde");
  // The rows build on each other and have to stay in order: the second one writes the MIDI file,
  // with a warning but status 0, and the third finds it there and keeps it because of -n.
  CheckTonboCases({
      {{"info", at(odd + ".mmd")}, 1, "tonbo: cannot read " + at(shown + ".mmd") + ": No such file or directory\n"},
      {{"convert", in, out, "--key", "3"},
       0,
       "tonbo: warning: " + at(shown + ".mid") + ": --key does not apply to MIDI\n"},
      {{"convert", in, out, "-n"}, 0, "tonbo: kept " + at(shown + ".mid") + ": it exists (--no-clobber)\n"},
      {{"dump", text, "--from", "mid"}, 1, "tonbo: " + at(shown + ".mml") + ": not MIDI: \"MThd\" is nowhere in it\n"},
      {{"convert", in, at(odd + ".xyz")},
       2,
       "tonbo convert: unknown output format for " + at(shown + ".xyz") + " (see tonbo formats)\n"},
      {{"convert", text, "-o", at(""), "--to", "mml"},
       2,
       "tonbo convert: " + at(shown + ".mml") + " would be written over by the conversion of " + at(shown + ".mml") +
           "\n"},
      {{odd}, 2, "tonbo: '" + shown + "' is not a command (see tonbo --help)\n"},
      {{"info", in, "--" + odd}, 2, "tonbo info: unknown option --" + shown + " (see tonbo help info)\n"},
  });
}

// MIDI and WAVE bytes are not written to a terminal, unless --force says
// so; text is.
TEST(TonboOutput, MidiAndWaveAreNotWrittenToATerminalUnlessForced) {
  const std::string in = Example("demo.mml");
  const ProgramSetup sound{.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}};
  struct Case {
    std::vector<std::string> args;
    int status;
    // A terminal turns each line break it is sent into a carriage return and a line break, which
    // is why the refusals end in \r\n here and in \n elsewhere.
    std::string seen;  // what the terminal must show
  } cases[] = {
      {{"convert", in, "-", "--to", "mid"},
       2,
       "tonbo convert: a MIDI file is not written to a terminal (--force writes it all the same)\r\n"},
      {{"render", in, "-"},
       2,
       "tonbo render: a WAV file is not written to a terminal (--force writes it all the same)\r\n"},
      {{"convert", in, "-", "--to", "mid", "--force"}, 0, "MThd"},
      {{"render", in, "-", "-f"}, 0, "RIFF"},
      {{"convert", in, "-", "--to", "mml"}, 0, "T132"},
  };
  for (const Case& c : cases) {
    // The last argument puts standard output on the pseudo-terminal too. Without it the output
    // would go to a file, and there would be no terminal to refuse.
    const tonbo::test_support::TerminalRun r = tonbo::test_support::OnATerminal(TonboArgs(c.args), sound, true);
    EXPECT_EQ(r.status, c.status) << Joined(c.args) << r.seen;
    // A refusal is compared whole, so that not one byte of the melody may slip out beside it. A
    // forced output is checked by its beginning alone: find must give 0, the position of the mark.
    if (c.status != 0) {
      EXPECT_EQ(r.seen, c.seen) << Joined(c.args);
    } else {
      EXPECT_EQ(r.seen.find(c.seen), 0u) << Joined(c.args);
    }
  }
}

class TonboInputs : public ::testing::Test {
 protected:
  TempDir dir;
  // The same read failure, said the same way by every command.
  void ExpectEveryCommandSays(const std::string& input, const std::string& message) {
    // SDL's dummy driver lets play run on a machine without a sound device, and a SoundFont is
    // named, so the input is the only thing left to complain about.
    const ProgramSetup sound{
        .env = {"SDL_AUDIODRIVER=dummy", "TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}};
    // One input goes through all the ways of reading, and each must say exactly `message`. The
    // batch adds its count of converted and failed files after it. A new command that reads
    // melodies belongs in this table.
    CheckTonboCases(
        {{{"info", input}, 1, message},
         {{"dump", input}, 1, message},
         {{"convert", input, dir / "out.mid"}, 1, message},
         {{"convert", input, "-o", dir / "batch", "--to", "mml"}, 1, message + "tonbo: 0 converted, 1 failed\n"},
         {{"render", input, dir / "out.wav"}, 1, message},
         {{"play", input}, 1, message}},
        sound);
    // A failed reading may not leave an output file: a script that looks for the file instead of
    // the status would take it for a result.
    EXPECT_FALSE(fs::exists(dir / "out.mid"));
    EXPECT_FALSE(fs::exists(dir / "out.wav"));
  }
};

TEST_F(TonboInputs, AMissingFileReadsTheSameInEveryCommand) {
  const std::string missing = dir / "missing.mid";
  ExpectEveryCommandSays(missing, "tonbo: cannot read " + missing + ": No such file or directory\n");
}

TEST_F(TonboInputs, AFileOfNoKnownFormatReadsTheSameInEveryCommand) {
  const std::string odd = dir.WriteText("notes.xyz", "T120 c");
  ExpectEveryCommandSays(odd, "tonbo: " + odd + ": no melody format has the extension .xyz (--from names one)\n");
}

TEST_F(TonboInputs, AFolderReadsTheSameWhereOneMelodyIsRead) {
  // The folder has a melody's ending on purpose, so the name alone does not give it away. Only
  // commands that take a single melody are tried, as info and a batch convert accept folders.
  fs::create_directories(dir / "songs.mid");
  const std::string folder = dir / "songs.mid";
  const std::string message = "tonbo: cannot read " + folder + ": is a folder\n";
  CheckTonboCases({{{"dump", folder}, 1, message},
                   {{"render", folder, dir / "out.wav"}, 1, message},
                   {{"play", folder}, 1, message}},
                  {.env = {"SDL_AUDIODRIVER=dummy", "TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}});
}

// Bytes without the format's mark are no melody of it, in every command;
// the readers still take whatever they are given.
TEST_F(TonboInputs, BytesWithoutTheFormatsMarkAreNotAMelody) {
  struct Case {
    std::string name, bytes, message;
  };
  // Each row pairs an ending with bytes that lack the mark of its format. "<HMEL=1>" is close to
  // MOZIO but does not contain "<MEL". The .rmi text is given its length of 12 because it holds
  // zero bytes, at the first of which a plain literal would end.
  const Case cases[] = {
      {"a.mid", "hello, world", "not MIDI: \"MThd\" is nowhere in it"},
      {"a.rmi", std::string("RIFF\x04\0\0\0RMID", 12), "not MIDI: \"MThd\" is nowhere in it"},
      {"a.mld", "hello", "not i-melody nor its mail text: \"melo\" is nowhere in it"},
      {"a.mel", "hello", "not MOZIO: \"<MEL\" is nowhere in it"},
      {"a.mmd", "<HMEL=1>", "not MOZIO: \"<MEL\" is nowhere in it"},
      {"a.smd", "title", "not J-SKY: \"\\x1B$D\" is nowhere in it"},
      {"a.smz", "title", "not J-SKY: \"\\x1B$D\" is nowhere in it"},
      {"a.cmd", "title\r\n*a", "not chara-melody: neither \"]]\" nor \"*6*6\" is in it"},
      {"a.wam", "hello", "not WAM: \"AsMe\" is nowhere in it"},
      {"a.txt", "hello", "not i-melody nor its mail text: \"melo\" is nowhere in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.WriteText(c.name, c.bytes);
    ExpectEveryCommandSays(path, "tonbo: " + path + ": " + c.message + "\n");
  }
}

TEST_F(TonboInputs, TheMarkIsLookedForWhereTheReaderLooks) {
  // A RIFF-wrapped MIDI file holds "MThd" inside: it is read and played.
  const std::string smf = ReadText(Example("demo.mid"));
  // The wrapper is built by hand: RIFF, a size left at zero, RMID, then a data chunk with its
  // length and the MIDI bytes. The file has to be accepted with that zero, so the reader may not
  // rely on the outer size.
  std::string riff = "RIFF" + std::string(4, '\0') + "RMID" + "data";
  const uint32_t n = uint32_t(smf.size());
  // The length is written low byte first, as RIFF has it: 300 bytes would be 2C 01 00 00. MIDI's
  // own numbers inside the chunk are high byte first.
  riff += std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + smf;
  const std::string rmi = dir.WriteText("wrapped.rmi", riff);
  EXPECT_EQ(RunTonbo({"info", rmi}).status, 0);
  const ProgramRun r = RunTonbo({"render", rmi, dir / "out.wav"},
                                {.env = {"TONBO_SOUNDFONT=" + std::string(tonbo::testing::kTimGM6mb)}});
  EXPECT_EQ(r.status, 0) << r.err;
  // A WAVE header by itself is far shorter than this, so the size shows that sound was written and
  // not just an empty file with a valid beginning.
  EXPECT_GT(fs::file_size(dir / "out.wav"), 44u * 1000);
  // i-melody mail text is read through its decoding.
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), dir / "mail.txt", "--to", "mld-mail", "-q"}).status, 0);
  fs::copy_file(dir / "mail.txt", dir / "mail.mld");
  EXPECT_EQ(RunTonbo({"info", dir / "mail.mld"}).status, 0);
  // A format without a mark takes any bytes, as its reader does.
  EXPECT_EQ(RunTonbo({"info", dir.WriteText("any.mml", "hello")}).status, 0);
}

TEST_F(TonboInputs, FromNamesTheFormatAndDashReadsStandardInput) {
  const std::string mml = ReadText(Example("demo.mml"));
  const std::string odd = dir.WriteText("melody.xyz", mml);
  const ProgramRun info = RunTonbo({"info", "-", "--from", "mml"}, {.input = mml});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("file:      standard input\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("format:    MML (.mml)\n"), std::string::npos) << info.out;
  // The ending shown is that of the file as it is named, even when --from decides the format.
  // Standard input has no name, and above it is shown with the format's own .mml.
  EXPECT_NE(RunTonbo({"info", odd, "--from", "mml"}).out.find("format:    MML (.xyz)\n"), std::string::npos);
  // Standard input and a file of any name give what the file itself gives.
  const std::string mid = RunTonbo({"convert", Example("demo.mml"), "-", "--to", "mid"}).out;
  ASSERT_EQ(mid.substr(0, 4), "MThd");
  // The ending .bin tells nothing about the format, so the row that reads this file depends on
  // --from alone. It names rmi, which must take a bare MIDI file as well as a wrapped one.
  const std::string midFile = dir.WriteText("demo.bin", mid);
  const std::string fromMid = RunTonbo({"convert", Example("demo.mid"), "-", "--to", "mml"}).out;
  struct Case {
    std::vector<std::string> args;
    std::string input, expected;
  };
  // Every expected text was made from a file with its proper name, so each row shows that the way
  // in does not change the melody. The last row uses MIDI made here from demo.mml but expects what
  // examples/demo.mid gives, so those two examples have to stay the same melody.
  const Case cases[] = {
      {{"convert", "-", "-", "--from", "mml", "--to", "mid"}, mml, mid},
      {{"convert", odd, "-", "--from", "mml", "--to", "mid"}, "", mid},
      {{"convert", "-", "-", "--from", "mid", "--to", "mml"}, ReadText(Example("demo.mid")), fromMid},
      {{"convert", midFile, "-", "--from", "rmi", "--to", "mml"}, "", fromMid},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunTonbo(c.args, {.input = c.input});
    EXPECT_EQ(r.status, 0) << Joined(c.args) << r.err;
    EXPECT_EQ(r.out, c.expected) << Joined(c.args);
  }
  // Through a pipe, and for dump --editor, which reads its input twice.
  const ProgramRun piped = RunProgram(
      {"/bin/sh", "-c",
       "cat " + Quoted(Example("demo.mml")) + " | " + Quoted(TONBO_EXE) + " dump --editor - --from mml"});
  // A pipe cannot be wound back, so the second reading has to be served with what the first one
  // took in. A shell pipeline is used since a redirected file would hide the difference.
  ASSERT_EQ(piped.status, 0) << piped.err;
  const auto j = nlohmann::json::parse(piped.out);
  EXPECT_EQ(j["stream_hex"], nlohmann::json::parse(RunTonbo({"dump", Example("demo.mml")}).out)["stream_hex"]);
  EXPECT_GT(j["editor"]["PartNoteCount"].get<int>(), 0);
  // Empty input is reported as empty before any mark is looked for. It is an error even for MML,
  // which has no mark and otherwise takes any bytes.
  CheckTonboCases({{{"info", "-", "--from", "mml"}, 1, "tonbo: cannot read standard input: it is empty\n"}},
                  {.input = ""});
  CheckTonboCases({{{"info", "-", "--from", "mid"}, 1, "tonbo: standard input: not MIDI: \"MThd\" is nowhere in it\n"}},
                  {.input = "hello"});
}

TEST_F(TonboInputs, TxtFilesAreIMelodyMailTextUnlessTxtAsSays) {
  const std::string mail = dir / "demo.txt";
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), mail, "--to", "mld-mail", "-q"}).status, 0);
  ASSERT_EQ(RunTonbo({"convert", Example("demo.mml"), dir / "demo.mld", "-q"}).status, 0);
  for (const char* cmd : {"info", "dump"}) EXPECT_EQ(RunTonbo({cmd, mail}).status, 0) << cmd;
  EXPECT_NE(RunTonbo({"info", mail}).out.find("format:    i-melody mail text (.txt)\n"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(RunTonbo({"dump", mail}).out)["stream_hex"],
            nlohmann::json::parse(RunTonbo({"dump", dir / "demo.mld"}).out)["stream_hex"]);
  // A .txt file holding MML is refused without --txt-as, as the ending alone means mail text and
  // the contents are not tried as anything else. With --txt-as mml the same file is read.
  const std::string mmlText = dir.WriteText("notes.txt", ReadText(Example("demo.mml")));
  EXPECT_NE(RunTonbo({"info", mmlText, "--txt-as", "mml"}).out.find("format:    MML (.txt)"), std::string::npos);
  CheckTonboCases(
      {{{"info", mail, "--txt-as", "none"}, 1, "tonbo: " + mail + ": .txt files are read as nothing (--txt-as none)\n"},
       {{"info", mmlText}, 1, "tonbo: " + mmlText + ": not i-melody nor its mail text: \"melo\" is nowhere in it\n"}});
}

TEST_F(TonboInputs, AFileNamedClipTxtIsAFile) {
  dir.WriteText("clip.txt", ReadText(Example("demo.mml")));
  // The bare name is found because the program is started in the temporary folder. The change of
  // folder comes before tonbo is run, so TONBO_EXE has to be a path that is still good from there.
  const ProgramRun r = RunTonbo({"info", "clip.txt", "--txt-as", "mml"}, {.cwd = dir / ""});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("format:    MML (.txt)"), std::string::npos) << r.out;
}

// A MIDI file of format 1 with one note a track.
std::vector<uint8_t> ManyTracks(int tracks, uint32_t ticks) {
  std::vector<Track> list;
  for (int t = 0; t < tracks; ++t) list.push_back(Track().Note(0, uint8_t(60 + t), ticks).End(0));
  // Header of 6 bytes, format 1, then the track count and 0x01F4, which is 500 ticks a quarter.
  // The count is written into the low byte alone, so it must stay below 256; the pitches, 60 and
  // up, set a lower limit still, since a MIDI pitch ends at 127.
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks), 0x01, 0xF4};  // 500 a quarter
  for (const Track& t : list) {
    const auto c = t.Chunk();
    f.insert(f.end(), c.begin(), c.end());
  }
  return f;
}

TEST(TonboInfo, ManyFilesAndFoldersWithNamesAndLengthsAPersonReads) {
  TempDir dir;
  fs::create_directories(dir / "box/inner");
  for (const char* name : {"demo.mld", "demo.smd", "demo.mel"})
    fs::copy_file(Example(name), dir / ("box/" + std::string(name)));
  fs::copy_file(Example("demo.mml"), dir / "box/inner/demo.mml");
  // 599,960 ticks at 1000 a second (120 a minute, 500 a quarter): 599.96 s.
  WriteBytes(dir / "long.mid", Smf(0, 500, {Track().Note(0, 60, 599960).End(0)}));
  // The single file comes first and the folder second, so one run covers both kinds of argument
  // and the blank line between two reports.
  const ProgramRun r = RunTonbo({"info", dir / "long.mid", dir / "box"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"format:    MIDI (.mid)\n", "length:    10:00.0, 1 note (one line a track: 10:00.0, 1 note)\n",
        "format:    i-melody (.mld)\n", "format:    J-SKY (.smd)\n", "format:    MOZIO (.mel)\n", "\n\nfile:      "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // Rounded to a tenth, 599.96 seconds is 600.0 and has to carry into the minutes. Splitting off 9
  // minutes first and rounding the remaining 59.96 afterwards would print 9:60.0.
  EXPECT_EQ(r.out.find("9:60.0"), std::string::npos);
  EXPECT_EQ(r.out.find("inner"), std::string::npos) << "-r is needed for subfolders";
  EXPECT_NE(RunTonbo({"info", "-r", dir / "box"}).out.find("inner/demo.mml"), std::string::npos);
  // A file that cannot be read fails the command; the others are still shown.
  const ProgramRun some = RunTonbo({"info", dir / "missing.mml", Example("demo.mml")});
  EXPECT_EQ(some.status, 1);
  EXPECT_NE(some.out.find("Dragonfly Waltz"), std::string::npos);
}

TEST(TonboInfo, EveryTrackHasItsRangeAndTitlesCannotForgeLines) {
  TempDir dir;
  // Eighteen tracks are more than the 16 places of the per-track arrays in the dump's state, so
  // info must get the ranges of the last two in another way. Track 17 holds pitch 60 + 16 = 76 and
  // track 18 holds 77.
  WriteBytes(dir / "tracks.mid", ManyTracks(18, 500));
  const ProgramRun r = RunTonbo({"info", dir / "tracks.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  track 17: E5 (76) .. E5 (76), 1 notes,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  track 18: F5 (77) .. F5 (77), 1 notes,"), std::string::npos) << r.out;
  // A title holding a clear-screen and a line break.
  WriteBytes(
      dir / "title.mid",
      Smf(0, 480,
          {Track().Event(0, {0xFF, 0x03, 9, 'a', 0x1B, '[', '2', 'J', '\n', 'b', 0x7F, 'c'}).Note(0, 60, 480).End(0)}));
  // The title event announces 9 bytes: a, escape, [, 2, J, line break, b, delete, c. In the text
  // form the three control characters come out as \x1B, \x0A and \x7F, and the title stays on its
  // line.
  const ProgramRun t = RunTonbo({"info", dir / "title.mid"});
  EXPECT_NE(t.out.find("title:     a\\x1B[2J\\x0Ab\\x7Fc\n"), std::string::npos) << t.out;
  EXPECT_EQ(t.out.find('\x1B'), std::string::npos);
  const auto j = nlohmann::json::parse(RunTonbo({"info", "--json", dir / "title.mid"}).out);
  // JSON has its own escapes, so here the title comes back unchanged once parsed. The visible \x
  // form belongs to the text output only and must not be applied twice.
  EXPECT_EQ(j["title"],
            "a\x1B[2J\nb\x7F"
            "c");
}

TEST(TonboInfo, JsonGivesOneObjectALine) {
  TempDir dir;
  WriteBytes(dir / "long.mid", Smf(0, 500, {Track().Note(0, 60, 599960).End(0)}));
  const ProgramRun r = RunTonbo({"info", "--json", Example("two_tracks.mld"), Example("demo.smd"), dir / "long.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<nlohmann::json> objects;
  std::istringstream lines(r.out);
  // Each line is parsed by itself, so an object spread over several lines would throw here. The
  // objects come in the order of the arguments, which the indexes below rely on.
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  const auto& mld = objects[0];
  EXPECT_EQ(mld["path"], Example("two_tracks.mld"));
  EXPECT_EQ(mld["format"], "mld");
  EXPECT_EQ(mld["format_name"], "i-melody (.mld)");
  for (const char* key : {"title", "author", "transfer_prohibited", "tempo", "tracks", "seconds"})
    EXPECT_TRUE(mld.contains(key)) << key;
  ASSERT_EQ(mld["tracks"].size(), 2u);
  for (const auto& t : mld["tracks"])
    for (const char* key : {"low", "high", "notes", "seconds"}) EXPECT_TRUE(t.contains(key)) << key;
  EXPECT_LE(mld["tracks"][0]["low"].get<int>(), mld["tracks"][0]["high"].get<int>());
  EXPECT_EQ(objects[1]["format_name"], "J-SKY (.smd)");
  // The JSON keeps the length unrounded, 599.96, where the text form shows 10:00.0. A script can
  // thus add up lengths without adding up rounding errors.
  EXPECT_DOUBLE_EQ(objects[2]["seconds"].get<double>(), 599.96);
}

TEST(TonboDump, GivesTheFormatKeyBesideTheSourceType) {
  struct Case {
    const char* file;
    int sourceType;
    const char* format;
  };
  // Scripts may rely on the number as well as on the key, so the pairs are fixed one by one; a
  // change in the numbering has to show up here.
  for (const Case& c : {Case{"demo.mml", 4, "mml"}, Case{"demo.mid", 5, "mid"}, Case{"demo.mel", 6, "mozio"},
                        Case{"demo.mld", 8, "mld"}, Case{"demo.smd", 9, "smd"}, Case{"yanma.wam", 7, "wam"},
                        Case{"yanma.dat", 11, "dat"}}) {
    const auto j = nlohmann::json::parse(RunTonbo({"dump", Example(c.file)}).out);
    EXPECT_EQ(j["source_type"], c.sourceType) << c.file;
    EXPECT_EQ(j["format"], c.format) << c.file;
  }
  // The key still names the file's own format when the melody is read with --player.
  const auto player = nlohmann::json::parse(RunTonbo({"dump", "--player", Example("demo.smd")}).out);
  EXPECT_EQ(player["format"], "smd");
}

TEST(TonboFormats, NamesAPersonReadsBesideTheDialogsNames) {
  const ProgramRun r = RunTonbo({"formats"});
  ASSERT_EQ(r.status, 0);
  std::istringstream lines(r.out);
  std::string header, line;
  std::getline(lines, header);
  EXPECT_NE(header.find("name"), std::string::npos);
  EXPECT_NE(header.find("dialog name"), std::string::npos);
  bool mld = false;
  // The space after "mld" keeps the row of mld-mail from matching. Both names must be on the same
  // row, and the flag stays false when there is no such row at all.
  while (std::getline(lines, line))
    if (line.rfind("mld ", 0) == 0)
      mld = line.find("i-melody") != std::string::npos && line.find("ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)") != std::string::npos;
  EXPECT_TRUE(mld) << r.out;
  for (const auto& f : nlohmann::json::parse(RunTonbo({"formats", "--json"}).out)) {
    EXPECT_FALSE(f["name"].get<std::string>().empty()) << f["key"];
    EXPECT_FALSE(f["dialog_name"].get<std::string>().empty()) << f["key"];
  }
}

// The flag itself accepts 0..300, as the help says, but i-melody takes 30..250, so 251 and 29 are
// refused only because of the output format. Zero is accepted and comes out as 120. The raw file
// and the mail text have to agree on all of this.
TEST_F(TonboCli, ImelodyTempoOutsideTheDialogsRangeIsRefused) {
  struct Case {
    std::string tempo;
    int status;
    int written;  // the tempo byte of the file
  } cases[] = {{"300", 2, 0}, {"251", 2, 0}, {"29", 2, 0}, {"1", 2, 0}, {"30", 0, 30}, {"250", 0, 250}, {"0", 0, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    const std::string out = Path("t" + c.tempo + ".mld");
    EXPECT_EQ(Tonbo({"convert", Example("demo.mml"), out, "--tempo", c.tempo}).status, c.status);
    EXPECT_EQ(Tonbo({"convert", Example("demo.mml"), Path("t.txt"), "--to", "mld-mail", "--tempo", c.tempo}).status,
              c.status);
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    // The tempo event opens the first track chunk, after the header.
    const std::string file = ReadText(out);
    // Bytes 8 and 9 hold a big-endian length that moves the first track along, so the tempo's
    // place is worked out and not fixed. With 00 1E there, a length of 30, it is 10 + 30 + 8 + 3 =
    // 51. The parentheses are needed, since + binds tighter than << and |.
    const std::size_t tempoAt = 10 + (std::size_t(uint8_t(file[8])) << 8 | uint8_t(file[9])) + 8 + 3;
    EXPECT_EQ(uint8_t(file.at(tempoAt)), c.written);
  }
}

TEST_F(TonboCli, InfoAndDumpSayWhenVoiceDataIsNotPlayed) {
  using namespace tonbo::mld_test;
  // A 2.5-second file whose only event is a block of sampled voice.
  const Bytes voice = MldFile(1, {},
                              {Cat({Meta(0, 0xC3, 120), {0, 0xFF, 0xFF, 0x01, 0x00}, Bytes(256, 0x10), EndEv(240)})});
  // The block says it is 0x0100 long and is followed by just 256 bytes, so the end event after it
  // is read in its right place. The file has to be opened as binary to keep these bytes as they
  // are.
  std::ofstream(Path("voice.mld"), std::ios::binary)
      .write(reinterpret_cast<const char*>(voice.data()), std::streamsize(voice.size()));
  const RunResult info = Tonbo({"info", Path("voice.mld")});
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("voice:     the file holds voice data that is not played"), std::string::npos);
  // A track without notes still has a length, taken from the time up to its end event, and it says
  // "no notes" where a pitch range would stand.
  EXPECT_NE(info.out.find("track 1: no notes, 0 notes, 0:02.5"), std::string::npos) << info.out;
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"info", "--json", Path("voice.mld")}).out)["unplayed_voice_data"], true);
  // The same fact has two shapes that scripts see: info gives true or false, while the dump's
  // state holds the number 1 or 0.
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"dump", Path("voice.mld")}).out)["state"]["UnplayedVoiceData"], 1);

  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("plain.mld")}).status, 0);
  // An ordinary melody gets no voice line at all in the text form, while both JSON forms keep the
  // field and set it to false or 0, so a script need not test whether it is there.
  EXPECT_EQ(Tonbo({"info", Path("plain.mld")}).out.find("voice:"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"info", "--json", Path("plain.mld")}).out)["unplayed_voice_data"], false);
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"dump", Path("plain.mld")}).out)["state"]["UnplayedVoiceData"], 0);
}

}  // namespace
