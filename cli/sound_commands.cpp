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

struct PlayerOptions {
  ReadOptions read;
  std::optional<std::string> soundFont;
  double gain = kDefaultSynthGain;
};

std::string SoundFontHelp() {
  std::string order = std::string("$") + kSoundFontVariable;
  for (const char* path : kSystemSoundFonts) order += ", then " + std::string(path);
  return "General MIDI SoundFont (.sf2) to play with; default: " + order + ". A file named here or in $" +
         kSoundFontVariable + " must be readable";
}

void AddPlayerOptions(CLI::App& cmd, PlayerOptions& o) {
  AddInputFormatOptions(cmd, o.read);
  AddPlayerParameters(cmd, o.read);
  AddLineOption(cmd, o.read);
  cmd.add_option("--soundfont", o.soundFont, SoundFontHelp())->type_name("FILE");
  char text[160];
  std::snprintf(text, sizeof text, "the synthesiser's gain, 0.01..10; default %.1f (as fluidsynth's)",
                double(kDefaultSynthGain));
  cmd.add_option("--gain", o.gain, text)->check(NumberIn(0.01, 10))->type_name("G");
}

std::unique_ptr<Converter> PlayerConverter(PlayerOptions o) {
  o.read.player = true;
  return MakeConverter(o.read);
}

SoundSettings Sound(const PlayerOptions& o) { return {o.soundFont.value_or(""), float(o.gain)}; }

}  // namespace

void AddSoundCommands(CLI::App& app, int& status) {
  auto play = std::make_shared<PlayerOptions>();
  auto inputs = std::make_shared<std::vector<std::string>>();
  CLI::App* p = app.add_subcommand("play", "play melodies one after another (Ctrl+C stops)");
  p->add_option("IN", *inputs, "melody files (- for standard input, with --from)")->required();
  AddPlayerOptions(*p, *play);
  p->footer("Without an audio device play says so and exits 1.\n\n" + LineNote());
  p->callback([play, inputs, &status] {
    if ((status = CheckInputNames("play", play->read, *inputs)) != kExitOk) return;
    auto c = PlayerConverter(*play);
    status = RunPlay(*c, play->read, *inputs, isatty(STDOUT_FILENO) != 0, Sound(*play));
  });

  auto render = std::make_shared<PlayerOptions>();
  auto paths = std::make_shared<std::vector<std::string>>();
  auto rate = std::make_shared<int>(44100);
  auto quiet = std::make_shared<bool>(false);
  CLI::App* r = app.add_subcommand("render", "render a melody to a WAV file, as fast as the CPU allows");
  r->add_option("paths", *paths, "IN OUT.wav; OUT - writes the WAV to standard output")->required()->expected(2);
  r->add_option("--rate", *rate, "sample rate in Hz, 8000..96000; default 44100")
      ->check(WholeNumberIn(8000, 96000))
      ->type_name("HZ");
  r->add_flag("-q,--quiet", *quiet, "no progress, no warning: errors only");
  AddPlayerOptions(*r, *render);
  r->footer("The render is 16-bit stereo. Samples that would go beyond full scale are bent smoothly under it "
            "(and counted in a warning) rather than clipped. It ends when the melody's last notes have sounded "
            "out; a melody whose WAV would pass the 4 GiB a WAV file can hold is refused before anything is "
            "written.\n\n" + LineNote());
  r->callback([render, paths, rate, quiet, &status] {
    if (*quiet) SilenceWarnings();
    if ((status = CheckInputNames("render", render->read, {(*paths)[0]})) != kExitOk) return;
    RemoveUnfinishedFilesOnSignals();
    auto c = PlayerConverter(*render);
    status = RunRender(*c, render->read, (*paths)[0], (*paths)[1], *rate, Sound(*render));
  });
}

}  // namespace tonbo::cli
