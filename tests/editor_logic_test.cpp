// The editor's logic behind a recording view: every command reaches what
// it asks of the window, every save and export the kind its command names,
// and the question before unsaved changes go keeps the part unless it was
// saved or given up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/editor_part.h"
#include "core/file_io.h"
#include "core/format_table.h"
#include "editor/commands.h"
#include "editor/document_files.h"
#include "editor/editor_logic.h"
#include "editor_fixtures.h"
#include "editor_prompts_support.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using editor_test::ConfirmIn;
using editor_test::Pitches;
using editor_test::ScriptedPrompts;
using test_support::TempDir;

// Keeps what the logic asked of the window, one line each, and answers the
// question with the answers it is given, in turn.
class RecordingView : public EditorView {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  void ShowTempo(int tempo) override { shownTempo = tempo; }
  void RefreshScore() override { calls.push_back("refresh"); }
  void TransposeScore(int semitones) override { calls.push_back("transpose " + std::to_string(semitones)); }
  void ApplyLengthToScore(int code) override { calls.push_back("apply " + std::to_string(code)); }
  void PostEditCommand(int id) override { calls.push_back("edit " + std::to_string(id)); }
  void PostKeyDown(int scanCode) override { calls.push_back("key " + std::to_string(scanCode)); }
  void TakeFocus() override { calls.push_back("focus"); }
  void SetLengthChecked(int code, bool checked) override {
    calls.push_back("length " + std::to_string(code) + (checked ? " on" : " off"));
  }
  void SetMenuItemChecked(int id, bool checked) override {
    calls.push_back("check " + std::to_string(id) + (checked ? " on" : " off"));
  }
  void SetMenuItemEnabled(int id, bool enabled) override {
    calls.push_back("enable " + std::to_string(id) + (enabled ? " on" : " off"));
  }
  void Play() override { calls.push_back("play"); }
  void Stop() override { calls.push_back("stop"); }
  UnsavedChangesAnswer AskSaveChanges() override {
    ++questions;
    EXPECT_FALSE(answers.empty()) << "a question nobody expected";
    if (answers.empty()) return UnsavedChangesAnswer::Cancel;
    const UnsavedChangesAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowNotice(const char*, const std::string& text) override { notices.push_back(text); }
  void ShowFileProperties(const std::string& text) override {
    calls.push_back("properties");
    properties = text;
  }
  bool EditDetailSettings(DetailSettingsModel&) override {
    calls.push_back("detail settings");
    return detailSettingsOk;
  }
  void ShowAbout() override { calls.push_back("about"); }
  void ShowHelp() override { calls.push_back("help"); }
  void Exit() override { calls.push_back("exit"); }
  void RememberOpened(const std::string& path) override { calls.push_back("remember opened " + path); }
  void RememberSaved(const std::string& path, bool document) override {
    calls.push_back("remember saved " + path + (document ? " as the document" : ""));
  }
  bool ControlKeyHeld() const override { return ctrl; }

  std::vector<std::string> calls;
  std::vector<UnsavedChangesAnswer> answers;
  int questions = 0;
  std::string title;
  int shownTempo = 0;
  std::vector<std::string> errors;
  std::vector<std::string> notices;
  std::string properties;
  bool detailSettingsOk = false;
  bool ctrl = false;
};

// The notes a file opens with.
std::vector<int> PitchesIn(const std::string& path) {
  ScoreEditor score;
  Converter converter(Program::Editor);
  converter.AttachEditorPart(&score.part());
  EditorState state;
  OpenIntoEditor(converter, score, state, path);
  return Pitches(score);
}

// An MML file of quarter notes, written as the editor writes it.
void WriteMml(const std::string& path, const std::vector<int>& pitches) {
  ScoreEditor score;
  for (int p : pitches) score.ScoreInsertNote(p, 5);
  Converter converter(Program::Editor);
  converter.AttachEditorPart(&score.part());
  PrepareExportState(converter.state, score.part());
  converter.ConvertMelody({}, std::nullopt, kSourceEditorPart, kTargetMml);
  ASSERT_TRUE(WriteWholeFile(path, converter.output())) << path;
}

// The notes a part of `pitches` opens with once saved as MML.
std::vector<int> AsSaved(const std::vector<int>& pitches) {
  TempDir dir;
  const std::string path = dir / "saved.mml";
  WriteMml(path, pitches);
  return PitchesIn(path);
}

struct Editor {
  std::string Path(const std::string& name) const { return dir / name; }

  TempDir dir;
  ScoreEditor score;
  RecordingView view;
  ScriptedPrompts prompts;
  EditorLogic logic{score, view, prompts};
};

// ---- Routing -------------------------------------------------------------

TEST(EditorLogicCommands, EachCommandAsksTheWindowForItsPart) {
  using namespace command;
  struct Case {
    int id;
    bool ctrl;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {kPlay, false, {"play"}},
      {kStop, false, {"stop"}},
      {kSharp, false, {"transpose 1"}},
      {kSharp, true, {"transpose 12"}},
      {kFlat, false, {"transpose -1"}},
      {kFlat, true, {"transpose -12"}},
      {kRest, false, {"key 57", "focus"}},  // the space bar
      {kTie, false, {"key 115", "focus"}},  // the ろ key
      {kCut, false, {"edit 121", "focus"}},
      {kCopy, false, {"edit 122", "focus"}},
      {kPaste, false, {"edit 123", "focus"}},
      {kSelectAll, false, {"edit 124", "focus"}},
      {kUndo, false, {"edit 125", "focus"}},
      {kRedo, false, {"edit 126", "focus"}},
      {kAbout, false, {"about"}},
      {kHelpContents, false, {"help"}},
      {kExit, false, {"exit"}},  // closing the window asks, not Exit itself
      {kFirstLength, false, {"length 5 off", "length 1 on", "focus", "apply 1"}},
      {kFirstLength + 2, false, {"length 5 off", "length 3 on", "focus", "apply 3"}},
      {kLastLength, false, {"length 5 off", "length 13 on", "focus", "apply 13"}},
      {kLoopPlay, false, {"check 116 on"}},
      {kPseudoChord, false, {"check 130 on"}},
      {kDetailSettings, false, {"detail settings"}},  // cancelled
      {kFileProperties, false, {"properties"}},
      {kFirstRecentFile, false, {}},  // the recent files come by their paths
      {999, false, {}},
  };
  for (const Case& c : cases) {
    Editor e;
    e.score.ScoreInsertNote(60, 5);
    e.view.ctrl = c.ctrl;
    e.logic.Command(c.id);
    EXPECT_EQ(e.view.calls, c.calls) << c.id << (c.ctrl ? " with Ctrl" : "");
    EXPECT_EQ(e.view.questions, 0) << c.id;
  }
}

TEST(EditorLogicCommands, TogglesKeepTheirStateAndTheirMarks) {
  Editor e;
  e.logic.Command(command::kLoopPlay);
  EXPECT_EQ(e.logic.state().LoopPlay, 1);
  e.logic.Command(command::kLoopPlay);
  EXPECT_EQ(e.logic.state().LoopPlay, 0);
  e.logic.Command(command::kPseudoChord);
  EXPECT_NE(e.logic.converter().state.PseudoChord, 0);
  e.logic.Command(command::kPseudoChord);
  EXPECT_EQ(e.logic.converter().state.PseudoChord, 0);
  EXPECT_EQ(e.view.calls, (std::vector<std::string>{"check 116 on", "check 116 off", "check 130 on", "check 130 off"}));

  // The detail settings set the pseudo-chord mark as their OK leaves it.
  e.view.calls.clear();
  e.view.detailSettingsOk = true;
  e.logic.Command(command::kDetailSettings);
  EXPECT_EQ(e.view.calls, (std::vector<std::string>{"detail settings", "check 130 off"}));

  // The length strip gives new notes their length.
  e.logic.Command(command::kFirstLength + 7);
  EXPECT_EQ(e.logic.state().EntryLengthCode, 8);
}

TEST(EditorLogicCommands, FilePropertiesBreakLinesForTheBox) {
  Editor e;
  e.score.ScoreInsertNote(60, 5);
  e.logic.Command(command::kFileProperties);
  ASSERT_NE(e.view.properties.find('\n'), std::string::npos);
  EXPECT_EQ(e.view.properties.find('\r'), std::string::npos);
}

TEST(EditorLogicCommands, TheEditMenuOffersWhatCanBeUndone) {
  Editor e;
  e.logic.EditMenuOpening();
  e.score.ScoreInsertNote(60, 5);
  e.logic.EditMenuOpening();
  EXPECT_EQ(e.view.calls,
            (std::vector<std::string>{"enable 125 off", "enable 126 off", "enable 125 on", "enable 126 off"}));
}

TEST(EditorLogicCommands, TheTempoArrowsStepThePartsTempoAndShowIt) {
  struct Case {
    SpinCode code;
    bool ctrl;
    int tempo;  // in the part and in the field; 0: the field is not touched
  };
  const Case cases[] = {
      {SpinCode::LineUp, false, 121},  {SpinCode::LineDown, false, 119}, {SpinCode::LineUp, true, 130},
      {SpinCode::LineDown, true, 110}, {SpinCode::Other, true, 0},
  };
  for (const Case& c : cases) {
    Editor e;
    e.view.ctrl = c.ctrl;
    e.logic.TempoArrow(c.code);
    EXPECT_EQ(e.score.part().EditorTempo, c.tempo ? c.tempo : kDefaultTempo) << c.tempo;
    EXPECT_EQ(e.view.shownTempo, c.tempo) << c.tempo;
  }
}

// Every save and export command runs the export of the kind
// ExportKindOfCommand gives it: the settings dialog of that kind, or for
// MML and MIDI the save dialog of that extension (both cancelled here).
TEST(EditorLogicCommands, ExportCommandsRunTheExportOfTheirKind) {
  using namespace command;
  struct Case {
    int id;
    int settingsKind;  // 0: no settings dialog
    const char* suffix;
  };
  const Case cases[] = {
      {kSaveOverAsMml, 0, "mml"}, {kSaveAsNewMml, 0, "mml"}, {kExportMidi, 0, "mid"},
      {kExportAls, 1, ""},        {kExportCmd, 2, ""},       {kExportPmd, 3, ""},
      {kExportMld, 8, ""},        {kExportMozio, 6, ""},     {kExportJsky, 9, ""},
  };
  for (const Case& c : cases) {
    Editor e;
    e.prompts.settings = [](int, ExportDialogModel&) { return false; };
    e.logic.Command(c.id);
    if (c.settingsKind) {
      EXPECT_EQ(e.prompts.settingsKinds, std::vector<int>{c.settingsKind}) << c.id;
      EXPECT_TRUE(e.prompts.saves.empty()) << c.id;
    } else {
      EXPECT_TRUE(e.prompts.settingsKinds.empty()) << c.id;
      ASSERT_EQ(e.prompts.saves.size(), 1u) << c.id;
      EXPECT_EQ(e.prompts.saves[0].defaultSuffix, c.suffix) << c.id;
    }
    EXPECT_TRUE(e.view.calls.empty()) << c.id;
  }
}

TEST(EditorLogicCommands, OnlyAnMmlSaveMakesTheDocument) {
  Editor e;
  e.score.ScoreInsertNote(60, 5);
  e.prompts.save = ConfirmIn(e.Path(""));
  e.logic.Command(command::kExportMidi);
  EXPECT_EQ(e.view.calls, std::vector<std::string>{"remember saved " + e.Path("noname.mid")});
  EXPECT_EQ(e.view.title, "");
  EXPECT_TRUE(e.logic.Modified());

  e.view.calls.clear();
  e.logic.Command(command::kSaveAsNewMml);
  EXPECT_EQ(e.view.calls, std::vector<std::string>{"remember saved " + e.Path("noname.mml") + " as the document"});
  EXPECT_EQ(e.view.title, "PIKOLA[noname.mml]");
  EXPECT_EQ(e.logic.state().DocumentPath, e.Path("noname.mml"));
  EXPECT_FALSE(e.logic.Modified());
  EXPECT_EQ(PitchesIn(e.Path("noname.mml")), AsSaved({60}));
}

TEST(EditorLogicCommands, TheSoundExportStopsPlaybackFirst) {
  Editor e;
  e.logic.Command(command::kExportAudio);
  EXPECT_EQ(e.view.calls, std::vector<std::string>{"stop"});
  EXPECT_EQ(e.prompts.soundDialogs, 1);
}

TEST(EditorLogicOpening, AFileThatCannotBeReadIsToldAndNotRemembered) {
  Editor e;
  WriteMml(e.Path("tune.mml"), {67, 69});
  e.logic.OpenIntoEditor(e.Path("tune.mml"));
  EXPECT_EQ(e.view.calls, (std::vector<std::string>{"refresh", "remember opened " + e.Path("tune.mml")}));
  EXPECT_EQ(e.view.title, "PIKOLA[tune.mml]");
  EXPECT_EQ(e.view.shownTempo, e.score.part().EditorTempo);
  EXPECT_EQ(Pitches(e.score), PitchesIn(e.Path("tune.mml")));
  EXPECT_EQ(e.score.count(), 2);

  e.view.calls.clear();
  fs::create_directory(e.Path("folder.mml"));
  e.logic.OpenIntoEditor(e.Path("folder.mml"));
  EXPECT_EQ(e.view.calls, std::vector<std::string>{"refresh"});
  EXPECT_EQ(e.view.errors.size(), 1u);
  EXPECT_EQ(e.view.title, "PIKOLA");
}

// ---- Unsaved changes -----------------------------------------------------

// The commands that drop the part, each on an editor whose document is
// song.mml, opening other.mml where they open a file.
enum class Leaving { New, Open, Drop, RecentFile, Close };

struct LeavingCase {
  Leaving how;
  const char* name;
};
const LeavingCase kLeaving[] = {{Leaving::New, "New"},
                                {Leaving::Open, "Open"},
                                {Leaving::Drop, "a drop"},
                                {Leaving::RecentFile, "a recent file"},
                                {Leaving::Close, "closing"}};

// An editor whose document song.mml holds one note, with other.mml of two
// beside it; `modified`: a note added to the part since.
struct EditorWithDocument : Editor {
  explicit EditorWithDocument(bool modified) {
    WriteMml(Path("song.mml"), {60});
    WriteMml(Path("other.mml"), {72, 74});
    document = PitchesIn(Path("song.mml"));
    other = PitchesIn(Path("other.mml"));
    logic.OpenIntoEditor(Path("song.mml"));
    if (modified) score.ScoreInsertNote(62, 5);
    part = Pitches(score);
    view.calls.clear();
  }

  // Runs the command; true when it went on.
  bool Leave(Leaving how) {
    prompts.openAnswer = Path("other.mml");
    switch (how) {
      case Leaving::New: logic.Command(command::kNew); break;
      case Leaving::Open: logic.Command(command::kOpen); break;
      case Leaving::Drop: logic.OpenDropped(Path("other.mml")); break;
      case Leaving::RecentFile: logic.OpenRecentFile(Path("other.mml")); break;
      case Leaving::Close: return logic.MayClose();
    }
    return std::find(view.calls.begin(), view.calls.end(), "stop") != view.calls.end();
  }

  // The notes the command left in the part when it went on.
  std::vector<int> After(Leaving how) const { return how == Leaving::New ? std::vector<int>{} : other; }

  std::vector<int> document;  // the notes of song.mml, and of other.mml
  std::vector<int> other;
  std::vector<int> part;  // the part before the command
};

TEST(EditorLogicUnsavedChanges, AnUnmodifiedPartGoesWithoutAQuestion) {
  for (const LeavingCase& c : kLeaving) {
    EditorWithDocument e(false);
    EXPECT_TRUE(e.Leave(c.how)) << c.name;
    EXPECT_EQ(e.view.questions, 0) << c.name;
    if (c.how != Leaving::Close) {
      EXPECT_EQ(Pitches(e.score), e.After(c.how)) << c.name;
    }
  }
}

TEST(EditorLogicUnsavedChanges, CancelKeepsThePartAndDoesNothing) {
  for (const LeavingCase& c : kLeaving) {
    EditorWithDocument e(true);
    e.view.answers = {UnsavedChangesAnswer::Cancel};
    EXPECT_FALSE(e.Leave(c.how)) << c.name;
    EXPECT_EQ(e.view.questions, 1) << c.name;
    EXPECT_TRUE(e.view.calls.empty()) << c.name;
    EXPECT_TRUE(e.prompts.opens.empty()) << c.name;  // the question comes first
    EXPECT_EQ(Pitches(e.score), e.part) << c.name;
    EXPECT_TRUE(e.logic.Modified()) << c.name;
    EXPECT_EQ(e.logic.state().DocumentPath, e.Path("song.mml")) << c.name;
    EXPECT_EQ(PitchesIn(e.Path("song.mml")), e.document) << c.name;
  }
}

TEST(EditorLogicUnsavedChanges, DiscardGoesOnWithoutSaving) {
  for (const LeavingCase& c : kLeaving) {
    EditorWithDocument e(true);
    e.view.answers = {UnsavedChangesAnswer::Discard};
    EXPECT_TRUE(e.Leave(c.how)) << c.name;
    EXPECT_EQ(e.view.questions, 1) << c.name;
    EXPECT_EQ(PitchesIn(e.Path("song.mml")), e.document) << c.name;
    if (c.how == Leaving::Close) continue;
    EXPECT_EQ(Pitches(e.score), e.After(c.how)) << c.name;
    EXPECT_FALSE(e.logic.Modified()) << c.name;
  }
}

TEST(EditorLogicUnsavedChanges, SaveWritesTheDocumentBeingLeftThenGoesOn) {
  for (const LeavingCase& c : kLeaving) {
    EditorWithDocument e(true);
    e.view.answers = {UnsavedChangesAnswer::Save};
    EXPECT_TRUE(e.Leave(c.how)) << c.name;
    EXPECT_EQ(e.view.questions, 1) << c.name;
    EXPECT_TRUE(e.prompts.saves.empty()) << c.name;  // over the document, without a dialog
    EXPECT_TRUE(e.prompts.errors.empty()) << c.name;
    EXPECT_EQ(PitchesIn(e.Path("song.mml")), AsSaved(e.part)) << c.name;
    if (c.how == Leaving::Close) {
      EXPECT_FALSE(e.logic.Modified()) << c.name;
      continue;
    }
    EXPECT_EQ(Pitches(e.score), e.After(c.how)) << c.name;
  }
}

// The document's name taken by a folder: the save fails, is told, and the
// command does not go on, so the unsaved part stays.
TEST(EditorLogicUnsavedChanges, AFailedSaveKeepsThePart) {
  for (const LeavingCase& c : kLeaving) {
    EditorWithDocument e(true);
    fs::remove(e.Path("song.mml"));
    fs::create_directory(e.Path("song.mml"));
    e.view.answers = {UnsavedChangesAnswer::Save};
    EXPECT_FALSE(e.Leave(c.how)) << c.name;
    EXPECT_EQ(e.prompts.errors.size(), 1u) << c.name;
    EXPECT_TRUE(e.view.calls.empty()) << c.name;
    EXPECT_EQ(Pitches(e.score), e.part) << c.name;
    EXPECT_TRUE(e.logic.Modified()) << c.name;
    EXPECT_EQ(e.logic.state().DocumentPath, e.Path("song.mml")) << c.name;
  }
}

TEST(EditorLogicUnsavedChanges, ACancelledOpenDialogKeepsThePart) {
  EditorWithDocument e(true);
  e.view.answers = {UnsavedChangesAnswer::Discard};
  e.prompts.openAnswer.reset();
  e.logic.Command(command::kOpen);
  EXPECT_EQ(e.prompts.opens.size(), 1u);
  EXPECT_TRUE(e.view.calls.empty());
  EXPECT_EQ(Pitches(e.score), e.part);
  EXPECT_EQ(e.logic.state().DocumentPath, e.Path("song.mml"));
}

// The session's end asks where it lets the program ask; the closing that
// follows asks no more about the part as it was answered for.
TEST(EditorLogicUnsavedChanges, TheSessionsEndAsksOnceForThePart) {
  {
    EditorWithDocument e(true);
    EXPECT_EQ(e.logic.SessionEnding(false), SessionEndAnswer::NotAsked);
    EXPECT_EQ(e.view.questions, 0);
  }
  {
    EditorWithDocument e(false);
    EXPECT_EQ(e.logic.SessionEnding(true), SessionEndAnswer::NotAsked);
    EXPECT_EQ(e.view.questions, 0);
  }
  {
    EditorWithDocument e(true);
    e.view.answers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Cancel};
    EXPECT_EQ(e.logic.SessionEnding(true), SessionEndAnswer::Cancel);
    EXPECT_FALSE(e.logic.MayClose());  // asked again
    EXPECT_EQ(e.view.questions, 2);
  }
  {
    EditorWithDocument e(true);
    e.view.answers = {UnsavedChangesAnswer::Discard, UnsavedChangesAnswer::Cancel};
    EXPECT_EQ(e.logic.SessionEnding(true), SessionEndAnswer::Release);
    EXPECT_TRUE(e.logic.MayClose());
    EXPECT_EQ(e.view.questions, 1);
    // A change after the answer is asked about again.
    e.score.ScoreInsertNote(64, 5);
    EXPECT_FALSE(e.logic.MayClose());
    EXPECT_EQ(e.view.questions, 2);
  }
  {
    EditorWithDocument e(true);
    fs::remove(e.Path("song.mml"));
    fs::create_directory(e.Path("song.mml"));
    e.view.answers = {UnsavedChangesAnswer::Save};
    EXPECT_EQ(e.logic.SessionEnding(true), SessionEndAnswer::Cancel);
    EXPECT_EQ(e.prompts.errors.size(), 1u);
  }
}

}  // namespace
}  // namespace tonbo
