/*
 * Builds the summary as one string: the title, author and transfer mark where present, then the
 * key range and total length gathered in one pass over the selected entries or the whole part.
 * Labels are converted to Shift-JIS before they are joined, so that the result has a single
 * encoding.
 */
#include "editor/file_properties.h"

#include "core/editor_part.h"
#include "core/text_encoding.h"
#include "core/ui_text.h"
#include "editor/note_names.h"
#include "editor/score_editor.h"

namespace tonbo::pikola {
namespace {

// A text of the box in the windows' language, in Shift-JIS as the box's
// other texts (the melody's title) are.
std::string Sjis(const char* utf8) { return Utf8ToCp932(UiText("FileProperties", utf8)); }

// A line that is longer than `limit` bytes keeps its first 36 bytes (the cut
// counts bytes, not characters) and ends with `tail`.
std::string CutLine(std::string line, std::size_t limit, const std::string& tail) {
  // The limit covers the whole line with its label and line break, and the cut drops that break,
  // so `tail` has to bring its own.
  if (line.size() > limit) line = line.substr(0, 36) + tail;
  return line;
}

std::string KeyName(int pitch) {
  std::string text = std::to_string(pitch);
  if (const int digit = OctaveDigit(pitch); digit >= 0)
    text += "(" + std::to_string(digit) + "-" + NoteNameCp932(pitch) + ")";
  return text;
}

std::string LengthText(long total) {
  std::string text = Sjis(UI_TEXT_NOOP("FileProperties", "[音長 "));
  bool written = false;
  if (total / 960 >= 1) {
    text += Sjis(UI_TEXT_NOOP("FileProperties", "全音符×")) + std::to_string(total / 960);
    written = true;
  }
  // Each step counts what the larger note values left over: quarters of 240 ticks, sixteenths of
  // 60, sixty-fourths of 15. A total of 1335 gives one whole note, then 375 / 240 = 1, 135 / 60 =
  // 2 and 15 / 15 = 1; a remainder under 15 ticks is not shown.
  for (const long b : {1L, 4L, 16L}) {
    const long q = (total % (960 / b)) / (240 / b);
    if (q < 1) continue;
    if (written) text += " +";
    text += std::to_string(4 * b) + Sjis(UI_TEXT_NOOP("FileProperties", "音符×")) + std::to_string(q);
    written = true;
  }
  return text + "]";
}

}  // namespace

std::string FilePropertiesText(const ConversionState& state, const ScoreEditor& score) {
  std::string text;
  if (!state.Title.empty())
    text += CutLine(Sjis(UI_TEXT_NOOP("FileProperties", "曲名「")) + std::string(state.Title.view()) +
                        Sjis(UI_TEXT_NOOP("FileProperties", "」")) + "\r\n",
                    42, Sjis(UI_TEXT_NOOP("FileProperties", "･･･」")) + "\r\n");
  if (!state.Author.empty())
    text += CutLine(Sjis(UI_TEXT_NOOP("FileProperties", "著作：")) + std::string(state.Author.view()) + "\r\n", 40,
                    Sjis(UI_TEXT_NOOP("FileProperties", "･･･")) + "\r\n");
  if (state.TransferProhibited) text += Sjis(UI_TEXT_NOOP("FileProperties", "[転送禁止]")) + "\r\n";

  const int first = score.HasSelection() ? score.SelectionStart() : 0;
  const int last = score.HasSelection() ? score.SelectionEnd() : score.count();
  if (first != 0 || last != score.count()) text += Sjis(UI_TEXT_NOOP("FileProperties", "選択部分"));

  int lo = 0, hi = 0;
  long total = 0;
  for (int i = first; i < last; ++i) {
    const int p = score.pitch(i);
    // Only pitches from 2 up count for the range, which lets 0 stand for no key found yet; without
    // any such pitch both ends stay 0.
    if (p >= 2) {
      if (lo == 0 || p < lo) lo = p;
      if (p > hi) hi = p;
    }
    const int code = score.lengthCode(i);
    // Entries with a lower pitch still add their length; a code outside 1..13 adds nothing.
    if (code >= 1 && code <= 13) total += kLengthCodeTicks[std::size_t(code)];
  }
  text += "\r\n" + Sjis(UI_TEXT_NOOP("FileProperties", "[ｷｰ ")) + KeyName(lo) +
          Sjis(UI_TEXT_NOOP("FileProperties", "～")) + KeyName(hi) + "]";
  if (total > 0) text += LengthText(total);
  return text;
}

}  // namespace tonbo::pikola
