#include "editor/document_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/text_encoding.h"
#include "editor/command_line_open.h"
#include "test_support.h"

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

std::vector<std::pair<int, int>> Pairs(const ScoreEditor& s) {
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < s.count(); ++i) v.emplace_back(s.lengthCode(i), s.pitch(i));
  return v;
}

TEST(OpenIntoEditor, AMelodyFillsThePartAndNamesTheDocument) {
  TempDir dir;
  const std::string path = dir.WriteText("demo.mml", Demo());
  Editor e;
  e.score.CursorIndex = 0;
  const OpenResult r = e.Open(path);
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
      {"a folder", dir / "a folder.mml", "PIKOLA[a folder.mml]", true, ""},
  };
  for (const Case& c : cases) {
    Editor e;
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
  EXPECT_NE(error.find(dir / "x.mld"), std::string::npos) << error;
  EXPECT_NE(error.find("フォルダ"), std::string::npos) << error;
}

TEST(SaveOverAsMml, WritesTheMmlDocumentWithoutAskingAndAsksForAnythingElse) {
  struct Case {
    std::string document;  // in the folder
    SaveOverResult::Outcome outcome;
    std::string written;  // "" for none
    std::string title;
  } cases[] = {
      {"a.mml", SaveOverResult::Saved, "a.mml", "PIKOLA[a.mml]"},
      {"a.mmlc", SaveOverResult::Saved, "a.mml", "PIKOLA[a.mml]"},
      {"B.MML", SaveOverResult::Saved, "B.MML", "PIKOLA[B.MML]"},
      {"c.MmLc", SaveOverResult::Saved, "c.MmL", "PIKOLA[c.MmL]"},
      {"song.mld", SaveOverResult::NeedsName, "", ""},
      {"", SaveOverResult::NeedsName, "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Editor e;
    e.Open(dir.WriteText("demo.mml", Demo()));
    const auto before = Pairs(e.score);
    e.state.DocumentPath = c.document.empty() ? "" : dir / c.document;
    const SaveOverResult r = SaveOverAsMml(e.converter, e.score, e.state);
    EXPECT_EQ(r.outcome, c.outcome) << c.document;
    if (c.written.empty()) {
      EXPECT_EQ(e.state.DocumentPath, c.document.empty() ? "" : dir / c.document);
      continue;
    }
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(e.state.DocumentPath, dir / c.written);
    // The written document opens to the same notes and tempo.
    Editor back;
    back.Open(dir / c.written);
    EXPECT_EQ(Pairs(back.score), before) << c.document;
    EXPECT_EQ(back.score.part().EditorTempo, 132);
    // The title the document was opened with is kept.
    EXPECT_NE(test_support::ReadText(dir / c.written).find("Dragonfly Waltz"), std::string::npos);
  }
}

TEST(SaveOverAsMml, AFailedWriteIsReportedAndKeepsTheDocument) {
  TempDir dir;
  Editor e;
  e.Open(dir.WriteText("demo.mml", Demo()));
  e.state.DocumentPath = dir / "no such folder/a.mmlc";
  const SaveOverResult r = SaveOverAsMml(e.converter, e.score, e.state);
  EXPECT_EQ(r.outcome, SaveOverResult::Failed);
  EXPECT_NE(r.error.find(dir / "no such folder/a.mml"), std::string::npos) << r.error;
  EXPECT_EQ(e.state.DocumentPath, dir / "no such folder/a.mmlc");
}

std::string FromCommandLine(std::vector<std::string> args) {
  args.insert(args.begin(), "pikola");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const Converter converter(Program::Editor);
  return CommandLinePath(int(argv.size()), argv.data(), converter);
}

TEST(CommandLineOpen, Candidates) {
  TempDir dir;
  std::filesystem::create_directory(dir / "My Documents");
  std::filesystem::create_directory(dir / "folder.mml");
  const std::string spaced = dir.WriteText("My Documents/a b.mml", Demo());
  const std::string unknown = dir.WriteText("notes.xyz", "x");
  const std::string list = dir.WriteText("list.m3u", "");
  const std::string plain = dir.WriteText("My", "x");  // an existing file of no known type
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string found;
  } cases[] = {
      {"nothing", {}, ""},
      {"one argument holding spaces", {spaced}, spaced},
      {"an unquoted path with spaces", {dir / "My", "Documents/a", "b.mml"}, spaced},
      {"one argument naming a file of unknown type", {unknown}, unknown},
      {"a file of unknown type and more", {unknown, "x"}, ""},
      {"a play list", {list, "more"}, list},
      {"a missing file", {dir / "gone.mml"}, ""},
      {"a folder", {dir / "folder.mml"}, ""},
      {"two files: the first is taken", {list, spaced}, list},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCommandLine(c.args), c.found) << c.name;
  EXPECT_EQ(plain, dir / "My");
}

}  // namespace
}  // namespace tonbo
