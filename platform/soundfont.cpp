/*
 * Builds an ordered list of font paths (the caller's setting, the environment variable, the system
 * fonts) and picks the first that is a readable regular file.
 */
#include "platform/soundfont.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tonbo {

std::vector<std::string> SoundFontCandidates(const std::string& setting) {
  std::vector<std::string> paths;
  if (!setting.empty()) paths.push_back(setting);
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv(kSoundFontVariable); env && *env) paths.emplace_back(env);
  for (const char* system : kSystemSoundFonts) paths.emplace_back(system);
  return paths;
}

std::optional<std::string> FindSoundFont(const std::string& setting, std::string* why) {
  return FirstReadableFile(SoundFontCandidates(setting), why);
}

std::optional<std::string> FirstReadableFile(const std::vector<std::string>& paths, std::string* why) {
  for (const std::string& p : paths) {
    struct stat st {};
    // A directory can pass the access check, so the file type is tested too; stat follows symbolic
    // links, so a link to a regular file is accepted.
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), R_OK) == 0) return p;
  }
  if (why) {
    std::string text = "no SoundFont found (looked for";
    for (std::size_t i = 0; i < paths.size(); ++i) text += (i ? ", " : " ") + paths[i];
    *why = text + "; set " + kSoundFontVariable + " to a General MIDI .sf2 file)";
  }
  return std::nullopt;
}

}  // namespace tonbo
