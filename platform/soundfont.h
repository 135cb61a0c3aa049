#pragma once
// Where the General MIDI SoundFont comes from: the caller's setting (the
// player's tonbo.ini), then the TONBO_SOUNDFONT environment variable, then
// the system's fonts. The first of these that is a readable file is used.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tonbo {

// The environment variable that names a SoundFont, second in the order.
inline constexpr const char* kSoundFontVariable = "TONBO_SOUNDFONT";
// Debian's General MIDI SoundFonts, last in the order.
inline constexpr std::array<const char*, 2> kSystemSoundFonts = {"/usr/share/sounds/sf2/default-GM.sf2",
                                                                 "/usr/share/sounds/sf2/TimGM6mb.sf2"};

std::vector<std::string> SoundFontCandidates(const std::string& setting);
// The SoundFont to load, or nothing; `why` then names what was looked for.
std::optional<std::string> FindSoundFont(const std::string& setting, std::string* why = nullptr);
// The first readable file among `paths`.
std::optional<std::string> FirstReadableFile(const std::vector<std::string>& paths, std::string* why = nullptr);

}  // namespace tonbo
