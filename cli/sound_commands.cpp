// tonbo play and tonbo render, when the build has the audio engine: the
// player's conversion and the same synth as the player.

#include <unistd.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/play_render.h"

namespace tonbo::cli {

namespace {

// The player's conversion parameters and its ".txt" setting.
struct PlayerOptions {
  ReadOptions read;
  std::string soundFont;
};

void AddPlayerOptions(CLI::App& cmd, PlayerOptions& o) {
  cmd.add_option("--velocity", o.read.velocity, "note-on velocity of every track (0..127)");
  cmd.add_option("--transpose", o.read.transpose, "semitones added to every note");
  cmd.add_option("--speed", o.read.speed, "tempo factor in sixteenths (16 = as written)");
  cmd.add_option("--program", o.read.program, "General MIDI program of every track");
  cmd.add_option("--txt-as", o.read.txtAs, "read .txt files as cmd, mml, mld (mail text) or none")
      ->check(CLI::IsMember({"cmd", "mml", "mld", "none"}));
  cmd.add_option("--soundfont", o.soundFont, "SoundFont file (else TONBO_SOUNDFONT, then Debian's GM SoundFonts)");
}

std::unique_ptr<Converter> PlayerConverter(PlayerOptions o) {
  o.read.player = true;
  if (o.read.txtAs.empty()) o.read.txtAs = "mld";  // the player's default
  return MakeConverter(o.read);
}

}  // namespace

void AddSoundCommands(CLI::App& app, int& status) {
  auto play = std::make_shared<PlayerOptions>();
  auto inputs = std::make_shared<std::vector<std::string>>();
  CLI::App* p = app.add_subcommand("play", "play melodies one after another (Ctrl+C stops)");
  p->add_option("IN", *inputs, "melody files")->required();
  AddPlayerOptions(*p, *play);
  p->callback([play, inputs, &status] {
    auto c = PlayerConverter(*play);
    status = RunPlay(*c, *inputs, isatty(STDOUT_FILENO) != 0, play->soundFont);
  });

  auto render = std::make_shared<PlayerOptions>();
  auto paths = std::make_shared<std::vector<std::string>>();
  auto rate = std::make_shared<int>(44100);
  CLI::App* r = app.add_subcommand("render", "render a melody to a WAV file, as fast as the CPU allows");
  r->add_option("paths", *paths, "IN OUT.wav")->required()->expected(2);
  r->add_option("--rate", *rate, "sample rate in Hz")->check(CLI::Range(8000, 192000));
  AddPlayerOptions(*r, *render);
  r->callback([render, paths, rate, &status] {
    auto c = PlayerConverter(*render);
    status = RunRender(*c, (*paths)[0], (*paths)[1], *rate, render->soundFont);
  });
}

}  // namespace tonbo::cli
