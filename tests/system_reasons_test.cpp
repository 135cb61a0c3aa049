// The reasons for a failed read or write, worded from its value: Japanese
// for the windows, English for tonbo and the logs, for the system's
// failures and the project's own alike.
#include "core/system_reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/text_encoding.h"

namespace tonbo {
namespace {

TEST(SystemReasons, EachKindIsWordedInJapaneseAndInEnglish) {
  struct Case {
    IoResult result;
    const char* japanese;
    const char* english;
  };
  auto system = [](int err) { return IoResult::Of(IoProblem::System, err, "/m/a.mld"); };
  IoResult link = IoResult::Of(IoProblem::UnsafeLink, EACCES, "/tmp/a.mld");
  link.owner = "nobody";
  // clang-format off
  const Case cases[] = {
      {system(ENOSPC), "ディスクの空き容量が足りません", "No space left on device"},
      {system(EACCES), "アクセスが拒否されました（権限がありません）", "Permission denied"},
      {system(EROFS), "読み取り専用のファイルシステムです", "Read-only file system"},
      {system(ENOENT), "ファイルまたはフォルダが見つかりません", "No such file or directory"},
      {system(EINVAL), "このファイルシステムでは使えない名前か、できない操作です", "Invalid argument"},
      {IoResult::Of(IoProblem::WriteProtected, EACCES, "/m/a.mld"), "書き込み禁止のファイルです",
       "the file is write-protected"},
      {IoResult::Of(IoProblem::Empty, 0, "/m/a.mld"), "ファイルが空です", "file is empty"},
      {IoResult::Of(IoProblem::TooLarge, EFBIG, "/m/a.mld"), "メロディのファイルとしては大きすぎます", "file too large"},
      {IoResult::Of(IoProblem::IsFolder, EISDIR, "/m/a.mld"), "フォルダです", "is a folder"},
      {IoResult::Of(IoProblem::NotRegularFile, 0, "/m/a.mld"), "通常のファイルではありません（FIFO やデバイス）",
       "not a regular file"},
      {link, "共有フォルダにある他のユーザー（nobody）のシンボリックリンクなので、たどりません",
       "refusing to follow the link /tmp/a.mld, which belongs to nobody in a shared folder"},
      // A failure that is none of a file's says itself, in English.
      {IoResult::Failure("no MIDI file is open"), "no MIDI file is open", "no MIDI file is open"},
      {IoResult{}, "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(ReasonText(c.result), c.japanese);
    EXPECT_EQ(EnglishReason(c.result), c.english);
  }
}

TEST(SystemReasons, AValueOutsideTheTableKeepsTheSystemsText) {
  EXPECT_EQ(SystemReasonText(EDOM), std::strerror(EDOM));
  // Every text of the table is whole UTF-8 and not the system's English.
  for (int err = 1; err < 134; ++err) {
    const std::string reason = SystemReasonText(err);
    EXPECT_TRUE(IsValidUtf8(reason)) << err;
  }
  EXPECT_NE(SystemReasonText(ENOSPC), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace tonbo
