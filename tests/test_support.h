#pragma once
// What the unit tests share: byte strings, stream items, the sounds of a
// stream, and a temporary folder that is removed again.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/stream_items.h"

namespace tonbo::test_support {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(std::span<const uint8_t> s) { return Bytes(s.begin(), s.end()); }
inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
inline Bytes Repeat(const Bytes& unit, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Byte strings compared as hex text, for readable failures.
inline std::string Hex(const Bytes& b) {
  std::string t;
  char buf[4];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    t += buf;
  }
  return t;
}

// Stream items as bytes: a note (pitch, 16-bit ticks), a rest and the end
// of a track. Kept apart, for the tests whose own Note/Rest build other things.
namespace item_bytes {
inline Bytes Note(int pitch, int ticks) { return {uint8_t(pitch), uint8_t(ticks >> 8), uint8_t(ticks)}; }
inline Bytes Rest(int ticks) { return Note(0, ticks); }
inline const Bytes kEnd{0xFF};
}  // namespace item_bytes

// Stream items as a list of notes, rests and raw bytes (controls, track
// ends), for tables of cases.
namespace item_list {
struct Item {
  int pitch;  // 0 rest; -1 a raw control or end byte given in `raw`
  int ticks;
  Bytes raw = {};
};

inline Item Note(int p, int d) { return {p, d}; }
inline Item Rest(int d) { return {0, d}; }
inline Item Raw(Bytes b) { return {-1, 0, std::move(b)}; }

inline Bytes ItemBytes(const std::vector<Item>& items) {
  Bytes b;
  for (const Item& it : items) {
    if (it.pitch < 0) {
      b.insert(b.end(), it.raw.begin(), it.raw.end());
    } else {
      b.push_back(uint8_t(it.pitch));
      b.push_back(uint8_t(it.ticks >> 8));
      b.push_back(uint8_t(it.ticks));
    }
  }
  return b;
}
}  // namespace item_list

// A stream's items without its two tempo bytes.
inline Bytes Body(const MelodyStream& s) { return Bytes(s.view().begin() + 2, s.view().end()); }

// The notes and rests of a stream, as (pitch, ticks).
struct Sound {
  int pitch;
  uint32_t ticks;
};
inline bool operator==(const Sound& a, const Sound& b) { return a.pitch == b.pitch && a.ticks == b.ticks; }
inline void PrintTo(const Sound& s, std::ostream* os) { *os << "{" << s.pitch << ", " << s.ticks << "}"; }

// The sounds of every track, one after the other.
inline std::vector<Sound> Sounds(const MelodyStream& s) {
  std::vector<Sound> out;
  ForEachItem(s.view(), [&](int, const StreamItem& it) { out.push_back({it.code, it.duration}); });
  return out;
}
// The sounds of a one-track stream: an item in any other track fails.
inline std::vector<Sound> OneTrackSounds(const MelodyStream& s) {
  std::vector<Sound> out;
  ForEachItem(s.view(), [&](int track, const StreamItem& it) {
    EXPECT_EQ(track, 0);
    out.push_back({it.code, it.duration});
  });
  return out;
}

// A melody's conversion state for the dialogs: its tempo and one (lowest,
// highest) pitch pair a track.
inline ConversionState MelodyState(std::initializer_list<std::pair<int, int>> ranges, int tempo = 120) {
  ConversionState s;
  s.Tempo = tempo;
  s.TrackCount = int(ranges.size());
  int t = 0;
  for (auto [lo, hi] : ranges) {
    s.MinPitch[std::size_t(t)] = lo;
    s.MaxPitch[std::size_t(t)] = hi;
    ++t;
  }
  return s;
}

// Parameterised tests name their cases by the case's `name`.
template <typename C>
std::string CaseName(const ::testing::TestParamInfo<C>& p) {
  return p.param.name;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}
inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Waits (a minute at most) until process `pid` holds an unnamed file (one
// made with O_TMPFILE) in folder `dir`: a new output being written.
inline bool WaitForUnnamedFile(pid_t pid, const std::string& dir) {
  std::string folder = std::filesystem::weakly_canonical(dir).string();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < giveUp) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fds, ec)) {
      const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
      if (target.rfind(folder + "/#", 0) == 0 && target.find(" (deleted)") != std::string::npos) return true;
    }
    ::usleep(2000);
  }
  return false;
}

// Runs `body` in a child process as the user and group `id` (root only,
// to see what an ordinary user meets) and returns what it returned, or -1
// when the child could not become that user or did not end by itself.
template <typename Body>
int RunAs(uid_t id, Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "tonbo-test-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
    path_ = t;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string operator/(const std::string& name) const { return File(name); }
  // Writes a file into the folder and returns its path.
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) const {
    const std::string p = File(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return p;
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    return Write(name, std::span<const uint8_t>(bytes));
  }
  std::string WriteText(const std::string& name, std::string_view text) const {
    return Write(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }

 private:
  std::filesystem::path path_;
};

// In a child process: the environment added to (NAME=VALUE), then argv[0]
// (a path) run in its place.
[[noreturn]] inline void ExecWith(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// A word for the shell: `s` between single quotes, any quote in it kept.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A command line as one string, for failure messages.
inline std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

#ifdef TONBO_SOURCE_DIR
// A melody of examples/ in the source tree (read only).
inline std::string Example(const std::string& name) { return std::string(TONBO_SOURCE_DIR) + "/examples/" + name; }
#endif

// A program started with its standard input from a file (or /dev/null, read
// only), its output and errors caught in files, and extra environment.
struct ProgramSetup {
  std::string input;             // what standard input holds
  std::vector<std::string> env;  // NAME=VALUE, added to the environment
  std::string cwd;               // "" for the test's own
  uid_t user = 0;                // run as this user and group (when not 0; root only)
};

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended it
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

class ChildProcess {
 public:
  // Starts argv[0] (a path) with the arguments.
  ChildProcess(const std::vector<std::string>& argv, const ProgramSetup& setup = {}) {
    const std::string in = dir_.WriteText("stdin", setup.input);
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(dir_.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(dir_.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (!setup.cwd.empty() && ::chdir(setup.cwd.c_str()) != 0) ::_exit(126);
    if (setup.user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(setup.user) != 0 || ::setuid(setup.user) != 0))
      ::_exit(125);
    ExecWith(argv, setup.env);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end and gathers what it said.
  ProgramRun Wait() {
    int w = 0;
    while (::waitpid(pid_, &w, 0) < 0 && errno == EINTR) {
    }
    done_ = true;
    ProgramRun r;
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    r.signal = WIFSIGNALED(w) ? WTERMSIG(w) : 0;
    r.out = ReadText(dir_.File("stdout"));
    r.err = ReadText(dir_.File("stderr"));
    return r;
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  bool done_ = false;
};

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramSetup& setup = {}) {
  ChildProcess p(argv, setup);
  return p.Wait();
}

// A program started on a pseudo-terminal: what the terminal showed (its
// stderr, and its stdout when `outputThere`, else stdout goes to a file
// and is dropped) and how it ended.
struct TerminalRun {
  int status = -1;
  std::string seen;
};
inline TerminalRun OnATerminal(const std::vector<std::string>& argv, const ProgramSetup& setup,
                               bool outputThere = false) {
  TempDir scratch;
  const std::string out = scratch / "stdout";
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (!outputThere) ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT, 0600), STDOUT_FILENO);
    ExecWith(argv, setup.env);
  }
  TerminalRun r;
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) r.seen.append(buf, std::size_t(n));
  ::close(master);
  int w = 0;
  ::waitpid(pid, &w, 0);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

// Waits until `dir` sees a file whose name starts with `prefix` made (or
// already holds one); false after a minute.
inline bool WaitForFile(const std::string& dir, const std::string& prefix) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_MOVED_TO);
  auto present = [&] {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool seen = present();
  while (!seen && std::chrono::steady_clock::now() < giveUp) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 100);
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
      for (char* at = buf; at < buf + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len) {
        const auto* e = reinterpret_cast<inotify_event*>(at);
        if (e->len && std::string(e->name).rfind(prefix, 0) == 0) seen = true;
      }
    seen = seen || present();
  }
  ::close(fd);
  return seen;
}

#ifdef TONBO_EXE
// The built tonbo with the arguments.
inline std::vector<std::string> TonboArgs(const std::vector<std::string>& args) {
  std::vector<std::string> argv{TONBO_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}
inline ProgramRun RunTonbo(const std::vector<std::string>& args, const ProgramSetup& setup = {}) {
  return RunProgram(TonboArgs(args), setup);
}

// A row of a table of tonbo runs: the arguments, the exit status and the
// whole of standard error ("" when nothing may be said).
struct TonboCase {
  std::vector<std::string> args;
  int status;
  std::string err;
};
inline void CheckTonboCases(const std::vector<TonboCase>& table, const ProgramSetup& setup = {}) {
  for (const TonboCase& c : table) {
    const ProgramRun r = RunTonbo(c.args, setup);
    EXPECT_EQ(r.status, c.status) << Joined(c.args) << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << Joined(c.args);
  }
}
#endif

}  // namespace tonbo::test_support
