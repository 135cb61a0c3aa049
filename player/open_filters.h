#pragma once
// The filters of rinka's open dialog: every melody file and play list at
// once, then one format at a time. Descriptions are the dialog's texts
// (UTF-8); patterns are separated by ";".

#include <span>
#include <string_view>

namespace tonbo {

struct OpenFilter {
  std::string_view description;
  std::string_view patterns;
};

std::span<const OpenFilter> PlayerOpenFilters();

// The open dialog's title.
inline constexpr std::string_view kOpenDialogTitle = "RINKA [ファイルを開く]";

}  // namespace tonbo
