// tonbo play and tonbo render, when the build has the audio engine: the
// player's conversion and the same synth as the player.

#include <unistd.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/play_render.h"
#include "cli/signal_cleanup.h"
#include "cli/whole_reading.h"
#include "platform/soundfont.h"

namespace tonbo::cli {

namespace {

// What play and render have in common. Each command owns a separate instance, so a flag given to
// one cannot reach the other.
struct PlayerOptions {
  ReadOptions read;
  std::optional<std::string> soundFont;
  double gain = kDefaultSynthGain;
};

// Built from the same constants that name the variable and the system paths; two paths a and b
// read as "$VARIABLE, then a, then b".
std::string SoundFontHelp() {
  std::string order = std::string("$") + kSoundFontVariable;
  for (const char* path : kSystemSoundFonts) order += ", then " + std::string(path);
  return "General MIDI SoundFont (.sf2) to play with; default: " + order + ". A file named here or in $" +
         kSoundFontVariable + " must be readable";
}

// The options are bound to the fields of `o`, so `o` has to live until the command line has been
// parsed and run.
void AddPlayerOptions(Command& cmd, PlayerOptions& o) {
  AddInputFormatOptions(cmd, o.read);
  AddPlayerParameters(cmd, o.read);
  AddLineOption(cmd, o.read);
  cmd.AddOption("--soundfont", o.soundFont, SoundFontHelp()).TypeName("FILE");
  char text[160];
  std::snprintf(text, sizeof text, "the synthesiser's gain, 0.01..10; default %.1f (as fluidsynth's)",
                double(kDefaultSynthGain));
  cmd.AddOption("--gain", o.gain, text).Check(NumberIn(0.01, 10)).TypeName("G");
}

// Taken by value: the player flag is set on a copy, and the `read` that the caller passes on to
// RunPlay or RunRender keeps its own value.
std::unique_ptr<Converter> PlayerConverter(PlayerOptions o) {
  o.read.player = true;
  return MakeConverter(o.read);
}

// An option not given becomes an empty path, which NamedSoundFontsReadable passes over.
SoundSettings Sound(const PlayerOptions& o) { return {o.soundFont.value_or(""), float(o.gain)}; }

}  // namespace

void AddSoundCommands(CommandLine& commandLine) {
  // Shared pointers, because the run callback is called after this function has returned; its
  // captured copies keep the options alive.
  auto play = std::make_shared<PlayerOptions>();
  auto inputs = std::make_shared<std::vector<std::string>>();
  Command& p = commandLine.AddCommand("play", "play melodies one after another (Ctrl+C stops)");
  p.AddOperands("IN", *inputs, "melody files (- for standard input, with --from)");
  AddPlayerOptions(p, *play);
  p.Footer("Without an audio device play says so and exits 1.\n\n" + LineNote());
  p.OnRun([play, inputs] {
    if (const int usage = CheckInputNames("play", play->read, *inputs); usage != kExitOk) return usage;
    auto c = PlayerConverter(*play);
    // Title and progress go to standard output, so that is the stream tested for a terminal.
    return RunPlay(*c, play->read, *inputs, isatty(STDOUT_FILENO) != 0, Sound(*play));
  });

  auto render = std::make_shared<PlayerOptions>();
  auto paths = std::make_shared<std::vector<std::string>>();
  auto rate = std::make_shared<int>(44100);
  auto quiet = std::make_shared<bool>(false);
  auto force = std::make_shared<bool>(false);
  Command& r = commandLine.AddCommand("render", "render a melody to a WAV file, as fast as the CPU allows");
  // The exact count of two is what makes indexing paths at 0 and 1 valid in the callback below.
  r.AddOperands("paths", *paths, "IN OUT.wav; OUT - writes the WAV to standard output").Expected(2);
  r.AddOption("--rate", *rate, "sample rate in Hz, 8000..96000; default 44100")
      .Check(WholeNumberIn(8000, 96000))
      .TypeName("HZ");
  r.AddFlag("-q,--quiet", *quiet, "no progress, no warning: errors only");
  r.AddFlag("-f,--force", *force, "replace a write-protected OUT; write the WAV to a terminal");
  AddPlayerOptions(r, *render);
  r.Footer(
      "The render is 16-bit stereo. Samples that would go beyond full scale are bent smoothly under it "
      "(and counted in a warning) rather than clipped. It ends when the melody's last notes have sounded "
      "out; a melody whose WAV would pass the 4 GiB a WAV file can hold is refused before anything is "
      "written.\n\n" +
      LineNote());
  r.OnRun([render, paths, rate, quiet, force] {
    if (*quiet) SilenceWarnings();
    if (const int usage = CheckInputNames("render", render->read, {(*paths)[0]}); usage != kExitOk) return usage;
    if ((*paths)[1] == "-" && !*force && isatty(STDOUT_FILENO))
      return UsageError("render", "a WAV file is not written to a terminal (--force writes it all the same)");
    // Has to come before the converter and the render start any thread, so that they inherit the
    // blocked signals. The usage errors above return earlier and need no clean-up.
    RemoveUnfinishedFilesOnSignals();
    auto c = PlayerConverter(*render);
    // RunRender finishes first, as the argument; a signal that came during its last step then
    // still decides how the program ends.
    return EndAfterSignals(
        RunRender(*c, render->read, (*paths)[0], (*paths)[1], *rate, Sound(*render), {.replaceProtected = *force}));
  });
}

}  // namespace tonbo::cli
