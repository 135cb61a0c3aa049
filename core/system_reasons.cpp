/*
 * Turns the outcome of a file operation into words, along two separate paths. For the windows,
 * ReasonText words the project's own problem kinds through UiText and passes an errno on to
 * SystemReasonText, which searches a fixed table and falls back to strerror. EnglishReason uses
 * neither the table nor the translator, and it looks at the ready-made error text first, where
 * ReasonText looks at it last.
 */
#include "core/system_reasons.h"

#include <cerrno>
#include <cstring>

#include "core/ui_text.h"

namespace tonbo {
namespace {

// The text is both the Japanese wording and the key given to UiText, so it must stay the
// untranslated source; translation happens at each lookup, with the translator installed by then.
struct Reason {
  int err;
  const char* text;
};

// The errno values that reading and saving meet on a desktop.
constexpr Reason kReasons[] = {
    {ENOENT, UI_TEXT_NOOP("Reason", "ファイルまたはフォルダが見つかりません")},
    {EACCES, UI_TEXT_NOOP("Reason", "アクセスが拒否されました（権限がありません）")},
    {EPERM, UI_TEXT_NOOP("Reason", "この操作は許可されていません")},
    {ENOSPC, UI_TEXT_NOOP("Reason", "ディスクの空き容量が足りません")},
    {EDQUOT, UI_TEXT_NOOP("Reason", "ディスクの使用量の上限を超えました")},
    {EROFS, UI_TEXT_NOOP("Reason", "読み取り専用のファイルシステムです")},
    {EISDIR, UI_TEXT_NOOP("Reason", "フォルダです")},
    {ENOTDIR, UI_TEXT_NOOP("Reason", "パスの途中にフォルダでないものがあります")},
    {ENAMETOOLONG, UI_TEXT_NOOP("Reason", "ファイル名またはパスが長すぎます")},
    {ELOOP, UI_TEXT_NOOP("Reason", "シンボリックリンクが多すぎるか、循環しています")},
    {EIO, UI_TEXT_NOOP("Reason", "入出力エラーが起きました")},
    {EFBIG, UI_TEXT_NOOP("Reason", "ファイルが大きすぎます")},
    {EMFILE, UI_TEXT_NOOP("Reason", "開いているファイルが多すぎます")},
    {ENFILE, UI_TEXT_NOOP("Reason", "システム全体で開いているファイルが多すぎます")},
    {EBUSY, UI_TEXT_NOOP("Reason", "ファイルまたはデバイスが使用中です")},
    {ETXTBSY, UI_TEXT_NOOP("Reason", "ファイルが使用中です")},
    {EEXIST, UI_TEXT_NOOP("Reason", "同じ名前のファイルがすでにあります")},
    {ENOMEM, UI_TEXT_NOOP("Reason", "メモリが足りません")},
    {EXDEV, UI_TEXT_NOOP("Reason", "別のファイルシステムをまたいで置き換えることはできません")},
    {ENXIO, UI_TEXT_NOOP("Reason", "デバイスがありません")},
    {ENODEV, UI_TEXT_NOOP("Reason", "デバイスがありません")},
    {ESTALE, UI_TEXT_NOOP("Reason", "ネットワーク上のファイルが無効になりました")},
    {ETIMEDOUT, UI_TEXT_NOOP("Reason", "時間切れになりました")},
    {EAGAIN, UI_TEXT_NOOP("Reason", "いまは使えません。もう一度試してください")},
    {EINTR, UI_TEXT_NOOP("Reason", "中断されました")},
    // A name the file system does not take (":" or "?" on a memory card's FAT).
    {EINVAL, UI_TEXT_NOOP("Reason", "このファイルシステムでは使えない名前か、できない操作です")},
    {EOPNOTSUPP, UI_TEXT_NOOP("Reason", "このファイルシステムではできない操作です")},
    {EMLINK, UI_TEXT_NOOP("Reason", "リンクの数が多すぎます")},
};

}  // namespace

std::string SystemReasonText(int err) {
  // The first match wins, so a second row for the same errno would never be reached.
  for (const Reason& r : kReasons)
    if (r.err == err) return UiText("Reason", r.text);
  // strerror may reuse its buffer on a later call; the returned string holds its own copy.
  return std::strerror(err);
}

std::string ReasonText(const IoResult& result) {
  switch (result.problem) {
    case IoProblem::None: return "";
    case IoProblem::Empty: return UiText("Reason", "ファイルが空です");
    case IoProblem::TooLarge: return UiText("Reason", "メロディのファイルとしては大きすぎます");
    case IoProblem::IsFolder: return UiText("Reason", "フォルダです");
    case IoProblem::NotRegularFile: return UiText("Reason", "通常のファイルではありません（FIFO やデバイス）");
    case IoProblem::WriteProtected: return UiText("Reason", "書き込み禁止のファイルです");
    case IoProblem::UnsafeLink:
      // The owner goes in after translation, so a translated sentence can place %1 elsewhere.
      return Filled(UiText("Reason", "共有フォルダにある他のユーザー（%1）のシンボリックリンクなので、たどりません"),
                    {result.owner});
    case IoProblem::System: break;
  }
  // Code 0 means there is no errno to word, so the error text is returned untranslated.
  if (result.code != 0) return SystemReasonText(result.code);
  return result.error;
}

std::string EnglishReason(const IoResult& result) {
  // This outranks the problem kind: with Empty and a filled error, the error is returned, while
  // ReasonText would word the empty file.
  if (!result.error.empty()) return result.error;
  switch (result.problem) {
    case IoProblem::None: return "";
    case IoProblem::Empty: return "file is empty";
    case IoProblem::TooLarge: return "file too large";
    case IoProblem::IsFolder: return "is a folder";
    case IoProblem::NotRegularFile: return "not a regular file";
    case IoProblem::WriteProtected: return "the file is write-protected";
    case IoProblem::UnsafeLink:
      return "refusing to follow the link " + result.path + ", which belongs to " + result.owner +
             " in a shared folder";
    case IoProblem::System: break;
  }
  // The test for 0 matters because strerror(0) describes success, not a failure.
  return result.code != 0 ? std::strerror(result.code) : "";
}

}  // namespace tonbo
