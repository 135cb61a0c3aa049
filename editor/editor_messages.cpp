/*
 * Composes the UTF-8 texts of the editor's boxes from translated templates whose %1 and %2 are
 * filled with names, counts and reasons. LeftOutLines turns the record of what opening dropped
 * into lines, and Lines bullets them for the notice after opening and for both questions before a
 * file is replaced. The functions keep no state and open no box: the caller shows the returned
 * text.
 */
#include "editor/editor_messages.h"

#include <cstdlib>

#include "core/editor_part.h"
#include "core/path_parts.h"
#include "core/system_reasons.h"
#include "core/text_encoding.h"
#include "editor/score_editor.h"

namespace tonbo::pikola::messages {
namespace {

std::string Shown(const std::string& path) { return DisplayFileName(path); }

// Each line carries its newline in front, so after a lead-in that ends in "\n" the list stands
// below one blank line. It ends without a newline, and callers add what separates it from the text
// that follows. Nothing left out gives an empty string.
std::string Lines(const LeftOut& leftOut) {
  std::string text;
  for (const std::string& line : LeftOutLines(leftOut)) text += "\n" + UiText("Messages", "・") + line;
  return text;
}

}  // namespace

std::vector<std::string> LeftOutLines(const LeftOut& l) {
  using std::to_string;
  std::vector<std::string> lines;
  if (l.tracks == 1)
    lines.push_back(Filled(UiText("Messages", "2 トラック目（音符 %1 個）"), {to_string(l.trackNotes)}));
  // Counted from the second track on: 3 tracks with 40 notes read as 3 tracks starting at track 2,
  // 40 notes together.
  if (l.tracks > 1)
    lines.push_back(Filled(UiText("Messages", "2 トラック目からの %1 トラック（音符 %2 個）"),
                           {to_string(l.tracks), to_string(l.trackNotes)}));
  if (l.mergedTracks)
    lines.push_back(Filled(UiText("Messages", "%1 トラックの分かれと重なる音（擬似和音化で 1 本にまとめました）"),
                           {to_string(l.mergedTracks)}));
  if (l.notesPastLimit)
    lines.push_back(
        Filled(UiText("Messages", "%1 個より後の音符 %2 個"), {to_string(kPartCapacity), to_string(l.notesPastLimit)}));
  // The sign picks the wording and the number is shown without it: -2 reads as put in 2 octaves
  // lower.
  if (l.octaveShift)
    lines.push_back(Filled(l.octaveShift > 0 ? UiText("Messages", "元の音の高さ（%1 オクターブ上げて入れました）")
                                             : UiText("Messages", "元の音の高さ（%1 オクターブ下げて入れました）"),
                           {to_string(std::abs(l.octaveShift))}));
  if (l.pitchesMoved)
    lines.push_back(
        Filled(UiText("Messages", "音域 2～127 の外の音 %1 個（端の高さにしました）"), {to_string(l.pitchesMoved)}));
  if (l.instruments && l.volumes)
    lines.push_back(UiText("Messages", "音色と音量の指定"));
  else if (l.instruments)
    lines.push_back(UiText("Messages", "音色の指定"));
  else if (l.volumes)
    lines.push_back(UiText("Messages", "音量の指定"));
  if (l.chords) lines.push_back(UiText("Messages", "和音（一番高い音だけを入れました）"));
  if (l.tempoChanges) lines.push_back(UiText("Messages", "途中のテンポの変化"));
  if (l.comments) lines.push_back(UiText("Messages", "コメント"));
  return lines;
}

std::string OpenNotice(const std::string& path, const LeftOut& leftOut, bool mmlDocument) {
  std::string text = Filled(UiText("Messages", "「%1」の次の内容は、楽譜に入っていません。\n"),
                            {Shown(FileNameOf(path))}) +
                     Lines(leftOut);
  if (mmlDocument)
    text += UiText("Messages", "\n\n「MMLで上書き保存」でこのファイルに保存すると、これらはファイルからなくなります。");
  return text;
}

std::string SaveOverQuestion(const std::string& path, const LeftOut& leftOut) {
  return Filled(
             UiText("Messages", "「%1」に上書き保存すると、楽譜に入っていない次の内容がファイルからなくなります。\n"),
             {Shown(path)}) +
         Lines(leftOut) + UiText("Messages", "\n\n上書き保存しますか?");
}

std::string ReplaceQuestion(const std::string& path, bool writeProtected, const LeftOut* documentLeftOut) {
  std::string text = Filled(UiText("Messages", "「%1」はすでにあります。\n\n"), {Shown(path)});
  // Returns before the list and the question, since nothing will be replaced; CheckOutput hands
  // AskReplace the same fact as its second argument.
  if (writeProtected)
    return text + UiText("Messages", "書き込み禁止のファイルなので、置き換えられません。別の名前を選んでください。");
  // CheckOutput passes null unless the target is the document's own file, the only one whose
  // losses are known.
  if (documentLeftOut && documentLeftOut->Any())
    text += UiText("Messages", "置き換えると、楽譜に入っていない次の内容がなくなります。\n") + Lines(*documentLeftOut) +
            "\n\n";
  return text + UiText("Messages", "置き換えますか?");
}

std::string WriteFailure(const std::string& path, const IoResult& result, bool oldFileKept) {
  // The path in the result wins over the one asked for, as it can name a link's target.
  std::string text = Filled(UiText("Messages", "ファイルを書き込めませんでした。\n\n%1\n\n理由: %2"),
                            {Shown(result.path.empty() ? path : result.path), ReasonText(result)});
  if (oldFileKept) text += UiText("Messages", "\n\n元のファイルはそのまま残っています。");
  return text;
}

std::string ReadFailure(const std::string& path, const IoResult& result) {
  return Filled(UiText("Messages", "ファイルを読み込めませんでした。\n\n%1\n\n理由: %2"),
                {Shown(path), ReasonText(result)});
}

namespace {

std::string PartFull() {
  return Filled(
      UiText(
          "Messages",
          "楽譜がいっぱいです。\n\n一つの楽譜には %1 個までしか音符を入れられないので、これより後の音符は入りません。"),
      {std::to_string(kPartCapacity)});
}

std::string TranspositionEdge(bool highest) {
  return (highest ? UiText("Messages", "一番高い音（127）より上に移調する音符は、127 にそろえました。")
                  : UiText("Messages", "一番低い音（2）より下に移調する音符は、2 にそろえました。")) +
         UiText("Messages", "\n\n元に戻す（Ctrl+Z）で移調の前に戻せます。");
}

}  // namespace

// The three flags are independent: a full part and a stop at the lowest pitch give two paragraphs
// with a blank line between them.
std::string EditLimitsNotice(const EditLimits& limits) {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "\n\n") + part; };
  if (limits.sayFull) add(PartFull());
  if (limits.sayHighest) add(TranspositionEdge(true));
  if (limits.sayLowest) add(TranspositionEdge(false));
  return text;
}

std::string NoSound() {
  return UiText("Messages",
                "音を出すデバイスが使えないため、音は鳴りません。\n\n入力や編集、保存はいつもどおりできます。");
}

}  // namespace tonbo::pikola::messages
