/*
 * Checks the text that FilePropertiesText builds from a song's ConversionState and ScoreEditor:
 * title, author, transfer mark, pitch range and summed note lengths. A table of cases loads notes,
 * cursor and selection straight into a fresh editor, and a separate test covers a title cut in the
 * middle of a character. Expected texts are written in UTF-8 and converted, since the comparison
 * is made on Shift-JIS bytes.
 */
#include "editor/file_properties.h"

#include <gtest/gtest.h>

#include "core/text_encoding.h"
#include "editor/score_editor.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// Pitches 0 and 1 stand for rests and ties: they add to the length but not to the pitch range.
// Code 11, a quarter triplet, lasts 10 2/3 sixty-fourths, so a single one is expected as two
// sixteenths plus two sixty-fourths, with the fraction dropped.
struct Note {
  int pitch, code;
};

// A negative selection reaches back from the cursor: cursor 3 with -2 covers notes 1 and 2, the
// same as cursor 1 with 2.
struct Case {
  const char* name;
  std::vector<Note> notes;
  int cursor = 0, selection = 0;
  std::string title, author;  // Shift-JIS
  bool prohibited = false;
  const char* expected;  // UTF-8
};

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }

TEST(FileProperties, Texts) {
  // With the 6-byte label in front this makes 46 bytes; the cut at 36 leaves 30 letters before the
  // dots.
  const std::string title40(40, 'T');
  const std::string author41(41, 'A');
  // clang-format off
  const Case cases[] = {
      {"empty part", {}, 0, 0, "", "", false, "\r\n[ｷｰ 0～0]"},
      {"whole, quarter and sixteenth", {{72, 1}, {74, 5}, {76, 8}}, 0, 0, "", "", false,
       "\r\n[ｷｰ 72(1-ド)～76(1-ミ)][音長 全音符×1 +4音符×1 +16音符×1]"},
      {"a selection of a quarter and a sixteenth", {{72, 1}, {73, 5}, {78, 8}}, 1, 2, "", "", false,
       "選択部分\r\n[ｷｰ 73(1-ド#)～78(1-ﾌｧ#)][音長 4音符×1 +16音符×1]"},
      {"a backward selection", {{72, 1}, {73, 5}, {78, 8}}, 3, -2, "", "", false,
       "選択部分\r\n[ｷｰ 73(1-ド#)～78(1-ﾌｧ#)][音長 4音符×1 +16音符×1]"},
      {"rests and ties only", {{0, 5}, {1, 7}}, 0, 0, "", "", false, "\r\n[ｷｰ 0～0][音長 4音符×1 +16音符×2]"},
      {"outside 60..119", {{59, 3}, {120, 3}}, 0, 0, "", "", false, "\r\n[ｷｰ 59～120][音長 全音符×1]"},
      {"exactly a whole note", {{119, 3}, {60, 3}}, 0, 0, "", "", false,
       "\r\n[ｷｰ 60(0-ド)～119(4-シ)][音長 全音符×1]"},
      {"three quarter triplets", {{80, 11}, {81, 11}, {82, 11}}, 0, 0, "", "", false,
       "\r\n[ｷｰ 80(1-ソ#)～82(1-ラ#)][音長 4音符×2]"},
      {"one quarter triplet", {{83, 11}}, 0, 0, "", "", false, "\r\n[ｷｰ 83(1-シ)～83(1-シ)][音長 16音符×2 +64音符×2]"},
      {"codes outside 1..13 add nothing", {{84, 0}, {84, 14}}, 0, 0, "", "", false,
       "\r\n[ｷｰ 84(2-ド)～84(2-ド)]"},
      {"title, author and transfer mark", {}, 0, 0, Sjis("春の歌"), Sjis("山田"), true,
       "曲名「春の歌」\r\n著作：山田\r\n[転送禁止]\r\n\r\n[ｷｰ 0～0]"},
      {"a long title", {}, 0, 0, title40, "", false,
       "曲名「TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT･･･」\r\n\r\n[ｷｰ 0～0]"},
      {"a long author", {}, 0, 0, "", author41, false,
       "著作：AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA･･･\r\n\r\n[ｷｰ 0～0]"},
      {"a title of exactly 42 bytes stays", {}, 0, 0, std::string(32, 'x'), "", false,
       "曲名「xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx」\r\n\r\n[ｷｰ 0～0]"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ScoreEditor score;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
      score.part().EditorPitches[0][i] = uint16_t(c.notes[i].pitch);
      score.part().EditorLengths[0][i] = uint16_t(c.notes[i].code);
    }
    // The notes bypass the editor's own commands, so the count has to be set by hand to match
    // them.
    score.part().PartNoteCount[0] = int(c.notes.size());
    score.CursorIndex = c.cursor;
    score.SelectionLength = c.selection;
    ConversionState state;
    state.Title.Assign(c.title);
    state.Author.Assign(c.author);
    state.TransferProhibited = c.prohibited;
    EXPECT_EQ(FilePropertiesText(state, score), Sjis(c.expected)) << c.name;
  }
}

TEST(FileProperties, ATitleIsCutByBytesEvenInsideACharacter) {
  // 曲名「 (6 bytes), "x" and 20 two-byte characters: the first 36 bytes end
  // with the first byte of the fifteenth character.
  const std::string a = Sjis("あ");
  std::string title = "x";
  for (int i = 0; i < 20; ++i) title += a;
  ConversionState state;
  state.Title.Assign(title);
  ScoreEditor score;
  std::string expected = Sjis("曲名「") + "x";
  for (int i = 0; i < 14; ++i) expected += a;
  // The lone lead byte is appended after conversion, because half a character cannot be written in
  // a UTF-8 literal.
  expected += a.substr(0, 1) + Sjis("･･･」\r\n\r\n[ｷｰ 0～0]");
  EXPECT_EQ(FilePropertiesText(state, score), expected);
}

}  // namespace
}  // namespace tonbo
