#pragma once
// Why a file could not be read or written, in the words of the programs'
// windows: one table of the system's reasons, shared by the editor and the
// player, in Japanese and translated with the windows' other texts
// (core/ui_text.h), so that a message box never mixes the system's English
// into a Japanese sentence; and the same reasons in English, for tonbo
// (whose sentences around them are cli/messages.h's) and for the logs.

#include <string>

#include "core/file_io.h"

namespace tonbo {

// The reason for an errno value, in the windows' language (UTF-8); the
// system's own text for a value the table does not hold.
std::string SystemReasonText(int err);

// The reason for a failed read or write, in the windows' language (UTF-8):
// the failures of the project's own kinds (an empty file, a FIFO, a
// write-protected file, an unsafe link, ...) and the system's.
std::string ReasonText(const IoResult& result);

// The same reason in English: the system's text for an errno ("No such
// file or directory"), a short phrase for each kind of the project's own
// ("file is empty"), and `error` for a failure that is none of a file's.
std::string EnglishReason(const IoResult& result);

}  // namespace tonbo
