#pragma once
// What tonbo says on stderr: errors, warnings, usage errors, and the one
// progress line a terminal shows. Every message is one line; a progress
// line on show is cleared first and drawn again after it. Safe to call from
// several threads.

#include <cstddef>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/file_io.h"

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

// A file name for messages: "standard input" for "-"; control characters
// and bytes that are no text escaped (DisplayFileName), so that no name can
// move the terminal's cursor or forge a line.
std::string Shown(const std::string& path);
// The same for an output: "standard output" for "-".
std::string ShownOutput(const std::string& path);

// "1 note", "3 notes": a count and what it counts.
std::string Plural(std::size_t n, const char* one);
// The parts with `separator` between them.
std::string Joined(const std::vector<std::string>& parts, const char* separator);
// "a", "a and b", "a, b and c".
std::string JoinedWithAnd(const std::vector<std::string>& parts);

// "cannot read IN: why", a read's failure in tonbo's words.
std::string ReadFailure(const std::string& path, const IoResult& r);

// "cannot write OUT: why", the write's failure in tonbo's words: a
// write-protected file with the flag that replaces it, a link refused with
// its owner.
std::string WriteFailure(const std::string& path, const IoResult& r);

// A conversion's failure in tonbo's words: its read's or write's, or what
// else failed.
std::string ConversionFailure(const ConvertResult& r);

// Flushes standard output: true, or false with "cannot write standard
// output: why" said, when what the command printed could not be written.
bool StandardOutputWritten();

}  // namespace tonbo::cli
