#pragma once
// The file properties summary (Ctrl+P): the title and author the last
// opened file carried, its transfer-prohibited mark, and for the selection
// or the whole part the key range and the total length in note values.
// Built in Shift-JIS with "\r\n" line breaks.

#include <string>

#include "core/conversion_state.h"

namespace tonbo::pikola {

class ScoreEditor;

std::string FilePropertiesText(const ConversionState& state, const ScoreEditor& score);

}  // namespace tonbo::pikola
