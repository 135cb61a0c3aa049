#pragma once
// The windows' own texts, in the interface's language. Every text is
// written in Japanese, the source text of its translation; the program
// installs a translator (Qt's, widgets/translations.h) that gives the
// English one, and without it, as in the logic's own tests, the Japanese
// text is the text. So the logic, which knows no Qt, words its notices and
// titles through UiText, and a table of texts marks each with UI_TEXT_NOOP
// for the code that shows it to translate.
//
// lupdate reads UiText("context", "text") as a call of translate() and
// UI_TEXT_NOOP as QT_TRANSLATE_NOOP (widgets/CMakeLists.txt tells it so).

#include <initializer_list>
#include <string>
#include <string_view>

// A text of a table, translated where it is shown: the text itself.
#define UI_TEXT_NOOP(context, text) text

namespace tonbo {

using UiTranslator = std::string (*)(const char* context, const char* text);

// The translator of the program's interface; none gives the Japanese.
void SetUiTranslator(UiTranslator translator);

// `text` (UTF-8) in the interface's language.
std::string UiText(const char* context, const char* text);

// `text` with %1, %2, ... replaced by the arguments, as Qt's QString::arg
// does for a translated text whose words stand in another order.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace tonbo
