/*
 * Writes tonbo's messages to stderr and keeps them apart from the progress line. Messages go
 * through Say, which holds one lock while it erases the progress line, prints and draws the line
 * again, so output from several threads does not mix. The remaining functions build the wording
 * for paths, counts and failures.
 */
#include "cli/messages.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/system_reasons.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

// Created on first use, so it is ready even if a message is sent while other static objects are
// being set up.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::string progress;  // the line on show, under Lock()
// Atomic because Warn, Note and ProgressShown read it without the lock.
std::atomic<bool> quiet{false};

void Say(const std::string& line) {
  std::lock_guard lock(Lock());
  if (!progress.empty()) std::fputs("\r\033[K", stderr);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (!progress.empty()) std::fputs(progress.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Does not look at quiet: errors are printed even when warnings are silenced.
void Complain(const std::string& what) { Say("tonbo: " + what); }

void Warn(const std::string& what) {
  if (!quiet) Say("tonbo: warning: " + what);
}

void Note(const std::string& what) {
  if (!quiet) Say("tonbo: " + what);
}

void SilenceWarnings() { quiet = true; }

int UsageError(const std::string& command, const std::string& what) {
  Say("tonbo" + (command.empty() ? "" : " " + command) + ": " + what);
  return kExitUsage;
}

bool ProgressShown() {
  // The terminal test runs once, while quiet is read on each call, so SilenceWarnings also stops
  // later progress.
  static const bool terminal = isatty(STDERR_FILENO) != 0;
  return terminal && !quiet;
}

void ShowProgress(const std::string& text) {
  if (!ProgressShown()) return;
  std::lock_guard lock(Lock());
  // The erase code after the text removes what is left of a longer earlier line. The whole
  // sequence is stored, so that Say can redraw it as it stands.
  progress = "\r" + text + "\033[K";
  std::fputs(progress.c_str(), stderr);
  std::fflush(stderr);
}

// Tests the stored line and not ProgressShown, so a line drawn before warnings were silenced is
// still cleared.
void EndProgress() {
  std::lock_guard lock(Lock());
  if (progress.empty()) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress.clear();
}

std::string Shown(const std::string& path) { return path == "-" ? "standard input" : DisplayFileName(path); }

std::string ShownOutput(const std::string& path) { return path == "-" ? "standard output" : DisplayFileName(path); }

std::string Plural(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : separator) + p;
  return s;
}

std::string JoinedWithAnd(const std::vector<std::string>& parts) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return s;
}

std::string ReadFailure(const std::string& path, const IoResult& r) {
  return "cannot read " + Shown(path) + ": " + EnglishReason(r);
}

std::string WriteFailure(const std::string& path, const IoResult& r) {
  const std::string head = "cannot write " + ShownOutput(path) + ": ";
  switch (r.problem) {
    case IoProblem::WriteProtected:
      // The protected file can be another than the one named; it is called "it" only when the
      // result gives no path or the same one.
      return head + (r.path.empty() || r.path == path ? "it" : DisplayFileName(r.path)) +
             " is write-protected (--force replaces it)";
    case IoProblem::UnsafeLink:
      return head + "the link " + DisplayFileName(r.path) + " belongs to " + DisplayFileName(r.owner) +
             ", in a shared folder (sticky, writable by all): it is not followed";
    case IoProblem::IsFolder: return head + "it is a folder";
    // A system error code, where there is one, gives the more exact reason; else the problem
    // itself is put into words.
    default: return head + (r.code != 0 ? std::strerror(r.code) : EnglishReason(r));
  }
}

std::string ConversionFailure(const ConvertResult& r) {
  switch (r.failure) {
    case ConvertFailure::ReadInput: return ReadFailure(r.io.path, r.io);
    case ConvertFailure::WriteOutput: return WriteFailure(r.io.path, r.io);
    default: return EnglishReason(r.io);
  }
}

bool StandardOutputWritten() {
  // A failed write leaves its bytes in the buffer: the flush meets the
  // same failure again and says which.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  // Copied at once, because building and printing the message may change errno.
  const int err = errno;
  Complain(std::string("cannot write standard output: ") + std::strerror(err));
  return false;
}

}  // namespace tonbo::cli
