/*
 * Reduces the locale variables to one of two languages. ProcessLocaleEnvironment takes a snapshot
 * of the process environment, and ChooseInterfaceLanguage works on that snapshot alone, so its
 * result depends only on its argument. It tries the entries in order through LanguageOfLocaleName,
 * where an empty optional means "try the next one".
 */
#include "core/interface_language.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tonbo {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return value ? value : "";
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The language an entry names, or nothing when the entry is no locale name.
std::optional<InterfaceLanguage> LanguageOfLocaleName(std::string_view name) {
  // The codeset (".UTF-8") and the modifier ("@euro") say nothing of the language.
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  // Tested before the length check, which would reject both names; the match is case-sensitive.
  if (base == "C" || base == "POSIX") return InterfaceLanguage::Japanese;
  const std::string_view code = base.substr(0, base.find_first_of("_-"));
  if (code.size() < 2 || code.size() > 3) return std::nullopt;
  std::string lower;
  for (char c : code) {
    if (!IsAsciiLetter(c)) return std::nullopt;
    lower += Lower(c);
  }
  return lower == "ja" || lower == "jpn" ? InterfaceLanguage::Japanese : InterfaceLanguage::English;
}

}  // namespace

LocaleEnvironment ProcessLocaleEnvironment() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

InterfaceLanguage ChooseInterfaceLanguage(const LocaleEnvironment& environment) {
  const std::string& messages = !environment.lcAll.empty()        ? environment.lcAll
                                : !environment.lcMessages.empty() ? environment.lcMessages
                                                                  : environment.lang;
  const std::string_view list = environment.language.empty() ? std::string_view(messages) : environment.language;
  std::size_t start = 0;
  // With <=, an empty entry after a final colon still counts: "x:" (size 2) rejects "x", then at
  // start 2 tries the locale of messages.
  while (start <= list.size()) {
    // Without a further colon, find gives npos; the clamp makes this entry the last.
    const std::size_t end = std::min(list.find(':', start), list.size());
    std::string_view entry = list.substr(start, end - start);
    if (entry.empty()) entry = messages;
    if (const auto language = LanguageOfLocaleName(entry)) return *language;
    start = end + 1;
  }
  return InterfaceLanguage::Japanese;
}

std::string_view LanguageCode(InterfaceLanguage language) {
  return language == InterfaceLanguage::English ? "en" : "ja";
}

}  // namespace tonbo
