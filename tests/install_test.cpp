// The installed programs and the desktop's view of them, on the prefix that
// install_fixture.sh installed from the release build (cmake --install,
// then the MIME and desktop databases updated): tonbo finds tonbo-sound from
// the prefix, wherever it is moved; a double-click opens a handset melody in
// the editor and a MIDI file in the player; the desktop entries, the
// metainfo, the icons and the manual pages are well-formed, and the pages and
// the metainfo carry this version and the changelog's date. (The file types
// themselves: mime_types_test.)

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/format_table.h"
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

// The macro must expand to a string literal, since it is joined to the next one at compile time.
// Commands take this path and the next one unquoted, so neither may contain spaces or characters
// special to the shell.
const std::string kPrefix = TONBO_TEST_INSTALL "/prefix";
const std::string kExamples = TONBO_SOURCE_DIR "/examples";

#ifdef PIKOLA_EXE
// A constant instead of conditional tests: the windowed cases compile in either build and report
// themselves as skipped.
constexpr bool kWindowedPrograms = true;
#else
constexpr bool kWindowedPrograms = false;
#endif

// A command's standard output and error together.
xvfb::Output Command(const std::string& command) { return Shell(command + " 2>&1"); }

// The environment of a desktop session that has only the system's and the
// prefix's data, and the prefix's programs on the PATH.
std::string DesktopEnvironment(const TempDir& home) {
  return "env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=" + kPrefix +
         "/share:/usr/share XDG_DATA_HOME=" + Quoted(home / "data") + " XDG_CONFIG_HOME=" + Quoted(home / "config") +
         " PATH=" + kPrefix + "/bin:\"$PATH\" ";
}

// A file of each format read: the demo melody converted into it, or for a
// format that is only read, an example of ours with one of its extensions.
struct Sample {
  // Points to an entry of the format table and does not own it.
  const FormatInfo* format;
  // Keeps its leading dot: globs are built as "*" + extension, and the test of bare names drops
  // the first character.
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

TEST(InstalledTonbo, FindsItsSoundProgramInTheMovedPrefix) {
  if (!fs::exists(kPrefix + "/libexec/tonbo/tonbo-sound")) GTEST_SKIP() << "built without the audio engine";
  ASSERT_FALSE(fs::exists(kPrefix + "/bin/tonbo-sound")) << "tonbo-sound belongs in libexec";
  // A copy elsewhere: nothing may lead back to the build or the first prefix.
  TempDir dir;
  const std::string moved = dir / "moved";
  // The target must not exist yet: cp then makes it the copy itself, where an existing directory
  // would receive a "prefix" folder inside it.
  ASSERT_EQ(Command("cp -a " + kPrefix + " " + Quoted(moved)).status, 0);
  const std::string wav = dir / "demo.wav";
  const auto r = Command(Quoted(moved + "/bin/tonbo") + " render " + kExamples + "/demo.mml " + Quoted(wav));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_EQ(ReadText(wav).substr(0, 4), "RIFF");

  // The first prefix still has its sound program, so a failure here shows that the moved tonbo
  // does not fall back to it. The expected path keeps "/bin/.." because it is compared as text,
  // without being normalized.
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

// The desktop's programs for `type`: the default one and the registered ones.
struct Programs {
  std::string fallback;
  std::string registered;
};

Programs ProgramsFor(const TempDir& home, const std::string& type) {
  const std::string apps = Shell(DesktopEnvironment(home) + "gio mime " + type).text;
  const auto registered = std::min(apps.find("Registered applications:"), apps.size());
  const std::string first = apps.substr(0, apps.find('\n'));
  return {first.substr(std::min(first.rfind(' ') + 1, first.size())), apps.substr(registered)};
}

TEST(InstalledDesktopEntries, OpenHandsetMelodiesInTheEditorAndMidiInThePlayer) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  TempDir home;
  std::set<std::string> types;
  for (const auto& f : Formats()) {
    if (!f.Reads() || f.mimeType.empty() || !types.insert(std::string(f.mimeType)).second) continue;
    const std::string type(f.mimeType);
    const Programs p = ProgramsFor(home, type);
    const bool midi = type == "audio/midi";
    // The editor is offered for the types of our own; the player for every
    // type it plays.
    EXPECT_EQ(p.registered.find("pikola.desktop") != std::string::npos, !midi && f.editorSourceType != 0) << type;
    EXPECT_EQ(p.registered.find("rinka.desktop") != std::string::npos, f.playerSourceType != 0) << type;
    EXPECT_EQ(p.fallback, midi ? "rinka.desktop" : "pikola.desktop") << type;
  }
  EXPECT_TRUE(types.count("audio/midi"));
}

TEST(InstalledDesktopEntries, ADoubleClickedFileOpensInItsProgram) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  const struct {
    std::string example, name, window;
  } cases[] = {
      {"demo.mld", "song.mld", "^PIKOLA\\[song\\.mld\\]$"},
      {"demo.mid", "song.mid", "^\\[song\\.mid\\] RINKA$"},
  };
  xvfb::Display display;
  ASSERT_TRUE(display.ok());
  for (const auto& c : cases) {
    TempDir home, dir;
    const std::string path = dir / c.name;
    fs::copy_file(kExamples + "/" + c.example, path);
    // What a file manager does on a double-click. The program keeps the
    // output it inherits open: a file, not the pipe read here to its end.
    const std::string log = dir / "gio.log";
    const auto r = display.Run(DesktopEnvironment(home) + "QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy gio open " +
                               Quoted(path) + " >" + Quoted(log) + " 2>&1");
    EXPECT_EQ(r.status, 0) << ReadText(log);
    const std::string window = display.WaitForWindow(c.window, 20);
    ASSERT_FALSE(window.empty()) << "no window " << c.window << " for " << c.name;
    const std::string pid = Trimmed(display.Run("xprop -id " + window + " _NET_WM_PID | sed 's/.*= //'").text);
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), SIGTERM);
    EXPECT_TRUE(xvfb::WaitFor([&] { return kill(std::stoi(pid), 0) != 0; }, 10)) << c.name;
  }
}

TEST(InstalledDesktopEntries, AndMetainfoValidate) {
  if (!kWindowedPrograms) GTEST_SKIP() << "built without the windowed programs";
  for (const std::string program : {"pikola", "rinka"}) {
    const auto desktop = Command("desktop-file-validate " + kPrefix + "/share/applications/" + program + ".desktop");
    EXPECT_EQ(desktop.status, 0) << desktop.text;
    EXPECT_EQ(desktop.text, "") << program;
    const auto metainfo = Command("appstreamcli validate --no-net " + kPrefix + "/share/metainfo/org.tonbo." + program +
                                  ".metainfo.xml");
    EXPECT_EQ(metainfo.status, 0) << metainfo.text;
  }
}

// Width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string b = ReadText(path);
  if (b.size() < 24 || b.substr(1, 3) != "PNG") return {0, 0};
  auto be32 = [&](std::size_t i) {
    return int(uint8_t(b[i])) << 24 | int(uint8_t(b[i + 1])) << 16 | int(uint8_t(b[i + 2])) << 8 |
           int(uint8_t(b[i + 3]));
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
      // stoi reads only the leading digits, 48 from "48x48", so the next check compares the full
      // name and rejects one like "48x32". A folder without leading digits makes it throw, which
      // fails the test.
      const int size = std::stoi(folder);
      EXPECT_EQ(folder, std::to_string(size) + "x" + std::to_string(size));
      const std::string png = dir.path().string() + "/" + context + "/" + name + ".png";
      EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
      sizes.insert(size);
    }
    // Further sizes may be installed, but these six must be there.
    for (int needed : {16, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.count(needed)) << name << " " << needed;
  }
}

TEST(InstalledIcons, AreTheOnesTheDesktopEntriesAndFileTypesName) {
  TempDir home, dir;
  int shown = 0;
  for (const Sample& s : Samples(dir)) {
    // The newline in the search below keeps a longer type that merely begins with ours from
    // matching. The comma after the icon's name does the same for icons, and requires it to be
    // first in the list.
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
    // The newlines on both sides make this match a whole line, not the start of a longer icon
    // name.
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
    const auto text = Shell("env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + path + " 2>" + Quoted(warnings));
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
