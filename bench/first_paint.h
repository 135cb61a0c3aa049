#pragma once
// The time from starting a program to its first painted window, for the
// programs that say so: started with PIKOLA_QUIT_AFTER_FIRST_PAINT and
// RINKA_QUIT_AFTER_FIRST_PAINT set, pikola, rinka and qt_hello say "painted"
// on standard output once their window has been painted, then end. The
// line is waited for (no polling), so the time is that of the paint itself.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tonbo::bench {

// Milliseconds to the first paint of `argv` run with `env` added, or a
// negative number when it did not say it had painted within 20 s.
inline double FirstPaintMs(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("PIKOLA_QUIT_AFTER_FIRST_PAINT", "1", 1);
    ::setenv("RINKA_QUIT_AFTER_FIRST_PAINT", "1", 1);
    for (const std::string& e : env) ::putenv(::strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string said;
  bool painted = false;
  pollfd p{out[0], POLLIN, 0};
  while (!painted && ::poll(&p, 1, 20000) > 0) {
    char buf[256];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, std::size_t(n));
    painted = said.find("painted\n") != std::string::npos;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!painted) ::kill(pid, SIGTERM);
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  return painted ? ms : -1;
}

}  // namespace tonbo::bench
