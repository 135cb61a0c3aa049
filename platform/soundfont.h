#pragma once
// Where the General MIDI SoundFont comes from: the caller's setting (the
// player's tonbo.ini), then the TONBO_SOUNDFONT environment variable, then
// the system's fonts. The first of these that is a readable file is used.

#include <optional>
#include <string>
#include <vector>

namespace tonbo {

std::vector<std::string> SoundFontCandidates(const std::string& setting);
// The SoundFont to load, or nothing; `why` then names what was looked for.
std::optional<std::string> FindSoundFont(const std::string& setting, std::string* why = nullptr);
// The first readable file among `paths`.
std::optional<std::string> FirstReadableFile(const std::vector<std::string>& paths, std::string* why = nullptr);

}  // namespace tonbo
