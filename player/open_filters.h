#pragma once
// The filters of rinka's open dialog: every melody file and play list at
// once, then one format at a time as the format table places them, then
// the play lists. Descriptions are the dialog's texts (UTF-8, the source
// texts of their translations, context "Format"); patterns are separated
// by ";".

#include <string>
#include <string_view>
#include <vector>

#include "core/ui_text.h"

namespace tonbo::rinka {

struct OpenFilter {
  std::string_view description;
  std::string patterns;
};

std::vector<OpenFilter> PlayerOpenFilters();

// The open dialog's title (translated, context "FileDialog").
inline constexpr const char* kOpenDialogTitle = UI_TEXT_NOOP("FileDialog", "RINKA [ファイルを開く]");

}  // namespace tonbo::rinka
