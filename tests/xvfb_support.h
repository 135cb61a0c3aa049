#pragma once
// The programs tested whole, as a person uses them: a private X server
// (Xvfb on a display number it picks itself, so tests can run side by side),
// the program started on it, and xdotool, xclip and xwd to type, click, read
// titles, the clipboard and pictures. Under Xvfb without a window manager a
// top-level window sits at (0, 0).

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace tonbo::xvfb {

// The output of a shell command (standard output only) and its exit status.
struct Output {
  std::string text;
  int status = -1;
};

inline Output Shell(const std::string& command) {
  Output out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
  const int status = pclose(p);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The non-empty lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Polls `done` until it holds or `seconds` pass.
template <class F>
bool WaitFor(F done, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Starts a server that writes a line to a descriptor it is given once it
// accepts connections (Xvfb -displayfd, dbus-daemon --print-address):
// `exec` runs in the child, with its output to /dev/null, and is given the
// descriptor's number. The child's pid and the line ("" when none came
// within 10 s).
template <class Exec>
std::pair<pid_t, std::string> StartServer(Exec exec) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    exec(fds[1]);
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  pollfd pfd{fds[0], POLLIN, 0};
  char c;
  while (pid > 0 && poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  return {pid, line};
}

// Where a window is on the screen and how large; -1 for what xwininfo
// did not say.
struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry&) const = default;
};

// One Xvfb server for the life of the object.
class Display {
 public:
  explicit Display(const std::string& screen = "1024x768x24") {
    // Xvfb writes its display number once it accepts connections.
    const auto [pid, number] = StartServer([&screen](int fd) {
      const std::string displayFd = std::to_string(fd);
      execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    });
    pid_ = pid;
    if (!number.empty()) name_ = ":" + number;
  }
  ~Display() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

  // A shell command run against this display.
  Output Run(const std::string& command) const { return Shell("DISPLAY=" + name_ + " " + command); }

  // xdotool's arguments, for example "key z", "mousemove 40 10 click 1".
  Output Xdo(const std::string& args) const { return Run("xdotool " + args); }

  // The window id of the first mapped window whose title matches `pattern`
  // (a regular expression, matched regardless of case), or "" when there
  // is none yet. Mapped only: Qt's unmapped client leader window is named
  // after the program ("pikola"), which "^PIKOLA" matches too.
  std::string FindWindow(const std::string& pattern) const {
    const std::vector<std::string> ids = FindWindows(pattern);
    return ids.empty() ? std::string() : ids.front();
  }
  std::string WaitForWindow(const std::string& pattern, double seconds = 10) const {
    std::string id;
    WaitFor([&] { return !(id = FindWindow(pattern)).empty(); }, seconds);
    return id;
  }
  std::string Title(const std::string& window) const {
    return Trimmed(Run("xdotool getwindowname " + window + " 2>/dev/null").text);
  }

  // Every mapped window whose title matches `pattern`.
  std::vector<std::string> FindWindows(const std::string& pattern) const {
    return Lines(Run("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null").text);
  }
  // The mapped windows of a process: its top-level windows, dialogs and
  // open menus.
  std::vector<std::string> VisibleWindows(pid_t pid) const {
    return Lines(Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").text);
  }
  Geometry GeometryOf(const std::string& window) const {
    const std::string info = Run("xwininfo -id " + window).text;
    const auto field = [&](const std::string& name) {
      const std::size_t at = info.find(name + ":");
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 1);
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
  }
  bool IsVisible(const std::string& window) const {
    return Run("xwininfo -id " + window + " 2>/dev/null | grep -q IsViewable").status == 0;
  }
  // Gives a window the keyboard, as a window manager would when it is
  // clicked; without one, a closed dialog leaves the focus on the root.
  bool Focus(const std::string& window) const {
    return Run("timeout 10 xdotool windowfocus --sync " + window + " 2>/dev/null").status == 0;
  }

  // The clipboard's content of a target type ("text/plain", "UTF8_STRING").
  std::string Clipboard(const std::string& target = "UTF8_STRING") const {
    return Run("timeout 5 xclip -selection clipboard -o -t '" + target + "' 2>/dev/null").text;
  }

  // Asks a window to close, as a window manager's close button does: the
  // WM_DELETE_WINDOW message of its WM_PROTOCOLS. xdotool has no such
  // command, so this talks to the server through libX11, loaded here with
  // its few calls spelled out (its header's macros would clash with Qt's
  // names in the tests).
  bool Close(const std::string& window) const {
    struct ClientMessage {  // XClientMessageEvent
      int type;
      unsigned long serial;
      int sendEvent;
      void* display;
      unsigned long window;
      unsigned long messageType;
      int format;
      long data[5];
    };
    union {
      ClientMessage message;
      long size[24];  // an XEvent
    } event{};
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, void*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    void* d = open && atom && send && sync && close ? open(name_.c_str()) : nullptr;
    if (d) {
      constexpr int kClientMessage = 33;
      event.message.type = kClientMessage;
      event.message.window = std::stoul(window);
      event.message.messageType = atom(d, "WM_PROTOCOLS", 0);
      event.message.format = 32;
      event.message.data[0] = long(atom(d, "WM_DELETE_WINDOW", 0));
      sent = send(d, event.message.window, 0, 0, &event) != 0;
      sync(d, 0);
      close(d);
    }
    dlclose(x11);
    return sent;
  }

  // A picture of one window (a dialog, an open menu) as a PNG file.
  bool WindowPicture(const std::string& window, const std::string& png) const {
    return Run("xwd -id " + window + " -silent | convert xwd:- png:'" + png + "'").status == 0;
  }

  // Keeps a picture of a window for a person to look at when
  // TONBO_WINDOW_PICTURES names a folder.
  void KeepPicture(const std::string& window, const std::string& name) const {
    const char* folder = std::getenv("TONBO_WINDOW_PICTURES");
    if (folder && *folder) WindowPicture(window, std::string(folder) + "/" + name + ".png");
  }

  // A picture of the whole screen as a PNG file.
  bool Screenshot(const std::string& png) const {
    return Run("xwd -root -silent | convert xwd:- png:'" + png + "'").status == 0;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A program started on a display, stopped (SIGTERM, then SIGKILL) when the
// object goes unless it has ended by itself. Its windows speak Japanese,
// as under a C locale, unless `env` names a locale of its own (LANG=en_US.UTF-8).
// What it remembers between runs goes to folders of its own, removed with
// it, unless `env` names XDG_CONFIG_HOME and XDG_STATE_HOME.
class Program {
 public:
  Program(const Display& display, const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
          const std::string& workingFolder = {}) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.name().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 0);
      setenv("LANG", "C.UTF-8", 1);
      for (const char* locale : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(locale);
      setenv("XDG_CONFIG_HOME", (ownFolders_ / "config").c_str(), 1);
      setenv("XDG_STATE_HOME", (ownFolders_ / "state").c_str(), 1);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Program() {
    if (Running()) {
      kill(pid_, SIGTERM);
      if (!WaitForExit(5)) {
        kill(pid_, SIGKILL);
        WaitForExit(5);
      }
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !exited_;
  }
  bool WaitForExit(double seconds) {
    return WaitFor([&] { return !Running(); }, seconds);
  }
  int exitStatus() const { return exitStatus_; }
  void Signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = -1;
  test_support::TempDir ownFolders_;  // XDG_CONFIG_HOME and XDG_STATE_HOME unless env names them
};

// A box (a window titled `pattern`, a notice) waited for, given the
// keyboard and answered with Enter, and waited for until it has gone.
// Fails the test where a step does not happen within `seconds`.
inline void AnswerWithEnter(const Display& display, const std::string& pattern, double seconds = 10) {
  const std::string box = display.WaitForWindow(pattern, seconds);
  ASSERT_FALSE(box.empty()) << "no window " << pattern;
  ASSERT_TRUE(display.Focus(box)) << pattern;
  display.Xdo("key Return");
  ASSERT_TRUE(WaitFor([&] { return !display.IsVisible(box); }, seconds)) << pattern << " did not go";
}

}  // namespace tonbo::xvfb
