/*
 * Builds the open dialog's filters from the format table: the first entry gathers the patterns of
 * all the others, which follow one by one, play lists last.
 */
#include "player/open_filters.h"

#include "core/format_table.h"
#include "core/ui_text.h"

namespace tonbo::rinka {
namespace {

constexpr std::string_view kPlayListPatterns = "*.m3u";

}  // namespace

std::vector<OpenFilter> PlayerOpenFilters() {
  std::vector<OpenFilter> filters{{UI_TEXT_NOOP("Format", "全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ"), {}}};
  for (FormatFilter& f : OpenDialogFilters(Program::Player)) {
    // Copied here before the next line moves the patterns away.
    filters[0].patterns += f.patterns + ';';
    filters.push_back({f.description, std::move(f.patterns)});
  }
  filters[0].patterns += kPlayListPatterns;
  filters.push_back({UI_TEXT_NOOP("Format", "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)"), std::string(kPlayListPatterns)});
  return filters;
}

}  // namespace tonbo::rinka
