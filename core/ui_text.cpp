/*
 * Passes texts through one translator pointer shared by the whole program, and fills numbered
 * markers in a finished text.
 */
#include "core/ui_text.h"

#include <vector>

namespace tonbo {
namespace {

UiTranslator installed = nullptr;

}  // namespace

void SetUiTranslator(UiTranslator translator) { installed = translator; }

std::string UiText(const char* context, const char* text) { return installed ? installed(context, text) : text; }

std::string Filled(std::string_view text, std::initializer_list<std::string_view> arguments) {
  const std::vector<std::string_view> args(arguments);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Just one digit is read: "%10" is marker %1 followed by "0".
    const bool marker = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t n = marker ? std::size_t(text[i + 1] - '1') : 0;
    if (marker && n < args.size()) {
      // Inserted text is not scanned again, so a "%1" inside an argument stays.
      out += args[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tonbo
