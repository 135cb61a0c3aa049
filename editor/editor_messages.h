#pragma once
// The texts of the editor's own notices and questions (UTF-8), each made
// here and nowhere else: what opening left out of the part, the questions
// before a save replaces a file, why a file could not be read or written,
// the limits of the part, a missing sound device. File names and paths in
// them are shown as DisplayFileName shows them. Each is worded in the
// windows' language (core/ui_text.h).

#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/ui_text.h"
#include "editor/left_out.h"

namespace tonbo::pikola {
struct EditLimits;
}  // namespace tonbo::pikola

namespace tonbo::pikola::messages {

// Captions and buttons, translated where they are shown (context "Messages").
inline constexpr const char* kOpenNoticeCaption = UI_TEXT_NOOP("Messages", "読み込みのお知らせ");
inline constexpr const char* kSaveOverCaption = UI_TEXT_NOOP("Messages", "上書き保存");
inline constexpr const char* kReplaceCaption = UI_TEXT_NOOP("Messages", "上書きの確認");
inline constexpr const char* kEditNoticeCaption = UI_TEXT_NOOP("Messages", "編集のお知らせ");
inline constexpr const char* kSoundNoticeCaption = UI_TEXT_NOOP("Messages", "音のお知らせ");
inline constexpr const char* kSaveButton = UI_TEXT_NOOP("Messages", "保存");
inline constexpr const char* kSaveAsButton = UI_TEXT_NOOP("Messages", "別名で保存");
inline constexpr const char* kCancelButton = UI_TEXT_NOOP("Messages", "キャンセル");
inline constexpr const char* kYesButton = UI_TEXT_NOOP("Messages", "はい");
inline constexpr const char* kNoButton = UI_TEXT_NOOP("Messages", "いいえ");
inline constexpr const char* kOkButton = UI_TEXT_NOOP("Messages", "OK");

// One line for each kind of thing the part left out.
std::vector<std::string> LeftOutLines(const LeftOut& leftOut);

// After opening `path`: what its part left out; for an MML document also
// that saving over it would lose them.
std::string OpenNotice(const std::string& path, const LeftOut& leftOut, bool mmlDocument);

// Before "MMLで上書き保存" writes over the file the part was read from.
std::string SaveOverQuestion(const std::string& path, const LeftOut& leftOut);

// Before a save replaces an existing file (a link's target): named, and
// what it would lose when it is the document's own file. A write-protected
// file is not replaced: the text says so instead of asking.
std::string ReplaceQuestion(const std::string& path, bool writeProtected, const LeftOut* documentLeftOut);

// A file that could not be written, named by `result.path` where set (the
// file meant: a link's target, or the link refused), with the reason for
// the failure's kind and errno, and whether the file that was there is
// still there.
std::string WriteFailure(const std::string& path, const IoResult& result, bool oldFileKept);

// A file that exists but could not be read, with the reason for the
// failure's kind and errno.
std::string ReadFailure(const std::string& path, const IoResult& result);

// What the last commands met of the part's limits: the part is full (a
// note was not entered), a transposition stopped notes at the highest
// (127) or lowest (2) pitch; "" when there is nothing to say.
std::string EditLimitsNotice(const EditLimits& limits);

// No sound device: the editor runs silent.
std::string NoSound();

}  // namespace tonbo::pikola::messages
