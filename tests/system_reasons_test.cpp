// The reasons the windows give for a failed read or write are Japanese,
// for the system's failures and the project's own alike.
#include "core/system_reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/text_encoding.h"

namespace tonbo {
namespace {

TEST(SystemReasons, TheFailuresOfASaveAreSaidInJapanese) {
  struct Case {
    IoResult result;
    const char* reason;
  };
  IoResult link = IoResult::Failure("refusing to follow", EACCES, IoProblem::UnsafeLink);
  link.owner = "nobody";
  const Case cases[] = {
      {IoResult::Failure("No space left on device", ENOSPC), "ディスクの空き容量が足りません"},
      {IoResult::Failure("Permission denied", EACCES), "アクセスが拒否されました（権限がありません）"},
      {IoResult::Failure("Read-only file system", EROFS), "読み取り専用のファイルシステムです"},
      {IoResult::Failure("No such file or directory", ENOENT), "ファイルまたはフォルダが見つかりません"},
      {IoResult::Failure("Invalid argument", EINVAL), "このファイルシステムでは使えない名前か、できない操作です"},
      {IoResult::Failure("the file is write-protected", EACCES, IoProblem::WriteProtected),
       "書き込み禁止のファイルです"},
      {IoResult::Failure("file is empty", 0, IoProblem::Empty), "ファイルが空です"},
      {IoResult::Failure("not a regular file", 0, IoProblem::NotRegularFile),
       "通常のファイルではありません（FIFO やデバイス）"},
      {link, "共有フォルダにある他のユーザー（nobody）のシンボリックリンクなので、たどりません"},
  };
  for (const Case& c : cases) EXPECT_EQ(JapaneseReason(c.result), c.reason) << c.result.error;
}

TEST(SystemReasons, AValueOutsideTheTableKeepsTheSystemsText) {
  EXPECT_EQ(JapaneseSystemReason(EDOM), std::strerror(EDOM));
  // Every text of the table is whole UTF-8 and not the system's English.
  for (int err = 1; err < 134; ++err) {
    const std::string reason = JapaneseSystemReason(err);
    EXPECT_TRUE(IsValidUtf8(reason)) << err;
  }
  EXPECT_NE(JapaneseSystemReason(ENOSPC), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace tonbo
