// tonbo: the command-line converter, inspector and player.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"

namespace {

// play and render run in tonbo-sound, beside this program in the build and
// in TONBO_SOUND_DIR (from this program's folder) once installed: the audio
// libraries are loaded only by the commands that need them.
[[noreturn]] void HandOverToSound(char** argv) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  self.resize(n > 0 ? std::size_t(n) : 0);
  const std::string folder = self.substr(0, self.find_last_of('/') + 1);
  std::string sound = folder + "tonbo-sound";
  if (access(sound.c_str(), X_OK) != 0) sound = folder + TONBO_SOUND_DIR "/tonbo-sound";
  execv(sound.c_str(), argv);
  tonbo::cli::Complain("cannot start " + sound + ": " + std::strerror(errno));
  std::exit(tonbo::cli::kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tonbo::cli;
#ifdef TONBO_HAVE_SOUND
  if (argc > 1 && (std::strcmp(argv[1], "play") == 0 || std::strcmp(argv[1], "render") == 0)) HandOverToSound(argv);
#endif
  CLI::App app{"tonbo: convert, inspect and play ring melodies of Japanese mobile handsets"};
  app.set_version_flag("--version", std::string("tonbo ") + TONBO_VERSION);
  app.require_subcommand(1);
  int status = kExitOk;
  AddFormatsCommand(app, status);
  AddConvertCommand(app, status);
  AddDumpCommand(app, status);
  AddInfoCommand(app, status);
#ifdef TONBO_HAVE_SOUND
  // Listed here for --help; they run in tonbo-sound.
  app.add_subcommand("play", "play melodies one after another (Ctrl+C stops)");
  app.add_subcommand("render", "render a melody to a WAV file, as fast as the CPU allows");
#endif
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  return status;
}
