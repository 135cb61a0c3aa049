// How long a program takes from its start to its first painted window: it
// is started with PIKOLA_QUIT_AFTER_FIRST_PAINT and RINKA_QUIT_AFTER_FIRST_PAINT
// set, so that it says "painted" on standard output once its window has
// been painted, and the time until that line arrives is taken (no polling:
// the line is waited for). Prints the milliseconds.
//
//   first_paint_time EXE [ARGS...]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint_time EXE [ARGS...]\n");
    return 2;
  }
  int out[2];
  if (::pipe(out) != 0) return 1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("PIKOLA_QUIT_AFTER_FIRST_PAINT", "1", 1);
    ::setenv("RINKA_QUIT_AFTER_FIRST_PAINT", "1", 1);
    ::execv(argv[1], argv + 1);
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
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!painted) {
    std::fprintf(stderr, "first_paint_time: %s did not say it had painted\n", argv[1]);
    return 1;
  }
  std::printf("%.2f\n", ms);
  return 0;
}
