/*
 * Checks the two forms that a list of notes is turned into: a byte block, read back by its own
 * parser, and MML text, read back by the converter. The text goes through a temporary file into an
 * editor part, whose tempo and entries are then compared with what went in.
 */
#include "editor/note_clipboard.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/converter.h"
#include "core/format_table.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

TEST(NoteClipboard, BlockLayoutRoundTrips) {
  const std::vector<NotePair> notes{{72, 5}, {0, 7}, {1, 13}, {127, 1}};
  const auto block = BuildNoteBlock(notes);
  // The block opens with the count as two bytes, low byte first, then holds pitch and length code
  // for each note.
  EXPECT_EQ(block, (std::vector<uint8_t>{4, 0, 72, 5, 0, 7, 1, 13, 127, 1}));
  EXPECT_EQ(ParseNoteBlock(block), notes);

  const std::vector<NotePair> many(300, NotePair{60, 8});
  const auto big = BuildNoteBlock(many);
  // 300 does not fit one byte: 300 = 1 * 256 + 44, so the block starts 44, 1.
  EXPECT_EQ(big[0], 300 & 0xFF);
  EXPECT_EQ(big[1], 300 >> 8);
  EXPECT_EQ(ParseNoteBlock(big).size(), 300u);
}

TEST(NoteClipboard, MmlTextReadsBackAsTheSameNotes) {
  const std::vector<NotePair> notes{{72, 5}, {74, 7}, {0, 5}, {76, 3}, {1, 5}, {79, 1}};
  const std::string mml = NotesAsMmlText(notes, 150);
  ASSERT_FALSE(mml.empty());
  test_support::TempDir dir;
  const std::string path = dir.WriteText("clip.mml", mml);
  auto part = std::make_unique<EditorPart>();
  Converter converter(Program::Editor);
  converter.AttachEditorPart(part.get());
  ASSERT_TRUE(converter.ConvertMelody(path, std::nullopt, 4, kTargetEditorPart));
  EXPECT_EQ(part->EditorTempo, 150);
  // The tie after the half note joins it: half + quarter come back as one
  // dotted half.
  const std::vector<std::pair<int, int>> expected{{5, 72}, {7, 74}, {5, 0}, {2, 76}, {1, 79}};
  // Length comes first here, the reverse of NotePair.
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < part->PartNoteCount[0]; ++i)
    got.emplace_back(part->EditorLengths[0][i], part->EditorPitches[0][i]);
  EXPECT_EQ(got, expected) << mml;
}

}  // namespace
}  // namespace tonbo
