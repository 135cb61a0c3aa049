#pragma once
// The programs' command line. Both programs take a path that may hold
// spaces without quotes: the line is cut into candidates that all start at
// one position and end before a space or at the end of the line, so
// "My Documents/a.mml" is tried as "My" first and then as the whole path.
// What counts as a taken candidate is the program's: the editor opens the
// first file it can read, the player adds every one it can play.

#include <functional>
#include <string>
#include <string_view>

namespace tonbo {

// The platform's limit on a path (the candidate length the programs keep).
inline constexpr size_t kMaxPathBytes = 4096;

enum class CandidateVerdict {
  KeepStart,  // not taken: the next candidate includes the space after this one
  MovePast,   // taken: the next candidate starts after the space
  Stop,       // taken, and the scan ends
};

// Calls `judge` with each candidate of at most `maxLength` bytes, in order.
// A longer candidate is dropped and the start moves past it.
void CutCommandLine(std::string_view line, const std::function<CandidateVerdict(const std::string&)>& judge,
                    size_t maxLength = kMaxPathBytes);

// The command line as one text: the arguments joined by single spaces.
std::string JoinArguments(int argc, char** argv);

}  // namespace tonbo
