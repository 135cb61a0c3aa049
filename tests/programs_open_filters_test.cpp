// Both programs' open dialogs, as the format table makes them: each list
// entry for entry, and every format the player reads offered by it. The
// editor's leaves WAM, X-PmailDX and J-SKY out: it opens them when they are
// typed, dropped or named on the command line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/format_table.h"
#include "editor/file_commands.h"
#include "player/open_filters.h"

using namespace tonbo::pikola;
using namespace tonbo::rinka;

namespace tonbo {
namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

const Filters kPlayerFilters{
    {"全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ",
     "*.als;*.dat;*.cmd;*.pmd;*.mld;*.mmd;*.mel;*.sml;*.wam;*.smd;*.smz;*.mml;*.mmlc;*.mid;*.rmi;*.m3u"},
    {"Audio/X-Alpha5ﾌｧｲﾙ(*.als)", "*.als"},
    {"X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)", "*.dat"},
    {"きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)", "*.cmd"},
    {"623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)", "*.pmd"},
    {"iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)", "*.mld"},
    {"MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)", "*.mmd;*.mel;*.sml"},
    {"AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)", "*.wam"},
    {"J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.smd;*.smz)", "*.smd;*.smz"},
    {"MMLﾌｧｲﾙ(*.mml;*.mmlc)", "*.mml;*.mmlc"},
    {"MIDIﾌｧｲﾙ(*.mid;*.rmi)", "*.mid;*.rmi"},
    {"ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)", "*.m3u"},
};

const Filters kEditorFilters{
    {"全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ", "*.als;*.cmd;*.pmd;*.mld;*.mmd;*.mel;*.sml;*.mml;*.mmlc;*.mid;*.rmi"},
    {"Audio/X-Alpha5ﾌｧｲﾙ(*.als)", "*.als"},
    {"きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)", "*.cmd"},
    {"623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)", "*.pmd"},
    {"iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)", "*.mld"},
    {"MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)", "*.mmd;*.mel;*.sml"},
    {"MMLﾌｧｲﾙ(*.mml;*.mmlc)", "*.mml;*.mmlc"},
    {"MIDIﾌｧｲﾙ(*.mid;*.rmi)", "*.mid;*.rmi"},
};

Filters PlayerList() {
  Filters list;
  for (const OpenFilter& f : PlayerOpenFilters()) list.emplace_back(f.description, f.patterns);
  return list;
}

Filters EditorList() {
  Filters list;
  for (const FileFilter& f : EditorOpenFilters()) list.emplace_back(f.description, f.patterns);
  return list;
}

TEST(OpenFilters, EachProgramListsItsFiltersInOrder) {
  EXPECT_EQ(PlayerList(), kPlayerFilters);
  EXPECT_EQ(EditorList(), kEditorFilters);
}

// A format added to the table with its extensions but no place in the
// player's dialog would be read but never offered.
TEST(OpenFilters, ThePlayerOffersEveryExtensionItReads) {
  const std::string all = ";" + PlayerList().at(0).second + ";";
  for (const FormatInfo& f : Formats()) {
    if (!IsFormatSource(f.playerSourceType)) continue;
    for (std::string_view ext : f.extensions) {
      if (ext.empty()) continue;
      EXPECT_NE(all.find(";*" + std::string(ext) + ";"), std::string::npos) << f.key << " " << ext;
    }
  }
}

}  // namespace
}  // namespace tonbo
