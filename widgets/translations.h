#pragma once
// The windows' language: the translators each program installs at start.
// The programs' own texts are Japanese, the source texts of their
// translations, so under Japanese only Qt's own texts (its file dialogs,
// the buttons of its message boxes) need a translation, Qt's "qtbase_ja";
// under English the translation of what both programs share
// (":/i18n/tonbo_en.qm"), the program's own (":/i18n/<program>_en.qm") and
// Qt's "qtbase_en". The logic's texts (core/ui_text.h) go through the same
// translators. The choice is core/interface_language.h's.

#include <string_view>

#include "core/interface_language.h"

namespace tonbo {

// Installs the translators of `language` for `program` ("pikola",
// "rinka"), replacing those of an earlier call. After the application
// object is made.
void InstallInterfaceLanguage(InterfaceLanguage language, std::string_view program);
// The same for the language this process's environment chooses; returns it.
InterfaceLanguage InstallInterfaceLanguageFromEnvironment(std::string_view program);

// The language installed last; Japanese before any install.
InterfaceLanguage CurrentInterfaceLanguage();

// Qt's own texts in the current language, for windows made without the
// program's start (tests): installs them unless a language was installed.
void InstallQtTexts();

}  // namespace tonbo
