#pragma once
// The programs' windows as a screen reader meets them. A private D-Bus
// session for one test: its own dbus-daemon, on which the accessibility
// bus and its registry (at-spi2-core) start when first asked for, in a
// runtime folder of the test's own, and end with it. A program started
// with Environment() shows itself there with Qt's accessibility on, and
// Tree() reads its accessible tree through AT-SPI with tests/atspi_tree.py
// (Debian's python3 and pyatspi).

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/xvfb_support.h"

namespace tonbo::atspi {

struct Node {
  int depth = 0;
  std::string role;  // "menu bar", "menu item", "push button", ...
  std::string name;
  std::string description;  // what Qt gives as the description: a widget's tooltip
};

inline std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

class Session {
 public:
  explicit Session(const xvfb::Display& display) : display_(display) {
    const auto [pid, address] = xvfb::StartServer([&](int fd) {
      // What the accessibility bus, started by this daemon, takes over.
      setenv("DISPLAY", display.name().c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
      const std::string printAddress = "--print-address=" + std::to_string(fd);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", printAddress.c_str(), static_cast<char*>(nullptr));
    });
    pid_ = pid;
    address_ = address;
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return !address_.empty(); }

  // What a program needs in its environment to show itself on this session.
  std::vector<std::string> Environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + runtime_.path(),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
  }

  // The tree of the application named `application` (the program's name),
  // depth first, the application itself at depth 0: once `ready` holds of
  // it, or as it was when `seconds` have passed (empty when it never
  // showed itself).
  template <class Ready>
  std::vector<Node> Tree(const std::string& application, Ready ready, double seconds = 15) const {
    std::vector<Node> tree;
    xvfb::WaitFor(
        [&] {
          tree = ReadTree(application);
          return !tree.empty() && ready(tree);
        },
        seconds);
    return tree;
  }

 private:
  std::vector<Node> ReadTree(const std::string& application) const {
    const std::string command = "DBUS_SESSION_BUS_ADDRESS=" + test_support::Quoted(address_) +
                                " XDG_RUNTIME_DIR=" + test_support::Quoted(runtime_.path()) +
                                " timeout 20 /usr/bin/python3 " +
                                test_support::Quoted(std::string(TONBO_SOURCE_DIR) + "/tests/atspi_tree.py") + ' ' +
                                test_support::Quoted(application) + " 2>/dev/null";
    const xvfb::Output out = display_.Run(command);
    std::vector<Node> tree;
    if (out.status != 0) return tree;
    for (const std::string& line : xvfb::Lines(out.text)) {
      std::vector<std::string> fields;
      std::size_t start = 0;
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      if (fields.size() != 4) continue;
      tree.push_back({std::atoi(fields[0].c_str()), fields[1], Unescaped(fields[2]), Unescaped(fields[3])});
    }
    return tree;
  }

  const xvfb::Display& display_;
  test_support::TempDir runtime_;  // XDG_RUNTIME_DIR of the session, 0700
  std::string address_;
  pid_t pid_ = -1;
};

// The index of the first node of `role` (and of `name`, when given) at or
// after `from`; tree.size() when there is none.
inline std::size_t Find(const std::vector<Node>& tree, const std::string& role, const char* name = nullptr,
                        std::size_t from = 0) {
  for (std::size_t i = from; i < tree.size(); ++i)
    if (tree[i].role == role && (!name || tree[i].name == name)) return i;
  return tree.size();
}

// The nodes directly under tree[parent].
inline std::vector<Node> ChildrenOf(const std::vector<Node>& tree, std::size_t parent) {
  std::vector<Node> children;
  if (parent >= tree.size()) return children;
  for (std::size_t i = parent + 1; i < tree.size() && tree[i].depth > tree[parent].depth; ++i)
    if (tree[i].depth == tree[parent].depth + 1) children.push_back(tree[i]);
  return children;
}

}  // namespace tonbo::atspi
