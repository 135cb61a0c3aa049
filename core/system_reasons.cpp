#include "core/system_reasons.h"

#include <cerrno>
#include <cstring>

namespace tonbo {
namespace {

struct Reason {
  int err;
  const char* text;
};

// The errno values that reading and saving meet on a desktop.
constexpr Reason kReasons[] = {
    {ENOENT, "ファイルまたはフォルダが見つかりません"},
    {EACCES, "アクセスが拒否されました（権限がありません）"},
    {EPERM, "この操作は許可されていません"},
    {ENOSPC, "ディスクの空き容量が足りません"},
    {EDQUOT, "ディスクの使用量の上限を超えました"},
    {EROFS, "読み取り専用のファイルシステムです"},
    {EISDIR, "フォルダです"},
    {ENOTDIR, "パスの途中にフォルダでないものがあります"},
    {ENAMETOOLONG, "ファイル名またはパスが長すぎます"},
    {ELOOP, "シンボリックリンクが多すぎるか、循環しています"},
    {EIO, "入出力エラーが起きました"},
    {EFBIG, "ファイルが大きすぎます"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システム全体で開いているファイルが多すぎます"},
    {EBUSY, "ファイルまたはデバイスが使用中です"},
    {ETXTBSY, "ファイルが使用中です"},
    {EEXIST, "同じ名前のファイルがすでにあります"},
    {ENOMEM, "メモリが足りません"},
    {EXDEV, "別のファイルシステムをまたいで置き換えることはできません"},
    {ENXIO, "デバイスがありません"},
    {ENODEV, "デバイスがありません"},
    {ESTALE, "ネットワーク上のファイルが無効になりました"},
    {ETIMEDOUT, "時間切れになりました"},
    {EAGAIN, "いまは使えません。もう一度試してください"},
    {EINTR, "中断されました"},
    // A name the file system does not take (":" or "?" on a memory card's FAT).
    {EINVAL, "このファイルシステムでは使えない名前か、できない操作です"},
    {EOPNOTSUPP, "このファイルシステムではできない操作です"},
    {EMLINK, "リンクの数が多すぎます"},
};

}  // namespace

std::string JapaneseSystemReason(int err) {
  for (const Reason& r : kReasons)
    if (r.err == err) return r.text;
  return std::strerror(err);
}

std::string JapaneseReason(const IoResult& result) {
  switch (result.problem) {
    case IoProblem::None:
      return "";
    case IoProblem::Empty:
      return "ファイルが空です";
    case IoProblem::TooLarge:
      return "メロディのファイルとしては大きすぎます";
    case IoProblem::IsFolder:
      return "フォルダです";
    case IoProblem::NotRegularFile:
      return "通常のファイルではありません（FIFO やデバイス）";
    case IoProblem::WriteProtected:
      return "書き込み禁止のファイルです";
    case IoProblem::UnsafeLink:
      return "共有フォルダにある他のユーザー（" + result.owner + "）のシンボリックリンクなので、たどりません";
    case IoProblem::System:
      break;
  }
  if (result.code != 0) return JapaneseSystemReason(result.code);
  return result.error;
}

}  // namespace tonbo
