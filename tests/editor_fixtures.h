#pragma once
// What the editor's tests share: a clipboard fake, a score filled with
// numbered notes, a long MML melody, and the key events of the main window.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/note_clipboard.h"
#include "editor/score_editor.h"

using namespace tonbo::pikola;

namespace tonbo::editor_test {

class FakeNoteClipboard : public NoteClipboard {
 public:
  void PutNotes(std::span<const uint8_t> b, const std::string& mml) override {
    block = std::vector<uint8_t>(b.begin(), b.end());
    mmlText = mml;
  }
  std::optional<std::vector<uint8_t>> GetNotes() override { return block; }

  std::optional<std::vector<uint8_t>> block;
  std::string mmlText;
};

// Notes 0..n-1 with pitch 60 + i mod 60 and length code 1 + i mod 13, so
// that every note can be told from its neighbours.
inline void FillScore(ScoreEditor& score, int n) {
  for (int i = 0; i < n; ++i) {
    score.part().EditorPitches[0][std::size_t(i)] = uint16_t(60 + i % 60);
    score.part().EditorLengths[0][std::size_t(i)] = uint16_t(1 + i % 13);
  }
  score.part().PartNoteCount[0] = n;
}

inline std::vector<int> Pitches(const ScoreEditor& score) {
  std::vector<int> p;
  for (int i = 0; i < score.count(); ++i) p.push_back(score.pitch(i));
  return p;
}

inline std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i < last; ++i) v.push_back(60 + i % 60);
  return v;
}

// The MML text of `n` sixteenth notes in the editor's range.
inline std::string ManyNotes(int n) {
  std::string text = "T120{L16 O7 ";
  for (int i = 0; i < n; ++i) text += "cdefgab"[i % 7];
  return text + "}";
}

inline std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tonbo::editor_test
