#pragma once
// What a conversion changed in the melody, found by reading back what it
// wrote and comparing it with what it read: tracks dropped, notes cut,
// pitches clamped, the key shift and tempo the settings dialog chose, and
// flags that do not apply to the target. One line per kind of change.

#include <span>
#include <string>
#include <vector>

#include "cli/options.h"

namespace tonbo::cli {

struct ReportFlags {
  const ReadOptions& read;
  const ExportOptions& exp;
};

// `c` holds the melody as read and the settings it was written with;
// `written` the bytes of `target` it wrote; `back`, an editor converter,
// reads them back (a batch's worker keeps one for all its files). Each line
// names nothing but the change; the caller puts the output's name before it.
std::vector<std::string> DescribeChanges(const Converter& c, const FormatInfo& target,
                                         std::span<const uint8_t> written, const ReportFlags& flags,
                                         Converter& back);

}  // namespace tonbo::cli
