// tonbo: the command-line converter, inspector and player.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/messages.h"
#ifdef TONBO_HAVE_SOUND
#include "platform/soundfont.h"
#endif

namespace {

using namespace tonbo::cli;

#ifdef TONBO_HAVE_SOUND
constexpr bool kSound = true;
#else
constexpr bool kSound = false;
#endif

struct Listed {
  const char* name;
  const char* about;
  void (*add)(Command& cmd, bool withFlags);  // none: run by tonbo-sound
};

// Only the command that is run is built, with its flags, when it comes
// first on the command line: building every command's flags was a tenth of
// tonbo's start-up.
constexpr Listed kCommands[] = {
    {"formats", "list the melody formats this build reads and writes", AddFormatsCommand},
    {"convert", "convert a melody into another format, or many into a folder", AddConvertCommand},
    {"dump", "print a melody's stream and conversion state as JSON", AddDumpCommand},
    {"info", "summarise melodies: format, title, tempo, tracks, ranges, lengths", AddInfoCommand},
    {"play", "play melodies one after another (Ctrl+C stops)", nullptr},
    {"render", "render a melody to a WAV file, as fast as the CPU allows", nullptr},
};

bool Built(const Listed& c) { return c.add || kSound; }

// tonbo's own commands, help, then those of tonbo-sound.
std::vector<std::string> Commands() {
  std::vector<std::string> names;
  for (const Listed& c : kCommands)
    if (c.add) names.emplace_back(c.name);
  names.emplace_back("help");
  for (const Listed& c : kCommands)
    if (!c.add && kSound) names.emplace_back(c.name);
  return names;
}

bool IsCommand(const std::string& name) {
  const auto names = Commands();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Edits (insert, delete, replace, swap two neighbours) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

int NotACommand(const std::string& name) {
  std::string nearest;
  std::size_t best = 3;  // farther than two edits is no typing mistake
  for (const std::string& c : Commands()) {
    const std::size_t d = c.rfind(name, 0) == 0 && name.size() >= 2 ? 1 : EditDistance(name, c);
    if (d < best) best = d, nearest = c;
  }
  if (nearest.empty()) return UsageError("", "'" + Shown(name) + "' is not a command (see tonbo --help)");
  return UsageError("", "'" + Shown(name) + "' is not a command; did you mean '" + nearest + "'?");
}

void PrintVersion() {
  std::printf("tonbo %s\n", TONBO_VERSION);
#ifdef TONBO_HAVE_SOUND
  std::printf("sound: on (play and render, through tonbo-sound)\n");
  std::printf("SoundFont search: --soundfont FILE, then $%s", tonbo::kSoundFontVariable);
  for (const char* path : tonbo::kSystemSoundFonts) std::printf(", then %s", path);
  std::printf("\n");
#else
  std::printf("sound: off (built without the audio engine: no play, no render)\n");
#endif
}

// play and render run in tonbo-sound, beside this program in the build and
// in TONBO_SOUND_DIR (from this program's folder) once installed: the audio
// libraries are loaded only by the commands that need them.
[[noreturn]] void HandOverToSound(std::vector<char*>& args) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  self.resize(n > 0 ? std::size_t(n) : 0);
  const std::string folder = self.substr(0, self.find_last_of('/') + 1);
  std::string sound = folder + "tonbo-sound";
  if (access(sound.c_str(), X_OK) != 0) sound = folder + TONBO_SOUND_DIR "/tonbo-sound";
  execv(sound.c_str(), args.data());
  Complain("cannot start " + sound + ": " + std::strerror(errno));
  std::exit(kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  // The converters' 128 KiB buffers come from the heap: the C library would
  // map each into memory of its own and unmap it again, which for a small
  // conversion was a twentieth of its time.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::vector<char*> args(argv, argv + argc);
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "-V" || first == "--version") {
    PrintVersion();
    return StandardOutputWritten() ? kExitOk : kExitFailure;
  }
  // "tonbo help CMD" and "tonbo --help CMD" are "tonbo CMD --help".
  static char help[] = "--help";
  if ((first == "help" || first == "--help" || first == "-h") && argc > 2) {
    args = {argv[0], argv[2], help};
  } else if (first == "help") {
    args = {argv[0], help};
  }
  args.push_back(nullptr);
  const int count = int(args.size()) - 1;
  const std::string command = count > 1 ? args[1] : "";
  if (!command.empty() && (command[0] != '-' || command == "-") && !IsCommand(command)) return NotACommand(command);
  // Before the command only --help (and -V, above) is an option.
  if (command.size() > 1 && command[0] == '-' && command != "-h" && command != "--help")
    return UsageError("", "unknown option " + Shown(command) + " (see tonbo --help)");
  if (command == "play" || command == "render") HandOverToSound(args);
  // One file into another, without a flag: no parser is built (building
  // one was a fifth of what such a conversion costs).
  const auto operand = [](const char* a) { return a[0] != '\0' && a[0] != '-'; };
  if (command == "convert" && count == 4 && operand(args[2]) && operand(args[3]))
    return RunPlainConvert(args[2], args[3]);

  CommandLine commandLine{
      "tonbo: convert, inspect and play ring melodies of Japanese mobile handsets",
      "tonbo help CMD (or tonbo CMD --help) shows a command's flags. -V shows the version and the build."};
  // The command named first, alone; all of them when none is. Flags only
  // for a command line that has some ("-" alone is standard input).
  const bool all = std::none_of(std::begin(kCommands), std::end(kCommands),
                                [&](const Listed& c) { return Built(c) && command == c.name; });
  bool flags = all;
  for (int i = 2; i < count; ++i) flags = flags || (args[i][0] == '-' && args[i][1] != '\0');
  for (const Listed& c : kCommands) {
    if (!Built(c) || (!all && command != c.name)) continue;
    Command& cmd = commandLine.AddCommand(c.name, c.about);
    if (c.add) c.add(cmd, flags);
  }
  if (count == 1) {
    // No command: the list of them, and a usage error.
    std::fputs(commandLine.Help().c_str(), stderr);
    return kExitUsage;
  }
  return commandLine.Run(count, args.data());
}
