// How the editor words a failed read or write, from the failure's value:
// in Japanese, with the file meant and the reason for each kind.
#include "editor/editor_messages.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace tonbo::pikola;

namespace tonbo {
namespace {

TEST(EditorMessages, AFailedReadNamesTheFileAndTheReasonOfEachKind) {
  struct Case {
    // The errno tells the two System rows apart: EACCES gives the missing permission, EIO the
    // input/output error. NotRegularFile and Empty carry 0, so their reasons have to come from the
    // kind alone.
    IoResult result;
    const char* reason;
  } cases[] = {
      {IoResult::Of(IoProblem::System, EACCES, "/m/a.mld"), "アクセスが拒否されました（権限がありません）"},
      {IoResult::Of(IoProblem::System, EIO, "/m/a.mld"), "入出力エラーが起きました"},
      {IoResult::Of(IoProblem::IsFolder, EISDIR, "/m/a.mld"), "フォルダです"},
      {IoResult::Of(IoProblem::NotRegularFile, 0, "/m/a.mld"), "通常のファイルではありません（FIFO やデバイス）"},
      {IoResult::Of(IoProblem::TooLarge, EFBIG, "/m/a.mld"), "メロディのファイルとしては大きすぎます"},
      {IoResult::Of(IoProblem::Empty, 0, "/m/a.mld"), "ファイルが空です"},
  };
  for (const Case& c : cases) {
    // The whole text is compared, so a change to the heading, the blank lines or the label before
    // the reason breaks every row at once.
    EXPECT_EQ(messages::ReadFailure("/m/a.mld", c.result),
              std::string("ファイルを読み込めませんでした。\n\n/m/a.mld\n\n理由: ") + c.reason);
  }
}

TEST(EditorMessages, AFailedWriteNamesTheFileMeantAndWhetherTheOldOneIsKept) {
  IoResult link = IoResult::Of(IoProblem::UnsafeLink, EACCES, "/tmp/link.mld");
  // The owner is set before the table copies link, because the expected text names that user in
  // brackets.
  link.owner = "nobody";
  struct Case {
    IoResult result;
    // When true, the text ends with a sentence that the old file is still there; when false,
    // nothing follows the reason.
    bool kept;
    std::string text;
  } cases[] = {
      {IoResult::Of(IoProblem::System, ENOSPC, "/m/a.mld"), true,
       "ファイルを書き込めませんでした。\n\n/m/a.mld\n\n理由: ディスクの空き容量が足りません\n\n"
       "元のファイルはそのまま残っています。"},
      {IoResult::Of(IoProblem::System, ENOENT, "/m/a.mld"), false,
       "ファイルを書き込めませんでした。\n\n/m/a.mld\n\n理由: ファイルまたはフォルダが見つかりません"},
      // The file meant, not the name given: a link's target, a link refused.
      {IoResult::Of(IoProblem::WriteProtected, EACCES, "/m/target.mld"), true,
       "ファイルを書き込めませんでした。\n\n/m/target.mld\n\n理由: 書き込み禁止のファイルです\n\n"
       "元のファイルはそのまま残っています。"},
      {link, false,
       "ファイルを書き込めませんでした。\n\n/tmp/link.mld\n\n理由: "
       "共有フォルダにある他のユーザー（nobody）のシンボリックリンクなので、たどりません"},
      {IoResult::Of(IoProblem::IsFolder, EISDIR, "/m/a.mld"), true,
       "ファイルを書き込めませんでした。\n\n/m/a.mld\n\n理由: フォルダです\n\n元のファイルはそのまま残っています。"},
      {IoResult::Of(IoProblem::NotRegularFile, 0, "/m/a.mld"), false,
       "ファイルを書き込めませんでした。\n\n/m/a.mld\n\n理由: 通常のファイルではありません（FIFO やデバイス）"},
  };
  // Each call passes /m/a.mld, yet the rows for /m/target.mld and /tmp/link.mld expect the path
  // held in the result, which therefore wins over the argument.
  for (const Case& c : cases) EXPECT_EQ(messages::WriteFailure("/m/a.mld", c.result, c.kept), c.text);
}

}  // namespace
}  // namespace tonbo
