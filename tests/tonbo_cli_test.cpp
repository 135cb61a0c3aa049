// tonbo's contract with scripts: exit statuses, the JSON of dump, writing
// to standard output, batches into a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <iterator>
#include <string>

#include "tests/imelody_fixtures.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs tonbo with the arguments; stdout is captured, stderr dropped.
RunResult Tonbo(const std::vector<std::string>& args) {
  std::string cmd = Quote(TONBO_EXE);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " 2>/dev/null";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int w = pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

std::string Example(const std::string& name) { return std::string(TONBO_SOURCE_DIR) + "/examples/" + name; }

class TonboCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tonbo_cli_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(TonboCli, ExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--version"}, 0},
      {{}, 2},                                                  // no subcommand
      {{"frobnicate"}, 2},                                      // unknown subcommand
      {{"convert", Example("demo.mml")}, 2},                    // OUT missing
      {{"convert", Example("demo.mml"), Path("x.zzz")}, 2},     // unknown output format
      {{"convert", Example("demo.mml"), "-"}, 2},               // stdout needs --to
      {{"convert", Path("missing.mml"), Path("x.mid")}, 1},     // unreadable input
      {{"convert", Example("demo.mml"), Path("no/dir/x.mid")}, 1},  // unwritable output
      {{"dump", Path("missing.mid")}, 1},
      {{"dump", Example("demo.mml"), "--txt-as", "rtf"}, 2},
      {{"info", Example("demo.mml")}, 0},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(Tonbo(c.args).status, c.status) << joined;
  }
}

TEST_F(TonboCli, UnknownInputFormatFails) {
  std::ofstream(Path("notes.xyz")) << "T120 c";
  EXPECT_EQ(Tonbo({"convert", Path("notes.xyz"), Path("x.mid")}).status, 1);
  EXPECT_EQ(Tonbo({"dump", Path("notes.xyz")}).status, 1);
}

TEST_F(TonboCli, DumpFollowsTheContract) {
  const RunResult r = Tonbo({"dump", Example("demo.mml")});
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
  for (const char* key : {"MinPitch", "MaxPitch", "NoteCount", "TrackOffset"}) EXPECT_EQ(s[key].size(), 16u) << key;
  EXPECT_EQ(s["TrackOffset"][0], 2);
}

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
  FILE* p = popen((command + " 2>&1 >/dev/null").c_str(), "r");
  if (!p) return false;
  std::string err;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
  const int w = pclose(p);
  std::string lower = err;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return WIFEXITED(w) && WEXITSTATUS(w) == 0 && lower.find("error") == std::string::npos;
}

TEST_F(TonboCli, DemoBecomesAMidiFileOtherToolsRead) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("demo.mid")}).status, 0);
  EXPECT_EQ(ReadText(Path("demo.mid")).substr(0, 4), "MThd");
  EXPECT_TRUE(ReadsCleanly("midicsv " + Quote(Path("demo.mid"))));
  const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (fs::exists(sf2)) {
    EXPECT_TRUE(ReadsCleanly("fluidsynth -ni -q -F " + Quote(Path("demo.wav")) + " " + sf2 + " " +
                             Quote(Path("demo.mid"))));
  }
}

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
  EXPECT_EQ(played[11], plain[11] + 1);  // one more track in the header
  EXPECT_EQ(Tonbo({"convert", "--player", Example("demo.mml"), Path("x.mel")}).status, 2);
}

TEST_F(TonboCli, EditorPartAndExportThroughIt) {
  const auto j = nlohmann::json::parse(Tonbo({"dump", "--editor", Example("demo.mml")}).out);
  const auto& e = j["editor"];
  EXPECT_EQ(e["KeyShift"], 12);  // 71..84 starts below 72: up one octave
  EXPECT_EQ(e["PartNoteCount"], e["entries"].size());
  EXPECT_GT(e["PartNoteCount"].get<int>(), 0);
  for (const auto& entry : e["entries"]) {
    EXPECT_GE(entry[0].get<int>(), 1);
    EXPECT_LE(entry[0].get<int>(), 13);
  }
  ASSERT_EQ(Tonbo({"convert", "--via-editor", Example("demo.mml"), Path("via.mml")}).status, 0);
  const auto via = nlohmann::json::parse(Tonbo({"dump", Path("via.mml")}).out);
  EXPECT_EQ(via["state"]["Title"], "Dragonfly Waltz");  // kept across the part's reset
}

TEST_F(TonboCli, ExportFlagsOverrideTheDialogsOpeningValues) {
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("a.mel"), "--title", "Sora", "--tempo", "60"}).status, 0);
  EXPECT_EQ(ReadText(Path("a.mel")).substr(0, 14), "<MEL=0,Sora,0,");
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("b.mel"), "--copy-prohibit"}).status, 0);
  EXPECT_EQ(ReadText(Path("b.mel")).substr(0, 22), "<MEL=1,Dragonfly Waltz");
  // --raw: program-start settings, so no title at all.
  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("c.mel"), "--raw"}).status, 0);
  EXPECT_EQ(ReadText(Path("c.mel")).substr(0, 8), "<MEL=0,,");
}

TEST_F(TonboCli, ImelodyTempoOutsideTheDialogsRangeIsRefused) {
  struct Case {
    std::string tempo;
    int status;
  } cases[] = {{"300", 2}, {"251", 2}, {"29", 2}, {"0", 2}, {"30", 0}, {"250", 0}};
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
    const std::size_t tempoAt = 10 + (std::size_t(uint8_t(file[8])) << 8 | uint8_t(file[9])) + 8 + 3;
    EXPECT_EQ(uint8_t(file.at(tempoAt)), std::stoi(c.tempo));
  }
}

TEST_F(TonboCli, InfoAndDumpSayWhenVoiceDataIsNotPlayed) {
  using namespace tonbo::mld_test;
  // A 2.5-second file whose only event is a block of sampled voice.
  const Bytes voice =
      MldFile(1, {}, {Cat({Meta(0, 0xC3, 120), {0, 0xFF, 0xFF, 0x01, 0x00}, Bytes(256, 0x10), EndEv(240)})});
  std::ofstream(Path("voice.mld"), std::ios::binary)
      .write(reinterpret_cast<const char*>(voice.data()), std::streamsize(voice.size()));
  const RunResult info = Tonbo({"info", Path("voice.mld")});
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("voice:     the file holds voice data that is not played"), std::string::npos);
  EXPECT_NE(info.out.find("track 1: no notes, 0 notes, 0:02.5"), std::string::npos) << info.out;
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"dump", Path("voice.mld")}).out)["state"]["UnplayedVoiceData"], 1);

  ASSERT_EQ(Tonbo({"convert", Example("demo.mml"), Path("plain.mld")}).status, 0);
  EXPECT_EQ(Tonbo({"info", Path("plain.mld")}).out.find("voice:"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(Tonbo({"dump", Path("plain.mld")}).out)["state"]["UnplayedVoiceData"], 0);
}

}  // namespace
