/*
 * Checks how a command line is cut into file paths when the paths themselves may contain spaces.
 * The cutter offers growing candidates to a callback, whose verdict steers the scan: KeepStart
 * extends the candidate to the next space, MovePast starts anew behind it, and Stop ends the scan.
 * A helper plays the callback with a set of paths that count as existing, so no real files are
 * needed. Joining the program's arguments back into one line is tested as well.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tonbo {
namespace {

// Runs the cutter with a set of "existing" paths; taken candidates move the
// start past them (the player) or stop the scan (the editor).
std::vector<std::string> Taken(std::string_view line, const std::set<std::string>& existing, bool stopAtFirst,
                               size_t maxLength = kMaxPathBytes, std::vector<std::string>* tried = nullptr) {
  std::vector<std::string> taken;
  CutCommandLine(
      line,
      [&](const std::string& candidate) {
        // Recorded before the lookup, so that refused candidates show up in the order they were
        // offered.
        if (tried) tried->push_back(candidate);
        if (!existing.count(candidate)) return CandidateVerdict::KeepStart;
        taken.push_back(candidate);
        return stopAtFirst ? CandidateVerdict::Stop : CandidateVerdict::MovePast;
      },
      maxLength);
  return taken;
}

TEST(CommandLine, PathWithSpaceIsFoundAfterTheShorterCandidateFails) {
  std::vector<std::string> tried;
  EXPECT_EQ(Taken("My Documents/a.mml", {"My Documents/a.mml"}, true, kMaxPathBytes, &tried),
            std::vector<std::string>{"My Documents/a.mml"});
  EXPECT_EQ(tried, (std::vector<std::string>{"My", "My Documents/a.mml"}));
}

TEST(CommandLine, CandidatesByProgram) {
  struct Case {
    const char* line;
    std::set<std::string> existing;
    bool stopAtFirst;
    std::vector<std::string> taken;
  } cases[] = {
      {"a.mld b.mld", {"a.mld", "b.mld"}, false, {"a.mld", "b.mld"}},
      {"a.mld b.mld", {"a.mld", "b.mld"}, true, {"a.mld"}},
      {"x a.mld", {"a.mld"}, false, {}},  // "x" keeps the start: "x a.mld" is tried, never "a.mld"
      {"a b c.mml d.mld", {"a b c.mml", "d.mld"}, false, {"a b c.mml", "d.mld"}},
      {"", {}, false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Taken(c.line, c.existing, c.stopAtFirst), c.taken) << c.line;
}

TEST(CommandLine, TooLongCandidateIsDroppedAndTheStartMovesPastIt) {
  std::vector<std::string> tried;
  // "aaaaaa" has six bytes and is dropped without reaching the callback; "b.mml" has exactly five
  // and still fits.
  EXPECT_EQ(Taken("aaaaaa b.mml", {"b.mml"}, false, 5, &tried), std::vector<std::string>{"b.mml"});
  EXPECT_EQ(tried, std::vector<std::string>{"b.mml"});
  EXPECT_EQ(Taken("aaaaa b.mml", {"aaaaa"}, false, 5), std::vector<std::string>{"aaaaa"});
}

TEST(CommandLine, JoinArguments) {
  char prog[] = "pikola", a[] = "My", b[] = "Documents/a.mml";
  char* argv[] = {prog, a, b};
  // The program name is left out, and a single space restores the path that was split into two
  // arguments.
  EXPECT_EQ(JoinArguments(3, argv), "My Documents/a.mml");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace tonbo
