#pragma once
// The user's own folders by the XDG base directory rules: settings under
// $XDG_CONFIG_HOME (~/.config), what a program keeps of its state between
// runs under $XDG_STATE_HOME (~/.local/state). A variable that is unset,
// empty or not an absolute path counts as unset, as the rules ask.
// `home` is $HOME; null arguments are unset variables.

#include <string>

#include "core/file_io.h"

namespace tonbo {

std::string ConfigHome(const char* configHome, const char* home);
std::string StateHome(const char* stateHome, const char* home);

// Makes the folder and every missing one above it, as the rules ask:
// readable and writable by the user alone (0700). A folder that is there
// already is left as it is.
IoResult MakeUserFolder(const std::string& path);

}  // namespace tonbo
