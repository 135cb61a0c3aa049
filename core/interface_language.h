#pragma once
// Which language the windows speak. Their own texts are Japanese, and they
// stay so under a Japanese locale, under C and POSIX (with any codeset, such
// as C.UTF-8) and with no locale set at all; under any other language they
// are English.
//
// The language is taken from the environment as Qt takes the languages of
// its interface: LANGUAGE, a list of languages separated by colons, when it
// is set (an empty entry in it stands for the locale below); otherwise the
// locale of messages, LC_ALL, else LC_MESSAGES, else LANG. The first entry
// that is a locale name decides: "ja", "ja_JP.UTF-8", "jpn", "C.UTF-8",
// "en_GB@euro". Entries that are no locale name ("x", "123", "garbage")
// are passed over, as Qt passes them over; when none is left, as with no
// locale, the windows speak Japanese. A language Qt knows no data for
// ("tlh", "xx") is another language all the same: English.

#include <string>
#include <string_view>

namespace tonbo {

enum class InterfaceLanguage { Japanese, English };

// The environment variables the choice reads; empty is the same as unset.
struct LocaleEnvironment {
  std::string language;    // LANGUAGE
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
};

// The variables of this process.
LocaleEnvironment ProcessLocaleEnvironment();

InterfaceLanguage ChooseInterfaceLanguage(const LocaleEnvironment& environment);

// "ja" or "en", as translation files are named.
std::string_view LanguageCode(InterfaceLanguage language);

}  // namespace tonbo
