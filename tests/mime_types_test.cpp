// The file types that make_desktop_files writes (tonbo.xml), as the desktop
// sees them: every example melody, with its name and without one, files
// under each further extension a format has, and files of other kinds that
// look like ours, typed by `gio info` against a private MIME database made
// with update-mime-database from Debian's shared MIME info and ours, so that
// nothing else installed on the machine changes the answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::Cat;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::Text;

const std::string kExamples = TONBO_SOURCE_DIR "/examples";

constexpr std::string_view kAls = "audio/x-als-melody", kChara = "audio/x-chara-melody", kIMelody = "audio/x-i-melody",
                           kJsky = "audio/x-j-sky-melody", kMidi = "audio/midi", kMml = "audio/x-mml-melody",
                           kMozio = "audio/x-mozio-melody", kPana = "audio/x-pana-melody", kWam = "audio/x-wam-melody",
                           kText = "text/plain", kBinary = "application/octet-stream",
                           kMathMl = "application/mathml+xml";

class MimeTypes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = std::make_unique<TempDir>();
    const std::string packages = *database_ / "mime/packages";
    fs::create_directories(packages);
    fs::copy_file("/usr/share/mime/packages/freedesktop.org.xml", packages + "/freedesktop.org.xml");
    fs::copy_file(TONBO_BUILD_DIR "/resources/desktop/tonbo.xml", packages + "/tonbo.xml");
    const auto r = xvfb::Shell("update-mime-database '" + (*database_ / "mime") + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.text;
  }
  static void TearDownTestSuite() { database_.reset(); }

  // The type the desktop gives the file at `path`.
  static std::string TypeOf(const std::string& path) {
    const std::string info = xvfb::Shell("env XDG_DATA_DIRS='" + database_->File("") + "' XDG_DATA_HOME='" +
                                         (*database_ / "home") + "' gio info -a standard::content-type '" + path +
                                         "' 2>&1")
                                 .text;
    const std::string key = "standard::content-type: ";
    const auto at = info.find(key);
    if (at == std::string::npos) return info;
    return xvfb::Trimmed(info.substr(at + key.size(), info.find('\n', at) - at - key.size()));
  }

  TempDir dir_;

 private:
  static std::unique_ptr<TempDir> database_;
};

std::unique_ptr<TempDir> MimeTypes::database_;

// Each example by its file name, else its extension: its type under its
// own name, and copied to a name without an extension (by content alone).
struct ExampleType {
  std::string_view match;
  std::string_view named, bare;
};
constexpr ExampleType kExampleTypes[] = {
    {".als", kAls, kAls},
    {".cmd", kChara, kChara},
    {".mel", kMozio, kMozio},
    {".mid", kMidi, kMidi},
    {".mld", kIMelody, kIMelody},
    // MML has no mark to find; .mml stays MathML's.
    {".mml", kMathMl, kText},
    {".pmd", kPana, kPana},
    {".smd", kJsky, kJsky},
    {".wam", kWam, kWam},
    // X-PmailDX has no mark either, and .dat is not claimed.
    {"yanma.dat", kBinary, kBinary},
    {"yanma_mail.dat", kText, kText},
};

const ExampleType* ExpectedFor(const fs::path& example) {
  for (const ExampleType& e : kExampleTypes)
    if (example.filename() == e.match) return &e;
  for (const ExampleType& e : kExampleTypes)
    if (example.extension() == e.match) return &e;
  return nullptr;
}

TEST_F(MimeTypes, EveryExampleByNameAndByContent) {
  std::set<std::string_view> seen;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    const ExampleType* expected = ExpectedFor(entry.path());
    ASSERT_NE(expected, nullptr) << "no type expected for " << entry.path();
    seen.insert(expected->match);
    const std::string bare = dir_ /
                             ("bare-" + entry.path().stem().string() + entry.path().extension().string().substr(1));
    fs::copy_file(entry.path(), bare);
    EXPECT_EQ(TypeOf(entry.path().string()), expected->named) << entry.path();
    EXPECT_EQ(TypeOf(bare), expected->bare) << entry.path() << " without its extension";
  }
  for (const ExampleType& e : kExampleTypes) EXPECT_TRUE(seen.count(e.match)) << "no example " << e.match;
}

// A RIFF MIDI file: the Standard MIDI File in a RIFF "RMID" chunk "data".
Bytes RiffMidi(const Bytes& smf) {
  auto le32 = [](size_t n) { return Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}; };
  return Cat({Text("RIFF"), le32(smf.size() + 12), Text("RMIDdata"), le32(smf.size()), smf});
}

TEST_F(MimeTypes, TheFurtherExtensionsOfAFormat) {
  // The same melodies under the other names their formats have.
  const struct {
    std::string name;
    Bytes bytes;
    std::string_view type;
  } cases[] = {
      {"song.mmd", ReadFile(kExamples + "/demo.mel"), kMozio},
      {"song.sml", ReadFile(kExamples + "/demo.mel"), kMozio},
      {"song.smz", ReadFile(kExamples + "/demo.smd"), kJsky},
      {"song.mmlc", ReadFile(kExamples + "/demo.mml"), kMml},
      {"song.rmi", RiffMidi(ReadFile(kExamples + "/demo.mid")), kMidi},
      {"song-rmi", RiffMidi(ReadFile(kExamples + "/demo.mid")), kMidi},
      // chara-melody's other header, and lines ended by LF alone.
      {"song-star", Text("Song\n*6*64411"), kChara},
      {"song-star-first", Text("*6*64411401"), kChara},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeOf(dir_.Write(c.name, c.bytes)), c.type) << c.name;
}

TEST_F(MimeTypes, FilesThatOnlyLookLikeOurs) {
  Bytes ole = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  ole.resize(512, 0);
  Bytes genesis(512, 0);
  const std::string sega = "SEGA MEGA DRIVE";
  std::copy(sega.begin(), sega.end(), genesis.begin() + 256);
  const struct {
    std::string name;
    Bytes bytes;
    std::string_view type;
  } cases[] = {
      {"formula.mml",
       Text("<?xml version=\"1.0\"?>\n<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>\n"),
       kMathMl},
      {"formula-bare.mml", Text("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>\n"), kMathMl},
      {"slides.sml", Text("<?xml version=\"1.0\"?>\n<smil xmlns=\"http://www.w3.org/ns/SMIL\"><body/></smil>\n"),
       "application/smil+xml"},
      {"layout.pmd", ole, "application/x-pagemaker"},
      {"game.smd", genesis, "application/x-genesis-rom"},
      // Text with the chara-melody headers, but no tempo and notes after them.
      {"notes", Text("]] see [[the list]] below\n"), kText},
      {"notes-after-title", Text("Shopping\r\n]] milk, eggs\r\n"), kText},
      {"stars", Text("*6*6 is a pattern\n"), kText},
      {"script.cmd", Text("@echo off\r\necho ]]\r\n"), kText},
      // A binary beginning "ML", two bytes and 0, without a part after it.
      {"binary", Cat({Text("ML"), Bytes{0x10, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0x01, 0x02}}), kBinary},
      {"binary.pmd", Cat({Text("ML"), Bytes{0x10, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0x01, 0x02}}),
       "application/x-pagemaker"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeOf(dir_.Write(c.name, c.bytes)), c.type) << c.name;
}

}  // namespace
}  // namespace tonbo
