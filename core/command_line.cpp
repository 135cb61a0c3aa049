/*
 * Cuts a space-separated line into path candidates for a callback to judge, and builds such a line
 * from argv without the program name.
 */
#include "core/command_line.h"

namespace tonbo {

void CutCommandLine(std::string_view line, const std::function<CandidateVerdict(const std::string&)>& judge,
                    size_t maxLength) {
  size_t start = 0;
  // The end of the line counts as a space, so the last candidate is judged too. A space right
  // after a taken one gives an empty candidate.
  for (size_t end = 0; end <= line.size(); ++end) {
    if (end < line.size() && line[end] != ' ') continue;
    if (end - start > maxLength) {
      start = end + 1;
      continue;
    }
    switch (judge(std::string(line.substr(start, end - start)))) {
      case CandidateVerdict::KeepStart:
        break;
      case CandidateVerdict::MovePast:
        start = end + 1;
        break;
      case CandidateVerdict::Stop:
        return;
    }
  }
}

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace tonbo
