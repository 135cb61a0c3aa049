/*
 * Picks the file to open from the program's arguments: a lone argument is tried whole, then the
 * joined arguments are cut into candidates until one fits; with no match the path is empty.
 */
#include "editor/command_line_open.h"

#include <sys/stat.h>

#include "core/command_line.h"
#include "core/format_table.h"

namespace tonbo {
namespace {

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string CommandLinePath(int argc, char** argv, const Converter& converter) {
  if (argc < 2) return {};
  if (argc == 2) {
    const std::string only = argv[1];
    // No type check here: a lone existing file is returned even if its type is unknown, unlike the
    // candidates below.
    if (only.size() <= kMaxPathBytes && IsExistingFile(only)) return only;
  }
  std::string found;
  CutCommandLine(JoinArguments(argc, argv), [&](const std::string& candidate) {
    if (IsExistingFile(candidate) && converter.SourceTypeFromPath(candidate) != kSourceUnknown) {
      found = candidate;
      return CandidateVerdict::Stop;
    }
    return CandidateVerdict::KeepStart;
  });
  return found;
}

}  // namespace tonbo
