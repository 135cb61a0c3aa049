/*
 * Builds the summary as CP932 bytes from a conversion state and a score, changing neither. The
 * header lines come from the state; then one pass over the chosen notes gathers the lowest and
 * highest pitch and the summed ticks, which KeyName and LengthText turn into the bracketed parts.
 */
#include "editor/file_properties.h"

#include "core/editor_part.h"
#include "core/text_encoding.h"
#include "editor/note_names.h"
#include "editor/score_editor.h"

namespace tonbo {
namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }

// A line that is longer than `limit` bytes keeps its first 36 bytes (the cut
// counts bytes, not characters) and ends with `tail`.
std::string CutLine(std::string line, std::size_t limit, const std::string& tail) {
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
  std::string text = Sjis("[音長 ");
  bool written = false;
  if (total / 960 >= 1) {
    text += Sjis("全音符×") + std::to_string(total / 960);
    written = true;
  }
  // Each step splits what the larger values left over: quarters of 240 ticks, sixteenths of 60,
  // sixty-fourths of 15. A total of 1500 gives one whole note, then 540 / 240 = 2 quarters and 60
  // / 60 = 1 sixteenth. A remainder under 15 ticks is not shown.
  for (const long b : {1L, 4L, 16L}) {
    const long q = (total % (960 / b)) / (240 / b);
    if (q < 1) continue;
    if (written) text += " +";
    text += std::to_string(4 * b) + Sjis("音符×") + std::to_string(q);
    written = true;
  }
  return text + "]";
}

}  // namespace

std::string FilePropertiesText(const ConversionState& state, const ScoreEditor& score) {
  std::string text;
  if (!state.Title.empty())
    text += CutLine(Sjis("曲名「") + std::string(state.Title.view()) + Sjis("」\r\n"), 42, Sjis("･･･」\r\n"));
  if (!state.Author.empty())
    text += CutLine(Sjis("著作：") + std::string(state.Author.view()) + "\r\n", 40, Sjis("･･･\r\n"));
  if (state.TransferProhibited) text += Sjis("[転送禁止]\r\n");

  const int first = score.HasSelection() ? score.SelectionStart() : 0;
  const int last = score.HasSelection() ? score.SelectionEnd() : score.count();
  if (first != 0 || last != score.count()) text += Sjis("選択部分");

  int lo = 0, hi = 0;
  long total = 0;
  for (int i = first; i < last; ++i) {
    const int p = score.pitch(i);
    // Values below 2 stay out of the key range, but their lengths still count. A lo of 0 means no
    // pitch has been found yet.
    if (p >= 2) {
      if (lo == 0 || p < lo) lo = p;
      if (p > hi) hi = p;
    }
    const int code = score.lengthCode(i);
    if (code >= 1 && code <= 13) total += kLengthCodeTicks[std::size_t(code)];
  }
  text += Sjis("\r\n[ｷｰ ") + KeyName(lo) + Sjis("～") + KeyName(hi) + "]";
  if (total > 0) text += LengthText(total);
  return text;
}

}  // namespace tonbo
