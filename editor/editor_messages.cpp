#include "editor/editor_messages.h"

#include <cstdlib>

#include "core/editor_part.h"
#include "core/system_reasons.h"
#include "core/text_encoding.h"

namespace tonbo::messages {
namespace {

std::string Shown(const std::string& path) { return DisplayFileName(path); }

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string Lines(const LeftOut& leftOut) {
  std::string text;
  for (const std::string& line : LeftOutLines(leftOut)) text += "\n・" + line;
  return text;
}

}  // namespace

std::vector<std::string> LeftOutLines(const LeftOut& l) {
  using std::to_string;
  std::vector<std::string> lines;
  if (l.tracks == 1) lines.push_back("2 トラック目（音符 " + to_string(l.trackNotes) + " 個）");
  if (l.tracks > 1)
    lines.push_back("2 トラック目からの " + to_string(l.tracks) + " トラック（音符 " + to_string(l.trackNotes) + " 個）");
  if (l.mergedTracks)
    lines.push_back(to_string(l.mergedTracks) + " トラックの分かれと重なる音（擬似和音化で 1 本にまとめました）");
  if (l.notesPastLimit)
    lines.push_back(to_string(kPartCapacity) + " 個より後の音符 " + to_string(l.notesPastLimit) + " 個");
  if (l.octaveShift)
    lines.push_back("元の音の高さ（" + to_string(std::abs(l.octaveShift)) + " オクターブ" +
                    (l.octaveShift > 0 ? "上げ" : "下げ") + "て入れました）");
  if (l.pitchesMoved)
    lines.push_back("音域 2～127 の外の音 " + to_string(l.pitchesMoved) + " 個（端の高さにしました）");
  if (l.instruments && l.volumes)
    lines.push_back("音色と音量の指定");
  else if (l.instruments)
    lines.push_back("音色の指定");
  else if (l.volumes)
    lines.push_back("音量の指定");
  if (l.chords) lines.push_back("和音（一番高い音だけを入れました）");
  if (l.tempoChanges) lines.push_back("途中のテンポの変化");
  if (l.comments) lines.push_back("コメント");
  return lines;
}

std::string OpenNotice(const std::string& path, const LeftOut& leftOut, bool mmlDocument) {
  std::string text = "「" + Shown(NameOf(path)) + "」の次の内容は、楽譜に入っていません。\n" + Lines(leftOut);
  if (mmlDocument) text += "\n\n「MMLで上書き保存」でこのファイルに保存すると、これらはファイルからなくなります。";
  return text;
}

std::string SaveOverQuestion(const std::string& path, const LeftOut& leftOut) {
  return "「" + Shown(path) + "」に上書き保存すると、楽譜に入っていない次の内容がファイルからなくなります。\n" +
         Lines(leftOut) + "\n\n上書き保存しますか?";
}

std::string ReplaceQuestion(const std::string& path, bool writeProtected, const LeftOut* documentLeftOut) {
  std::string text = "「" + Shown(path) + "」はすでにあります。\n\n";
  if (writeProtected) return text + "書き込み禁止のファイルなので、置き換えられません。別の名前を選んでください。";
  if (documentLeftOut && documentLeftOut->Any())
    text += "置き換えると、楽譜に入っていない次の内容がなくなります。\n" + Lines(*documentLeftOut) + "\n\n";
  return text + "置き換えますか?";
}

std::string WriteFailure(const std::string& path, const IoResult& result, bool oldFileKept) {
  std::string text = "ファイルを書き込めませんでした。\n\n" + Shown(result.path.empty() ? path : result.path) +
                     "\n\n理由: " + JapaneseReason(result);
  if (oldFileKept) text += "\n\n元のファイルはそのまま残っています。";
  return text;
}

std::string ReadFailure(const std::string& path, const IoResult& result) {
  return "ファイルを読み込めませんでした。\n\n" + Shown(path) + "\n\n理由: " + JapaneseReason(result);
}

std::string PartFull() {
  return "楽譜がいっぱいです。\n\n一つの楽譜には " + std::to_string(kPartCapacity) +
         " 個までしか音符を入れられないので、これより後の音符は入りません。";
}

std::string TranspositionEdge(bool highest) {
  return std::string(highest ? "一番高い音（127）より上に移調する音符は、127 にそろえました。"
                             : "一番低い音（2）より下に移調する音符は、2 にそろえました。") +
         "\n\n元に戻す（Ctrl+Z）で移調の前に戻せます。";
}

std::string NoSound() {
  return "音を出すデバイスが使えないため、音は鳴りません。\n\n入力や編集、保存はいつもどおりできます。";
}

}  // namespace tonbo::messages
