/*
 * Messages from all threads pass through one mutex, which also guards the stored progress line.
 * Say clears that line, writes the message and draws the line again, so the two never mix. Errors
 * and usage errors ignore the quiet flag; warnings, remarks and new progress lines obey it.
 */
#include "cli/messages.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace tonbo::cli {
namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::string progress;  // the line on show, under Lock()
std::atomic<bool> quiet{false};

void Say(const std::string& line) {
  std::lock_guard lock(Lock());
  if (!progress.empty()) std::fputs("\r\033[K", stderr);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (!progress.empty()) std::fputs(progress.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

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
  static const bool terminal = isatty(STDERR_FILENO) != 0;
  return terminal && !quiet;
}

void ShowProgress(const std::string& text) {
  if (!ProgressShown()) return;
  std::lock_guard lock(Lock());
  // Stored with its carriage return and erase code, so Say can redraw it as it is, and a shorter
  // text leaves no tail of a longer one.
  progress = "\r" + text + "\033[K";
  std::fputs(progress.c_str(), stderr);
  std::fflush(stderr);
}

void EndProgress() {
  std::lock_guard lock(Lock());
  if (progress.empty()) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress.clear();
}

std::string Shown(const std::string& path) { return path == "-" ? "standard input" : path; }

}  // namespace tonbo::cli
