#pragma once
// What tonbo says on stderr: errors, warnings, usage errors, and the one
// progress line a terminal shows. Every message is one line; a progress
// line on show is cleared first and drawn again after it. Safe to call from
// several threads.

#include <string>

namespace tonbo::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// "tonbo: <what>".
void Complain(const std::string& what);
// "tonbo: warning: <what>", unless warnings are silenced.
void Warn(const std::string& what);
// "tonbo: <what>", a remark that -q silences too.
void Note(const std::string& what);
void SilenceWarnings();
// "tonbo CMD: <what>", for a command line that cannot be run; returns kExitUsage.
int UsageError(const std::string& command, const std::string& what);

// The progress line: shown only when stderr is a terminal.
bool ProgressShown();
void ShowProgress(const std::string& text);
void EndProgress();  // clears it

// A file name for messages: "standard input" for "-".
std::string Shown(const std::string& path);

}  // namespace tonbo::cli
