// render_wav IN OUT.wav [RATE]: the offline render of tonbo render
// (RunRender with the player's converter), for timing it against other
// renderers. The SoundFont comes from TONBO_SOUNDFONT or the system's.
#include <cstdio>
#include <cstdlib>

#include "cli/play_render.h"
#include "core/converter.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: render_wav IN OUT.wav [RATE]\n");
    return 2;
  }
  tonbo::Converter player(tonbo::Program::Player);
  return tonbo::RunRender(player, {}, argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 44100);
}
