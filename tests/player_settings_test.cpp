// The player's settings file: defaults, ranges and their fallbacks, how a
// value reads as a number, the INI text's shape, and where the file is.
#include <gtest/gtest.h>

#include <string>

#include "player/settings.h"
#include "tests/path_fixtures.h"
#include "tests/test_support.h"

using namespace tonbo::rinka;

namespace tonbo {
namespace {

using test_support::TempDir;
using test_support::Text;

// Parses text in memory, with no file involved. Taking a std::string keeps the length, so a zero
// byte inside the text reaches the parser.
PlayerSettings Parse(const std::string& ini) { return ParsePlayerSettings(Text(ini)); }

TEST(PlayerSettings, WithoutAFileEveryDefaultApplies) {
  TempDir dir;
  // The folder is new and empty, so the path names no file.
  const PlayerSettings s = ReadPlayerSettings(dir / "tonbo.ini");
  EXPECT_EQ(s.Volume, 100);
  EXPECT_EQ(s.Key, 0);
  EXPECT_EQ(s.Speed, 16);
  EXPECT_EQ(s.Melody, 1);
  EXPECT_EQ(s.Files, 20);
  EXPECT_EQ(s.TxtFileAs, 3);
  EXPECT_TRUE(s.AutoPlay);
  EXPECT_TRUE(s.AutoClose);
  EXPECT_FALSE(s.LoopPlay);
  EXPECT_EQ(s.SoundFont, "");
}

TEST(PlayerSettings, NumbersInRangeOutOfRangeAndNoNumber) {
  struct Case {
    const char* line;
    // A pointer to the member under test lets one table cover several settings.
    int PlayerSettings::*field;
    int expected;
  };
  // A value out of range falls back and is not clamped: volume=128 gives 100, not 127, and key=-30
  // gives 0, not -24. Reading stops at the first character that is no digit, so files=0x10 reads
  // as 0, which is below the smallest allowed 1 and gives 20. A number too large for an int must
  // fall back too, not wrap round into the range.
  const Case cases[] = {
      {"volume=0", &PlayerSettings::Volume, 0},
      {"volume=127", &PlayerSettings::Volume, 127},
      {"volume=128", &PlayerSettings::Volume, 100},
      {"volume=-1", &PlayerSettings::Volume, 100},
      {"key=-24", &PlayerSettings::Key, -24},
      {"key=24", &PlayerSettings::Key, 24},
      {"key=-30", &PlayerSettings::Key, 0},
      {"key=+7", &PlayerSettings::Key, 7},
      {"speed=0", &PlayerSettings::Speed, 16},
      {"speed=1", &PlayerSettings::Speed, 1},
      {"speed=255", &PlayerSettings::Speed, 255},
      {"speed=256", &PlayerSettings::Speed, 16},
      // Out of range the program is 0, not its default 1.
      {"melody=200", &PlayerSettings::Melody, 0},
      {"melody=-1", &PlayerSettings::Melody, 0},
      {"melody=abc", &PlayerSettings::Melody, 0},
      {"melody=127", &PlayerSettings::Melody, 127},
      {"files=0", &PlayerSettings::Files, 20},
      {"files=300", &PlayerSettings::Files, 20},
      {"files=255", &PlayerSettings::Files, 255},
      {"files=1", &PlayerSettings::Files, 1},
      {"txtfileas=0", &PlayerSettings::TxtFileAs, 0},
      {"txtfileas=2", &PlayerSettings::TxtFileAs, 2},
      {"txtfileas=4", &PlayerSettings::TxtFileAs, 3},
      // A number is an optional sign and the digits after it.
      {"volume=64abc", &PlayerSettings::Volume, 64},
      {"volume= 64 ", &PlayerSettings::Volume, 64},
      {"volume=abc", &PlayerSettings::Volume, 100},
      {"volume=", &PlayerSettings::Volume, 100},
      {"volume=-", &PlayerSettings::Volume, 100},
      {"volume=99999999999", &PlayerSettings::Volume, 100},
      {"key=- 5", &PlayerSettings::Key, 0},
      {"files=0x10", &PlayerSettings::Files, 20},
  };
  for (const Case& c : cases) {
    const PlayerSettings s = Parse(std::string("[section]\n") + c.line + "\n");
    EXPECT_EQ(s.*c.field, c.expected) << c.line;
  }
}

TEST(PlayerSettings, SwitchesAreOnOnlyForOne) {
  struct Case {
    const char* text;
    bool autoPlay, autoClose, loop;
  };
  // A switch is read as a number, so loop=01 is on while loop=yes is off. A key that is present
  // but not 1 turns its switch off even where the default is on: autooff= with no value gives
  // false, while leaving the key out gives true.
  const Case cases[] = {
      {"", true, true, false},
      {"autoplay=1\nautooff=1\nloop=1\n", true, true, true},
      {"autoplay=0\nautooff=2\nloop=yes\n", false, false, false},
      {"autoplay=-1\nautooff=\nloop=01\n", false, false, true},
  };
  for (const Case& c : cases) {
    const PlayerSettings s = Parse(std::string("[section]\n") + c.text);
    EXPECT_EQ(s.AutoPlay, c.autoPlay) << c.text;
    EXPECT_EQ(s.AutoClose, c.autoClose) << c.text;
    EXPECT_EQ(s.LoopPlay, c.loop) << c.text;
  }
}

TEST(PlayerSettings, TheIniTextsShape) {
  struct Case {
    const char* what;
    // A view with its own length, because one row holds a zero byte that would end a plain C
    // string. That row is 10 + 11 + 10 = 31 bytes.
    std::string_view text;
    int volume;
  };
  // No row writes volume=100, so 100 means the key was not found. Only the first section of the
  // name is searched and the first matching key in it wins; a second [section] is not merged in.
  // In the row with the zero byte the broken name is not volume, so the next line's 60 counts; a
  // parser that stopped at the zero would give 100.
  const Case cases[] = {
      {"names without regard to case", "[SECTION]\nVolume=50\n", 50},
      {"blanks around names and values, CR LF", "  [ section ]  \r\n  volume \t=  50  \r\n", 50},
      {"another section's key", "[other]\nvolume=50\n[section]\nkey=1\n", 100},
      {"the key in a later section only", "[section]\nkey=1\n[other]\nvolume=50\n", 100},
      {"the first of two keys", "[section]\nvolume=50\nvolume=60\n", 50},
      {"a comment line", "[section]\n;volume=50\n", 100},
      {"a line without '='", "[section]\nvolume 50\nvolume=70\n", 70},
      {"no line end at the end", "[section]\nvolume=50", 50},
      {"a zero byte in the text", std::string_view("[section]\nvol\0ume=50\nvolume=60\n", 31), 60},
      {"the first section of two", "[section]\nkey=1\n[section]\nvolume=50\n", 100},
      {"a byte order mark before the section", "\xEF\xBB\xBF[section]\nvolume=50\n", 50},
      {"a byte order mark, then a comment", "\xEF\xBB\xBF;x\n[section]\nvolume=50\n", 50},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(std::string(c.text)).Volume, c.volume) << c.what;
}

TEST(PlayerSettings, TheSoundFontKeyIsAPath) {
  // Blanks around the path are dropped, the one inside it stays.
  EXPECT_EQ(Parse("[section]\nsoundfont = /usr/share/sounds/sf2/My Font.sf2 \n").SoundFont,
            "/usr/share/sounds/sf2/My Font.sf2");
  // The quotes around the value are not part of the path.
  EXPECT_EQ(Parse("[section]\nsoundfont=\"/a b/c.sf2\"\n").SoundFont, "/a b/c.sf2");
  EXPECT_EQ(Parse("[section]\nsoundfont=\n").SoundFont, "");
}

TEST(PlayerSettings, ReadFromAFile) {
  TempDir dir;
  const std::string path = dir.WriteText("tonbo.ini", "[section]\nfiles=3\nloop=1\n");
  const PlayerSettings s = ReadPlayerSettings(path);
  EXPECT_EQ(s.Files, 3);
  EXPECT_TRUE(s.LoopPlay);
  // A folder of that name is no settings file, nor is a FIFO, which is never waited on.
  EXPECT_EQ(ReadPlayerSettings(dir.File("")).Files, 20);
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here, hence the limit of 5 seconds below.
  const std::string fifo = test_support::MakeFifo(dir / "fifo.ini");
  ASSERT_FALSE(fifo.empty());
  PlayerSettings fromFifo;
  // Reading never yields 0, since 0 is out of range for this setting. Finding 20 afterwards proves
  // that the call returned and its result was stored.
  fromFifo.Files = 0;
  EXPECT_TRUE(test_support::FinishesWithin(5, [&] { fromFifo = ReadPlayerSettings(fifo); }, {fifo}));
  EXPECT_EQ(fromFifo.Files, 20);
}

TEST(PlayerSettings, TheFileBesideTheProgramElseTheConfigFolder) {
  TempDir program;
  // The program's folder holds no tonbo.ini yet, so these first cases get a path in a config
  // folder. The path is returned although the test creates nothing there.
  EXPECT_EQ(SettingsFilePath(program.File(""), "/x/config", "/home/u"), "/x/config/tonbo/tonbo.ini");
  EXPECT_EQ(SettingsFilePath(program.File(""), nullptr, "/home/u"), "/home/u/.config/tonbo/tonbo.ini");
  EXPECT_EQ(SettingsFilePath(program.File(""), "", "/home/u"), "/home/u/.config/tonbo/tonbo.ini");
  // A relative XDG_CONFIG_HOME is not one.
  EXPECT_EQ(SettingsFilePath(program.File(""), "config", "/home/u"), "/home/u/.config/tonbo/tonbo.ini");
  // Written only now, because from here on this file wins over the config folder.
  const std::string beside = program.WriteText("tonbo.ini", "[section]\n");
  // The folder without its final slash; the result must still be the exact path of the file.
  const std::string folder = beside.substr(0, beside.size() - std::string("/tonbo.ini").size());
  EXPECT_EQ(SettingsFilePath(folder, "/x/config", "/home/u"), beside);
}

}  // namespace
}  // namespace tonbo
