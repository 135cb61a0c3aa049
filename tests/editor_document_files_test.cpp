/*
 * Opens files through OpenIntoEditor and checks what that leaves in the converter, the score and
 * the editor state. Editor holds these three together, so a second Open in a test meets what the
 * first one left. A melody has to fill the score; a path that gives none has to end in an empty
 * part at tempo 120, with an error only for a folder. The files are written to a temporary folder
 * made for each test.
 */
#include "editor/document_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/text_encoding.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using test_support::TempDir;

std::string Demo() { return test_support::ReadText(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"); }

struct Editor {
  Converter converter{Program::Editor};
  ScoreEditor score;
  EditorState state;
  OpenResult Open(const std::string& path) { return OpenIntoEditor(converter, score, state, path); }
};

TEST(OpenIntoEditor, AMelodyFillsThePartAndNamesTheDocument) {
  TempDir dir;
  const std::string path = dir.WriteText("demo.mml", Demo());
  Editor e;
  e.score.CursorIndex = 0;
  // Called once beforehand, so that the 0 expected after Open is a change that Open itself
  // reported.
  e.score.TakeFirstChanged();
  const OpenResult r = e.Open(path);
  EXPECT_EQ(e.score.TakeFirstChanged(), 0);  // the whole score is drawn again
  EXPECT_EQ(r.title, "PIKOLA[demo.mml]");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(e.state.DocumentPath, path);
  EXPECT_GT(e.score.count(), 20);
  EXPECT_EQ(e.score.part().EditorTempo, 132);
  EXPECT_EQ(e.score.pitch(0), 88);  // O6 e, an octave up into the keyboard's range
  EXPECT_EQ(e.score.lengthCode(0), 5);
  EXPECT_EQ(e.score.CursorIndex, 0);
}

TEST(OpenIntoEditor, FilesThatGiveNoMelodyOpenAsAnEmptyPartSilently) {
  TempDir dir;
  std::filesystem::create_directory(dir / "a folder.mml");
  // Title and path do not go together: notes.txt and list.m3u become the document's path under the
  // plain title, a missing .mml gets both, and a folder gets neither.
  struct Case {
    std::string name;
    std::string path;
    std::string title;
    bool error;
    std::string document;  // DocumentPath afterwards
  } cases[] = {
      {"missing", dir / "gone.mml", "PIKOLA[gone.mml]", false, dir / "gone.mml"},
      {"empty", dir.WriteText("empty.mld", ""), "PIKOLA[empty.mld]", false, dir / "empty.mld"},
      {"no melody in it", dir.WriteText("junk.mid", "not a midi file"), "PIKOLA[junk.mid]", false, dir / "junk.mid"},
      {"unknown extension", dir.WriteText("notes.txt", Demo()), "PIKOLA", false, dir / "notes.txt"},
      {"play list", dir.WriteText("list.m3u", "a.mml\n"), "PIKOLA", false, dir / "list.m3u"},
      {"a folder", dir / "a folder.mml", "PIKOLA", true, ""},
  };
  for (const Case& c : cases) {
    Editor e;
    // A melody is opened first, and cursor and selection are moved off zero, so that the zeros
    // checked below show that the second Open cleared them.
    ASSERT_EQ(e.Open(dir.WriteText("demo.mml", Demo())).error, "");
    ASSERT_GT(e.score.count(), 0);
    e.score.CursorIndex = 5;
    e.score.SelectionLength = 2;
    const OpenResult r = e.Open(c.path);
    EXPECT_EQ(r.title, c.title) << c.name;
    EXPECT_EQ(!r.error.empty(), c.error) << c.name << ": " << r.error;
    EXPECT_EQ(e.state.DocumentPath, c.document) << c.name;
    EXPECT_EQ(e.score.count(), 0) << c.name;
    EXPECT_EQ(e.score.part().EditorTempo, 120) << c.name;
    EXPECT_EQ(e.score.CursorIndex, 0) << c.name;
    EXPECT_EQ(e.score.SelectionLength, 0) << c.name;
    EXPECT_EQ(e.converter.state.Title.view(), "") << c.name;
  }
}

TEST(OpenIntoEditor, TheErrorNamesTheFileAndTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "x.mld");
  Editor e;
  const std::string error = e.Open(dir / "x.mld").error;
  // Only the path and the word for folder are looked for, so the rest of the message may change.
  EXPECT_NE(error.find(dir / "x.mld"), std::string::npos) << error;
  EXPECT_NE(error.find("フォルダ"), std::string::npos) << error;
}

}  // namespace
}  // namespace tonbo
