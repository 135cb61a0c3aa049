#pragma once
// What a conversion changed in the melody: what the reading could not take
// (the stream's capacity, a MIDI file's tempo map), and, found by reading
// back what it wrote and
// comparing it with what it read, what the target could not hold: tracks
// dropped, notes cut, pitches clamped, notes moved, the key shift and tempo
// the settings dialog chose, a tempo or title the format could not hold as
// given, and flags that do not apply to the target. One line per kind of
// change.

#include <span>
#include <string>
#include <vector>

#include "cli/options.h"

namespace tonbo::cli {

struct ReportFlags {
  const ReadOptions& read;
  const ExportOptions& exp;
};

// What reading `source`'s bytes (c.input()) into the melody `c` holds lost
// for writing `target`: the stream's capacity reached, and of a MIDI file
// the tempo changes dropped and the tempo rounded.
std::vector<std::string> DescribeReading(const Converter& c, const FormatInfo& source, const FormatInfo& target);

// `c` holds the melody as read and the settings it was written with;
// `written` the bytes of `target` it wrote; `back`, an editor converter,
// reads them back (a batch's worker keeps one for all its files). Each line
// names nothing but the change; the caller puts the output's name before it.
std::vector<std::string> DescribeChanges(const Converter& c, const FormatInfo& target, std::span<const uint8_t> written,
                                         const ReportFlags& flags, Converter& back);

}  // namespace tonbo::cli
