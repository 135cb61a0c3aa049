// The Debian package that install_fixture.sh built with cpack: its control
// fields declare what the programs need at run time, it holds exactly what
// `cmake --install` installs, and it installs into a throw-away root (dpkg
// --root), runs from there, and is purged without leaving a file behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using xvfb::Shell;
using xvfb::Trimmed;

const std::string kInstall = TONBO_TEST_INSTALL;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Package() {
  for (const auto& entry : fs::directory_iterator(kInstall + "/package"))
    if (entry.path().extension() == ".deb") return entry.path().string();
  return "";
}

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
  EXPECT_EQ(fs::path(Package()).filename().string(),
            "tonbo_" TONBO_VERSION "_" + Field("Architecture") + ".deb");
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
  TempDir dir;
  ASSERT_EQ(Shell("dpkg-deb -x " + Quoted(Package()) + " " + Quoted(dir / "root")).status, 0);
  EXPECT_EQ(FilesBelow(dir / "root"), installed);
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

  const auto r = Shell(Quoted(root + "/usr/bin/tonbo") + " info " + Quoted(root + "/usr/share/tonbo/examples/demo.mml") +
                       " 2>&1");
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
