/*
 * Supplies the open dialog's filter rows from a constant table; the returned span points into it
 * and stays valid while the program runs.
 */
#include "player/open_filters.h"

namespace tonbo {
namespace {

// The first row repeats the patterns of the rows below, so a new format has to be entered in both
// places.
constexpr OpenFilter kFilters[] = {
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

}  // namespace

std::span<const OpenFilter> PlayerOpenFilters() { return kFilters; }

}  // namespace tonbo
