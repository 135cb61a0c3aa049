// tonbo-sound: tonbo's play and render commands, with the audio engine.
// tonbo hands these two commands over to this program.

#include "cli/commands.h"

int main(int argc, char** argv) {
  tonbo::cli::CommandLine commandLine{"tonbo: play and render ring melodies"};
  tonbo::cli::AddSoundCommands(commandLine);
  return commandLine.Run(argc, argv);
}
