#include "player/open_filters.h"

#include "core/ui_text.h"

namespace tonbo {
namespace {

constexpr OpenFilter kFilters[] = {
    {UI_TEXT_NOOP("Format", "全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ"),
     "*.als;*.dat;*.cmd;*.pmd;*.mld;*.mmd;*.mel;*.sml;*.wam;*.smd;*.smz;*.mml;*.mmlc;*.mid;*.rmi;*.m3u"},
    {UI_TEXT_NOOP("Format", "Audio/X-Alpha5ﾌｧｲﾙ(*.als)"), "*.als"},
    {UI_TEXT_NOOP("Format", "X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)"), "*.dat"},
    {UI_TEXT_NOOP("Format", "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)"), "*.cmd"},
    {UI_TEXT_NOOP("Format", "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)"), "*.pmd"},
    {UI_TEXT_NOOP("Format", "iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)"), "*.mld"},
    {UI_TEXT_NOOP("Format", "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)"), "*.mmd;*.mel;*.sml"},
    {UI_TEXT_NOOP("Format", "AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)"), "*.wam"},
    {UI_TEXT_NOOP("Format", "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.smd;*.smz)"), "*.smd;*.smz"},
    {UI_TEXT_NOOP("Format", "MMLﾌｧｲﾙ(*.mml;*.mmlc)"), "*.mml;*.mmlc"},
    {UI_TEXT_NOOP("Format", "MIDIﾌｧｲﾙ(*.mid;*.rmi)"), "*.mid;*.rmi"},
    {UI_TEXT_NOOP("Format", "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)"), "*.m3u"},
};

}  // namespace

std::span<const OpenFilter> PlayerOpenFilters() { return kFilters; }

}  // namespace tonbo
