#pragma once
// The player's settings: section "section" of tonbo.ini, read once at
// start-up and never written. Numbers are read as the profile reader of
// the old desktop read them (an optional sign and the digits that follow,
// the rest ignored); a key that is missing gives its default, a value that
// is out of range or no number at all gives the key's fallback.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tonbo::rinka {

struct PlayerSettings {
  int Volume = 100;       // "volume" 0..127: velocity of every note
  int Key = 0;            // "key" -24..24: transposition in semitones
  int Speed = 16;         // "speed" 1..255: tempo factor in sixteenths
  int Melody = 1;         // "melody" 0..127: program at the start of each track
  int Files = 20;         // "files" 1..255: PlayListMax
  int TxtFileAs = 3;      // "txtfileas" 0..3: how ".txt" files are read
  bool AutoPlay = true;   // "autoplay" 1
  bool AutoClose = true;  // "autooff" 1
  bool LoopPlay = false;  // "loop" 1
  std::string SoundFont;  // "soundfont": the General MIDI SoundFont ("" searches)
};

// The value of `key` in `section` of an INI text: the first such key of the
// first such section, names compared without regard to case, the value
// without the blanks around it and without one pair of enclosing quotes.
// Lines starting with ";" are comments.
std::optional<std::string> ProfileString(std::span<const uint8_t> ini, std::string_view section, std::string_view key);

// A profile value as a number: an optional sign and the digits after it.
// Nothing when no digit follows or the number does not fit in an int.
std::optional<int> ProfileNumber(std::string_view value);

PlayerSettings ParsePlayerSettings(std::span<const uint8_t> ini);
// A missing or unreadable file gives the defaults.
PlayerSettings ReadPlayerSettings(const std::string& path);

// Where tonbo.ini is: beside the program when there is one there, else
// $XDG_CONFIG_HOME/tonbo/tonbo.ini (~/.config/tonbo/tonbo.ini).
// `programFolder` is the folder of the running program; `configHome` and
// `home` are the environment's XDG_CONFIG_HOME and HOME (null: unset).
std::string SettingsFilePath(const std::string& programFolder, const char* configHome, const char* home);

}  // namespace tonbo::rinka
