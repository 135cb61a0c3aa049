// The Debian package that install_fixture.sh built with cpack from the
// release build: its control fields declare what the programs need at run
// time and whom to ask, it holds exactly what `cmake --install` installs,
// with the licence, the changelog and the README in its doc folder, its
// programs are hardened and stripped, lintian finds nothing but the one
// documented override, and it installs into a throw-away root (dpkg
// --root), runs from there, and is purged without leaving a file behind.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::Quoted;
using test_support::ReadText;
using test_support::TempDir;
using xvfb::Shell;
using xvfb::Trimmed;

const std::string kInstall = TONBO_TEST_INSTALL;

std::string Package() {
  for (const auto& entry : fs::directory_iterator(kInstall + "/package"))
    if (entry.path().extension() == ".deb") return entry.path().string();
  return "";
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The package's files, unpacked into a folder of their own.
class Unpacked {
 public:
  Unpacked() { ok_ = Shell("dpkg-deb -x '" + Package() + "' '" + (dir_ / "root") + "'").status == 0; }
  bool ok() const { return ok_; }
  std::string operator/(const std::string& path) const { return dir_ / ("root/" + path); }

 private:
  TempDir dir_;
  bool ok_ = false;
};

std::string Field(const std::string& name) {
  return Trimmed(Shell("dpkg-deb -f " + Quoted(Package()) + " " + name).text);
}

// The files (not folders) below `root`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

TEST(DebPackage, IsNamedAfterTheProjectVersionAndThisMachine) {
  ASSERT_FALSE(Package().empty()) << "no package in " << kInstall << "/package";
  EXPECT_EQ(Field("Package"), "tonbo");
  EXPECT_EQ(Field("Version"), TONBO_VERSION);
  EXPECT_EQ(Field("Architecture"), Trimmed(Shell("dpkg --print-architecture").text));
  EXPECT_EQ(fs::path(Package()).filename().string(), "tonbo_" TONBO_VERSION "_" + Field("Architecture") + ".deb");
}

TEST(DebPackage, NamesTheDevelopersAtAnExampleAddressAsItsMaintainer) {
  ASSERT_FALSE(Package().empty());
  const std::string maintainer = Field("Maintainer");
  const std::string name = "The tonbo developers <";
  ASSERT_EQ(maintainer.rfind(name, 0), 0u) << maintainer;
  ASSERT_EQ(maintainer.back(), '>') << maintainer;
  // A domain reserved for examples (RFC 2606): no one's mailbox.
  const std::string address = maintainer.substr(name.size(), maintainer.size() - name.size() - 1);
  const std::string host = address.substr(address.find('@') + 1);
  EXPECT_TRUE(host == "example.org" || host == "example.com" || host == "example.net") << maintainer;
}

TEST(DebPackage, HoldsTheLicenceTheChangelogAndTheReadme) {
  ASSERT_FALSE(Package().empty());
  Unpacked root;
  ASSERT_TRUE(root.ok());
  const std::string doc = root / "usr/share/doc/tonbo";

  // The machine-readable copyright file: every file under the licence of
  // LICENSE, its text given whole.
  const std::vector<std::string> copyright = LinesOf(ReadText(doc + "/copyright"));
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(copyright[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  const auto files = std::find(copyright.begin(), copyright.end(), "Files: *");
  ASSERT_NE(files, copyright.end());
  const auto licence = std::find(files, copyright.end(), "License: Expat");
  ASSERT_NE(licence, copyright.end()) << "the files' licence is not Expat (MIT)";
  const auto text = std::find(licence + 1, copyright.end(), "License: Expat");
  ASSERT_NE(text, copyright.end()) << "no paragraph with the licence's text";
  std::string given;
  for (auto line = text + 1; line != copyright.end() && !line->empty() && (*line)[0] == ' '; ++line)
    given += (*line == " ." ? "" : line->substr(1)) + "\n";
  const std::string license = ReadText(TONBO_SOURCE_DIR "/LICENSE");
  ASSERT_GT(given.size(), 500u) << given;
  EXPECT_NE(license.find(given), std::string::npos) << "the copyright file's licence is not LICENSE's:\n" << given;

  // The changelog, as dpkg reads it: this version's history.
  TempDir dir;
  const std::string changelog = dir / "changelog";
  ASSERT_EQ(Shell("zcat '" + doc + "/changelog.gz' >'" + changelog + "'").status, 0);
  EXPECT_EQ(Trimmed(Shell("dpkg-parsechangelog -l '" + changelog + "' -S Version").text), TONBO_VERSION);
  EXPECT_EQ(Trimmed(Shell("dpkg-parsechangelog -l '" + changelog + "' -S Maintainer").text), Field("Maintainer"));

  EXPECT_EQ(ReadText(doc + "/README.md"), ReadText(TONBO_SOURCE_DIR "/README.md"));
}

bool IsElf(const fs::path& path) {
  char magic[4] = {};
  std::ifstream(path, std::ios::binary).read(magic, 4);
  return std::string_view(magic, 4) ==
         "\x7f"
         "ELF";
}

// The ELF files of the package: its programs and helpers.
std::vector<std::string> Programs(const Unpacked& root) {
  std::vector<std::string> programs;
  for (const char* folder : {"usr/bin", "usr/libexec/tonbo"}) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::directory_iterator(root / folder))
      if (IsElf(entry.path())) programs.push_back(entry.path());
  }
  return programs;
}

TEST(DebPackage, ProgramsAreHardenedAndStripped) {
  ASSERT_FALSE(Package().empty());
  Unpacked root;
  ASSERT_TRUE(root.ok());
  const std::vector<std::string> programs = Programs(root);
  EXPECT_TRUE(std::find(programs.begin(), programs.end(), root / "usr/bin/tonbo") != programs.end());
  for (const std::string& program : programs) {
    // PIE, stack protector, fortified functions, relro and bind-now: the
    // hardening dpkg-buildflags gives. (Control-flow protection is not
    // among its flags on Debian 12.)
    const auto check = Shell("hardening-check --nocfprotection '" + program + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.text;
    const auto sections = Shell("readelf -S -W '" + program + "' 2>&1");
    EXPECT_EQ(sections.status, 0) << sections.text;
    EXPECT_EQ(sections.text.find(" .comment "), std::string::npos) << program;
    EXPECT_EQ(sections.text.find(" .symtab "), std::string::npos) << program << " is not stripped";
  }
}

TEST(DebPackage, LintianFindsNothingButTheDocumentedOverride) {
  ASSERT_FALSE(Package().empty());
  const std::string command = "lintian -EvIL +pedantic --show-overrides " +
                              std::string(geteuid() == 0 ? "--allow-root " : "") + Quoted(Package()) + " 2>&1";
  const auto r = Shell(command);
  EXPECT_EQ(r.status, 0) << r.text;
  // lintian shows an override with its comment, each comment line as "N:".
  std::vector<std::string> comment;
  for (const std::string& line : LinesOf(ReadText(TONBO_SOURCE_DIR "/resources/package/lintian-overrides")))
    if (line.rfind("# ", 0) == 0) comment.push_back("N: " + line.substr(2));
  ASSERT_FALSE(comment.empty()) << "the override has no reason";
  int overridden = 0;
  for (const std::string& line : LinesOf(r.text)) {
    if (line.rfind("O: tonbo: national-encoding [usr/share/tonbo/examples/", 0) == 0) {
      ++overridden;
    } else {
      EXPECT_TRUE(std::find(comment.begin(), comment.end(), line) != comment.end()) << "lintian: " << line;
    }
  }
  EXPECT_GT(overridden, 0) << r.text;
}

TEST(DebPackage, DependsOnWhatTheProgramsLoadAndRead) {
  ASSERT_FALSE(Package().empty());
  // Each declared dependency as one comma-separated item, spaces trimmed.
  std::set<std::string> items;
  std::stringstream depends(Field("Depends"));
  for (std::string item; std::getline(depends, item, ',');) {
    item = item.substr(item.find_first_not_of(' '));
    items.insert(item.substr(0, item.find(" (")));
  }
  std::set<std::string> needed;
  if (fs::exists(kInstall + "/prefix/libexec/tonbo/tonbo-sound"))
    needed.insert({"libfluidsynth3", "libsdl2-2.0-0", "timgm6mb-soundfont | sf2-soundfont-gm"});
#ifdef PIKOLA_EXE
  needed.insert({"libqt6widgets6", "qt6-qpa-plugins", "fonts-ipafont-gothic"});
#endif
  if (needed.empty()) GTEST_SKIP() << "built without sound and windows: the C and C++ libraries only";
  for (const std::string& n : needed) EXPECT_TRUE(items.count(n)) << n << " missing from " << Field("Depends");
}

// The databases that the fixture brought up to date, as the system's
// triggers do after an install: not the package's files.
bool IsDatabase(const std::string& file) {
  return (file.rfind("share/mime/", 0) == 0 && file != "share/mime/packages/tonbo.xml") ||
         file == "share/applications/mimeinfo.cache";
}

TEST(DebPackage, HoldsWhatTheInstallationInstalls) {
  ASSERT_FALSE(Package().empty());
  std::set<std::string> installed;
  for (const std::string& f : FilesBelow(kInstall + "/prefix"))
    if (!IsDatabase(f)) installed.insert("usr/" + f);
  ASSERT_FALSE(installed.empty());
  Unpacked root;
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(FilesBelow(root / ""), installed);
}

TEST(DebPackage, InstallsIntoAThrowAwayRootAndPurgesWithoutLeftovers) {
  ASSERT_FALSE(Package().empty());
  TempDir dir;
  const std::string root = dir / "root";
  const std::string admin = root + "/var/lib/dpkg";
  for (const char* sub : {"updates", "info", "triggers"}) fs::create_directories(admin + "/" + sub);
  std::ofstream(admin + "/status").close();
  std::ofstream(admin + "/available").close();
  // The root holds none of the dependencies: they are the real system's.
  const std::string dpkg = "dpkg --root=" + Quoted(root) + " --log=" + Quoted(dir / "dpkg.log") + " --force-not-root ";
  const auto install = Shell(dpkg + "--force-depends -i " + Quoted(Package()) + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.text;

  const auto r = Shell(Quoted(root + "/usr/bin/tonbo") + " info " +
                       Quoted(root + "/usr/share/tonbo/examples/demo.mml") + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("Dragonfly Waltz"), std::string::npos) << r.text;
  if (fs::exists(root + "/usr/libexec/tonbo/tonbo-sound")) {
    const auto render = Shell(Quoted(root + "/usr/bin/tonbo") + " render " +
                              Quoted(root + "/usr/share/tonbo/examples/demo.mml") + " " + Quoted(dir / "demo.wav") +
                              " 2>&1");
    EXPECT_EQ(render.status, 0) << render.text;
  }

  const auto purge = Shell(dpkg + "-P tonbo 2>&1");
  ASSERT_EQ(purge.status, 0) << purge.text;
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string p = fs::relative(entry.path(), root).string();
    if (p.rfind("var", 0) != 0) left.insert(p);
  }
  EXPECT_EQ(left, std::set<std::string>{});
}

}  // namespace
}  // namespace tonbo
