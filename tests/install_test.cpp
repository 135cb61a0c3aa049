// The installed programs and the desktop's view of them, on the prefix that
// install_fixture.sh installed (cmake --install, then the MIME and desktop
// databases updated): tonbo finds tonbo-sound from the prefix, wherever it
// is moved; every format's files get a type of the shared MIME info, by
// name and by content, and open with the programs that read them; the
// desktop entries, the metainfo, the icons and the manual pages are
// well-formed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/format_table.h"
#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using xvfb::Shell;
using xvfb::Trimmed;

const std::string kPrefix = TONBO_TEST_INSTALL "/prefix";
const std::string kExamples = TONBO_SOURCE_DIR "/examples";

#ifdef PIKOLA_EXE
constexpr bool kWindowedPrograms = true;
#else
constexpr bool kWindowedPrograms = false;
#endif

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A command's standard output and error together.
xvfb::Output Command(const std::string& command) { return Shell(command + " 2>&1"); }

// The environment of a desktop session that has only the system's and the
// prefix's data, and the prefix's programs on the PATH.
std::string DesktopEnvironment(const TempDir& home) {
  return "env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=" + kPrefix + "/share:/usr/share XDG_DATA_HOME=" +
         Quoted(home / "data") + " XDG_CONFIG_HOME=" + Quoted(home / "config") + " PATH=" + kPrefix +
         "/bin:\"$PATH\" ";
}

// The <mime-type> element of `type` in the installed tonbo.xml ("" if none).
std::string MimeTypeElement(const std::string& type) {
  const std::string xml = ReadText(kPrefix + "/share/mime/packages/tonbo.xml");
  const auto start = xml.find("<mime-type type=\"" + type + "\">");
  if (start == std::string::npos) return "";
  return xml.substr(start, xml.find("</mime-type>", start) - start);
}

std::set<std::string> OurTypes() {
  std::set<std::string> types;
  for (const auto& f : Formats())
    if (f.Reads()) types.insert(std::string(f.mimeType));
  return types;
}

// A file of each format read: the demo melody converted into it, or for a
// format that is only read, an example of ours with one of its extensions.
struct Sample {
  const FormatInfo* format;
  std::string extension;
  std::string path;
};

std::vector<Sample> Samples(const TempDir& dir) {
  std::vector<Sample> samples;
  for (const auto& f : Formats()) {
    if (!f.Reads()) continue;
    std::string source;
    if (f.Writes()) {
      source = dir / (std::string(f.key) + std::string(f.WriteExtension()));
      const auto r = Command(kPrefix + "/bin/tonbo convert " + kExamples + "/demo.mml " + Quoted(source) + " --to " +
                         OutputNames(f).front());
      EXPECT_EQ(r.status, 0) << f.key << ": " << r.text;
    } else {
      for (const auto& entry : fs::directory_iterator(kExamples))
        if (FormatByExtension(entry.path().string()) == &f) source = entry.path().string();
      EXPECT_FALSE(source.empty()) << "no example of " << f.key;
    }
    for (std::string_view ext : f.extensions) {
      if (ext.empty()) continue;
      const std::string path = dir / ("melody-" + std::string(f.key) + std::string(ext));
      fs::copy_file(source, path, fs::copy_options::overwrite_existing);
      samples.push_back({&f, std::string(ext), path});
    }
  }
  return samples;
}

std::string FileType(const TempDir& home, const std::string& path) {
  return Trimmed(Shell(DesktopEnvironment(home) + "xdg-mime query filetype " + Quoted(path)).text);
}

TEST(InstalledTonbo, FindsItsSoundProgramInTheMovedPrefix) {
  if (!fs::exists(kPrefix + "/libexec/tonbo/tonbo-sound")) GTEST_SKIP() << "built without the audio engine";
  ASSERT_FALSE(fs::exists(kPrefix + "/bin/tonbo-sound")) << "tonbo-sound belongs in libexec";
  // A copy elsewhere: nothing may lead back to the build or the first prefix.
  TempDir dir;
  const std::string moved = dir / "moved";
  ASSERT_EQ(Command("cp -a " + kPrefix + " " + Quoted(moved)).status, 0);
  const std::string wav = dir / "demo.wav";
  const auto r = Command(Quoted(moved + "/bin/tonbo") + " render " + kExamples + "/demo.mml " + Quoted(wav));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_EQ(ReadText(wav).substr(0, 4), "RIFF");

  fs::remove(moved + "/libexec/tonbo/tonbo-sound");
  const auto missing = Command(Quoted(moved + "/bin/tonbo") + " play " + kExamples + "/demo.mml");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.text.find(moved + "/bin/../libexec/tonbo/tonbo-sound"), std::string::npos) << missing.text;
}

TEST(InstalledPrograms, StartFromThePrefix) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  const auto r = Command("env PIKOLA_QUIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen timeout 20 " + kPrefix +
                     "/bin/pikola " + kPrefix + "/share/tonbo/examples/demo.mml");
  EXPECT_EQ(r.status, 0) << r.text;
}

TEST(InstalledMimeTypes, EveryFormatReadIsNamedByItsExtensionUnlessTheSystemClaimsIt) {
  TempDir home, dir;
  const std::set<std::string> ours = OurTypes();
  for (const Sample& s : Samples(dir)) {
    const std::string type(s.format->mimeType);
    const std::string got = FileType(home, s.path);
    if (MimeTypeElement(type).find("<glob pattern=\"*" + s.extension + "\"/>") != std::string::npos) {
      EXPECT_EQ(got, type) << s.path;
    } else {
      // Left to the system's types (or to the format's mark): never taken
      // for another format.
      EXPECT_TRUE(got == type || !ours.count(got)) << s.path << " is " << got;
    }
  }
}

TEST(InstalledMimeTypes, AFormatWithAMarkIsKnownWithoutItsExtension) {
  TempDir home, dir;
  int marked = 0;
  for (const Sample& s : Samples(dir)) {
    const std::string type(s.format->mimeType);
    const std::string element = MimeTypeElement(type);
    if (element.find("<magic") == std::string::npos) continue;
    ++marked;
    const std::string bare = dir / ("bare-" + std::string(s.format->key) + "-" + s.extension.substr(1));
    fs::copy_file(s.path, bare, fs::copy_options::overwrite_existing);
    EXPECT_EQ(FileType(home, bare), type) << s.format->key;
  }
  EXPECT_GT(marked, 0);
}

TEST(InstalledMimeTypes, NoGlobOfOursIsTheSystemsAlready) {
  const std::string ours = ReadText(kPrefix + "/share/mime/packages/tonbo.xml");
  std::string system;
  for (const auto& entry : fs::directory_iterator("/usr/share/mime/packages")) system += ReadText(entry.path());
  ASSERT_NE(system.find("<glob pattern=\"*.mid\"/>"), std::string::npos) << "the system's shared MIME info";
  for (std::size_t at = ours.find("<glob "); at != std::string::npos; at = ours.find("<glob ", at + 1)) {
    const std::string glob = ours.substr(at, ours.find("/>", at) + 2 - at);
    EXPECT_TRUE(system.find(glob) == std::string::npos) << glob << " is also a glob of the system's types";
  }
}

TEST(InstalledDesktopEntries, OpenEveryFormatWithTheProgramsThatReadIt) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  TempDir home;
  for (const auto& f : Formats()) {
    if (!f.Reads()) continue;
    const std::string apps = Shell(DesktopEnvironment(home) + "gio mime " + std::string(f.mimeType)).text;
    const auto registered = apps.substr(std::min(apps.find("Registered applications:"), apps.size()));
    EXPECT_EQ(registered.find("pikola.desktop") != std::string::npos, f.editorSourceType != 0) << f.key << apps;
    EXPECT_EQ(registered.find("rinka.desktop") != std::string::npos, f.playerSourceType != 0) << f.key << apps;
  }
}

TEST(InstalledDesktopEntries, AnIMelodyFileOpensInTheEditor) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  TempDir home, dir;
  const std::string mld = dir / "song.mld";
  fs::copy_file(kExamples + "/demo.mld", mld);
  xvfb::Display display;
  ASSERT_TRUE(display.ok());
  // What a file manager does on a double-click. The editor keeps the
  // output it inherits open: a file, not the pipe read here to its end.
  const std::string log = dir / "gio.log";
  const auto r = display.Run(DesktopEnvironment(home) + "QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy gio open " + Quoted(mld) + " >" +
                             Quoted(log) + " 2>&1");
  EXPECT_EQ(r.status, 0) << ReadText(log);
  const std::string window = display.WaitForWindow("^PIKOLA\\[", 20);
  ASSERT_FALSE(window.empty()) << "no editor window";
  EXPECT_EQ(display.Title(window), "PIKOLA[song.mld]");
  const std::string pid = Trimmed(display.Run("xprop -id " + window + " _NET_WM_PID | sed 's/.*= //'").text);
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGTERM);
}

TEST(InstalledDesktopEntries, AndMetainfoValidate) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  for (const std::string program : {"pikola", "rinka"}) {
    const auto desktop = Command("desktop-file-validate " + kPrefix + "/share/applications/" + program + ".desktop");
    EXPECT_EQ(desktop.status, 0) << desktop.text;
    EXPECT_EQ(desktop.text, "") << program;
    const auto metainfo =
        Command("appstreamcli validate --no-net " + kPrefix + "/share/metainfo/org.tonbo." + program + ".metainfo.xml");
    EXPECT_EQ(metainfo.status, 0) << metainfo.text;
  }
}

// Width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string b = ReadText(path);
  if (b.size() < 24 || b.substr(1, 3) != "PNG") return {0, 0};
  auto be32 = [&](std::size_t i) {
    return int(uint8_t(b[i])) << 24 | int(uint8_t(b[i + 1])) << 16 | int(uint8_t(b[i + 2])) << 8 | int(uint8_t(b[i + 3]));
  };
  return {be32(16), be32(20)};
}

TEST(InstalledIcons, AreInEveryHicolorSize) {
  std::vector<std::pair<std::string, std::string>> icons = {{"mimetypes", "tonbo-melody"}};
  if (kWindowedPrograms) icons.insert(icons.end(), {{"apps", "pikola"}, {"apps", "rinka"}});
  for (const auto& [context, name] : icons) {
    EXPECT_TRUE(fs::exists(kPrefix + "/share/icons/hicolor/scalable/" + context + "/" + name + ".svg")) << name;
    std::set<int> sizes;
    for (const auto& dir : fs::directory_iterator(kPrefix + "/share/icons/hicolor")) {
      const std::string folder = dir.path().filename().string();
      if (folder == "scalable") continue;
      const int size = std::stoi(folder);
      EXPECT_EQ(folder, std::to_string(size) + "x" + std::to_string(size));
      const std::string png = dir.path().string() + "/" + context + "/" + name + ".png";
      EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
      sizes.insert(size);
    }
    for (int needed : {16, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.count(needed)) << name << " " << needed;
  }
}

TEST(InstalledIcons, AreTheOnesTheDesktopEntriesAndFileTypesName) {
  TempDir home, dir;
  int shown = 0;
  for (const Sample& s : Samples(dir)) {
    const std::string info = Shell(DesktopEnvironment(home) + "gio info " + Quoted(s.path)).text;
    // Files named by one of our types; audio/midi is the system's, with its icon.
    if (s.format->mimeType == "audio/midi" ||
        info.find("standard::content-type: " + std::string(s.format->mimeType) + "\n") == std::string::npos)
      continue;
    ++shown;
    EXPECT_NE(info.find("standard::icon: tonbo-melody,"), std::string::npos) << s.path << info;
  }
  EXPECT_GT(shown, 0);
  if (!kWindowedPrograms) return;
  for (const std::string program : {"pikola", "rinka"}) {
    const std::string entry = ReadText(kPrefix + "/share/applications/" + program + ".desktop");
    EXPECT_NE(entry.find("\nIcon=" + program + "\n"), std::string::npos) << program;
  }
}

TEST(InstalledManualPages, RenderWithoutWarnings) {
  TempDir dir;
  std::vector<std::string> pages = {"tonbo"};
  if (kWindowedPrograms) pages.insert(pages.end(), {"pikola", "rinka"});
  for (const std::string& page : pages) {
    const std::string path = kPrefix + "/share/man/man1/" + page + ".1.gz";
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::string warnings = dir / (page + ".warnings");
    const auto text =
        Shell("env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + path + " 2>" + Quoted(warnings));
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.text.find("NAME"), std::string::npos) << page;
    EXPECT_EQ(ReadText(warnings), "") << page;
  }
}

// This version's date, as dpkg reads the installed changelog.
std::string ChangelogDate(const TempDir& dir) {
  const std::string changelog = dir / "changelog";
  EXPECT_EQ(Shell("zcat " + kPrefix + "/share/doc/tonbo/changelog.gz >" + Quoted(changelog)).status, 0);
  EXPECT_EQ(Trimmed(Shell("dpkg-parsechangelog -l " + Quoted(changelog) + " -S Version").text), TONBO_VERSION);
  const std::string seconds = Trimmed(Shell("dpkg-parsechangelog -l " + Quoted(changelog) + " -S Timestamp").text);
  return Trimmed(Shell("date -u -d @" + seconds + " +%F").text);
}

TEST(InstalledManualPages, AndMetainfoCarryTheVersionAndTheChangelogsDate) {
  TempDir dir;
  const std::string date = ChangelogDate(dir);
  ASSERT_EQ(date.size(), 10u) << date;
  std::vector<std::string> pages = {"tonbo"};
  if (kWindowedPrograms) pages.insert(pages.end(), {"pikola", "rinka"});
  for (const std::string& page : pages) {
    const auto text = Shell("env LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + kPrefix + "/share/man/man1/" + page + ".1.gz");
    // The last line: the source (the version), the date, the page's name.
    const std::string footer = text.text.substr(Trimmed(text.text).rfind('\n') + 1);
    EXPECT_NE(footer.find("tonbo " TONBO_VERSION " "), std::string::npos) << page << ": " << footer;
    EXPECT_NE(footer.find(" " + date + " "), std::string::npos) << page << ": " << footer;
  }
  if (!kWindowedPrograms) return;
  for (const std::string program : {"pikola", "rinka"}) {
    const std::string metainfo = ReadText(kPrefix + "/share/metainfo/org.tonbo." + program + ".metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"" TONBO_VERSION "\" date=\"" + date + "\""), std::string::npos)
        << program;
    EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos) << program;
  }
}

}  // namespace
}  // namespace tonbo
