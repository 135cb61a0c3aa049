#pragma once
// Why a file could not be read or written, in the words of the programs'
// windows: one table of the system's reasons in Japanese, shared by the
// editor and the player, so that a message box never mixes an English
// system text into a Japanese sentence. tonbo keeps the English texts of
// IoResult::error.

#include <string>

#include "core/file_io.h"

namespace tonbo {

// The reason for an errno value, in Japanese (UTF-8); the system's own
// text for a value the table does not hold.
std::string JapaneseSystemReason(int err);

// The reason for a failed read or write, in Japanese (UTF-8): the failures
// of the project's own kinds (an empty file, a FIFO, a write-protected file,
// an unsafe link, ...) and the system's.
std::string JapaneseReason(const IoResult& result);

}  // namespace tonbo
