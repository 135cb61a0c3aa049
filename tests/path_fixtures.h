#pragma once
// Paths that a program must not be caught by. FIFOs where paths come from,
// and the proof that nothing waits on them: an action run on a thread of
// its own must end within a time; one still waiting on a FIFO is set free
// by opening the FIFO for writing (its read then meets the end), so that
// the test ends either way. And a folder whose file system is full.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace tonbo::test_support {

inline std::string MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) return {};
  return path;
}

// True when `action` ends within `seconds`.
inline bool FinishesWithin(double seconds, const std::function<void()>& action, const std::vector<std::string>& fifos) {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread runner([&] {
    action();
    done.set_value();
  });
  const bool inTime = ended.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
  while (ended.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    for (const std::string& fifo : fifos) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  }
  runner.join();
  return inTime;
}

// Runs `check` in a child process that sees `folder` as a full file system
// of its own (a tiny tmpfs in a private mount namespace, needing no
// privileges where user namespaces are allowed). 1 when `check` held, 0
// when it did not, -1 when no such folder can be made here.
inline int InFullFolder(const std::string& folder, const std::function<bool()>& check) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      ::_exit(77);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0)
      ::_exit(77);
    // Every block taken: a file can still be made, but nothing written into it.
    const int fill = ::open((folder + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    char block[4096] = {};
    while (fill >= 0 && ::write(fill, block, sizeof block) > 0) {
    }
    if (fill >= 0) ::close(fill);
    std::fflush(nullptr);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 0;
  if (WEXITSTATUS(status) == 77) return -1;
  return WEXITSTATUS(status) == 0 ? 1 : 0;
}

}  // namespace tonbo::test_support
