// The editor's file commands: the open dialog's settings, and every save
// and export of the part through its settings and save dialogs (answered
// here) to a file that reads back as the part.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/format_table.h"
#include "core/scan_codes.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"
#include "editor/document_files.h"
#include "editor/file_commands.h"
#include "editor_fixtures.h"
#include "editor_prompts_support.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using editor_test::ConfirmIn;
using editor_test::ManyNotes;
using editor_test::ScriptedPrompts;
using test_support::TempDir;

// The editor with a part of four quarter notes and a rest at tempo 100,
// its document in docs/ of a temporary folder.
struct Editor {
  explicit Editor(const std::string& documentName = "song.mld") {
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "out");
    documentPath = documentName.empty() ? std::string() : dir / ("docs/" + documentName);
    converter.AttachEditorPart(&part);
    const int pitches[] = {72, 76, 0, 79, 84};
    for (int i = 0; i < 5; ++i) {
      part.EditorPitches[0][std::size_t(i)] = uint16_t(pitches[i]);
      part.EditorLengths[0][std::size_t(i)] = 5;
    }
    part.PartNoteCount[0] = 5;
    part.EditorTempo = 100;
  }
  std::string Out(const std::string& name = "") const { return dir / ("out/" + name); }
  std::string Docs(const std::string& name = "") const { return dir / ("docs/" + name); }

  TempDir dir;
  Converter converter{Program::Editor};
  EditorPart part;
  EditorState state;
  std::string& documentPath = state.DocumentPath;
  ScriptedPrompts prompts;
  FileCommands commands{converter, part, state, prompts};
};

// The notes of a written file as the readers read it back, and its tempo.
struct ReadBack {
  std::vector<int> pitches;  // 0 for rests
  int tempo = 0;
};
ReadBack ReadWritten(const std::string& path) {
  Converter reader(Program::Editor);
  const int source = ExtensionOf(path) == ".txt" ? 8 : reader.SourceTypeFromPath(path);
  EXPECT_TRUE(reader.ReadInput(path, source)) << path;
  ReadBack r{{}, reader.state.Tempo};
  ForEachItem(reader.stream().view(), [&](int track, const StreamItem& it) {
    EXPECT_EQ(track, 0);
    if (it.IsSound()) r.pitches.push_back(it.Pitch());
  });
  return r;
}

struct ExportCase {
  const char* name;
  int command;
  const char* document;  // in docs/; "" for a new document
  bool option;           // the mail text (8) or the fixed name (3)
  int settingsDialog;    // the TargetKind whose settings dialog opens, 0 for none
  const char* boxName;   // the name in the save dialog's box; "" when there is no dialog
  const char* dialogTitle;
  std::vector<std::string> filters;  // patterns
  int chosenFilter;
  const char* written;   // the file written, in out/ after a dialog, else in docs/
  int tempoReadBack;     // the tempo: EditorTempo, or the format's step the dialog chose
  bool becomesDocument;  // an MML save: the document and the title follow the file
};

// clang-format off
const ExportCase kExportCases[] = {
    {"SaveOverMmlDocument", 5, "a.mml", false, 0, "", "", {}, 0, "a.mml", 100, true},
    {"SaveOverMmlcDocumentWritesMml", 5, "a.MMLC", false, 0, "", "", {}, 0, "a.MML", 100, true},
    {"SaveOverOtherDocumentAsks", 5, "song.mld", false, 0, "song.mml", "PIKOLA [.mmlファイルを作成]", {"*.*"}, 0,
     "song.mml", 100, true},
    {"SaveOverNewDocumentAsksNoname", 5, "", false, 0, "noname.mml", "PIKOLA [.mmlファイルを作成]", {"*.*"}, 0,
     "noname.mml", 100, true},
    {"SaveAsMmlAlwaysAsks", 111, "a.mml", false, 0, "a.mml", "PIKOLA [.mmlファイルを作成]", {"*.*"}, 0, "a.mml",
     100, true},
    {"Midi", 101, "song.mld", false, 0, "song.mid", "PIKOLA [.midファイルを作成]", {"*.*"}, 0, "song.mid", 100, false},
    {"Als", 105, "song.mld", false, 1, "song.als", "PIKOLA [.alsファイルを作成]", {"*.*"}, 0, "song.als", 100, false},
    {"CharaMelody", 106, "song.mld", false, 2, "song.cmd", "PIKOLA [.cmdファイルを作成]", {"*.*"}, 0, "song.cmd", 108,
     false},
    {"PanaMelody", 107, "song.mld", false, 3, "song.pmd", "PIKOLA [.pmdファイルを作成]", {"*.*"}, 0, "song.pmd", 108,
     false},
    {"PmdFixedName", 107, "song.mld", true, 3, "melody.pmd", "PIKOLA [.pmdファイルを作成]", {"*.*"}, 0,
     "melody.pmd", 108, false},
    {"IMelody", 108, "song.mmd", false, 8, "song.mld", "PIKOLA [.mldファイルを作成]", {"*.*"}, 0, "song.mld", 100,
     false},
    {"IMelodyMailText", 108, "song.mmd", true, 8, "song.txt", "PIKOLA [.txtファイルを作成]", {"*.*"}, 0, "song.txt",
     100, false},
    {"MozioDotI", 109, "song.mld", false, 6, "song", "PIKOLA [.mmdファイルを作成]", {"*.mmd", "*.mel", "*.sml"}, 1,
     "song.mel", 108, false},
    {"MozioServer", 109, "song.mld", false, 6, "song", "PIKOLA [.mmdファイルを作成]", {"*.mmd", "*.mel", "*.sml"}, 0,
     "song.mmd", 108, false},
    {"JskyTransferProhibited", 165, "song.mld", false, 9, "song", "PIKOLA [.smdファイルを作成]", {"*.smd", "*.smz"},
     1, "song.smz", 108, false},
};
// clang-format on

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class EveryExport : public ::testing::TestWithParam<ExportCase> {};
INSTANTIATE_TEST_SUITE_P(Kinds, EveryExport, ::testing::ValuesIn(kExportCases), test_support::CaseName<ExportCase>);

TEST_P(EveryExport, ProposesTheNameWritesTheFileAndKeepsTheDocument) {
  const ExportCase& c = GetParam();
  Editor e(c.document);
  const std::string documentBefore = e.documentPath;
  e.prompts.settings = [&](int, ExportDialogModel& model) {
    if (c.option) model.SetChecked(186, true);  // mail text in dialog 8, the fixed name in dialog 5
    return true;
  };
  e.prompts.save = ConfirmIn(e.Out(), c.chosenFilter);

  const ExportResult result = e.commands.Export(ExportKindOfCommand(c.command));

  ASSERT_EQ(result.outcome, ExportOutcome::Written) << (e.prompts.errors.empty() ? "" : e.prompts.errors[0]);
  EXPECT_EQ(e.prompts.settingsKinds, c.settingsDialog ? std::vector<int>{c.settingsDialog} : std::vector<int>{});
  const bool asked = *c.boxName != 0;
  ASSERT_EQ(e.prompts.saves.size(), asked ? 1u : 0u);
  if (asked) {
    const SaveRequest& r = e.prompts.saves[0];
    EXPECT_EQ(r.fileName, c.boxName);
    EXPECT_EQ(r.title, c.dialogTitle);
    std::vector<std::string> patterns;
    for (const FileFilter& f : r.filters) patterns.push_back(f.patterns);
    EXPECT_EQ(patterns, c.filters);
    EXPECT_EQ(r.folder, documentBefore.empty() ? fs::current_path().string() + "/" : e.Docs());
  }
  const std::string written = asked ? e.Out(c.written) : e.Docs(c.written);
  EXPECT_EQ(result.path, written);
  ASSERT_TRUE(fs::exists(written)) << written;

  // The file reads back as the part: its notes shifted by the key the
  // settings dialog chose, and the tempo the editor plays (on the
  // format's steps where it has them).
  const ReadBack back = ReadWritten(written);
  const int key = c.settingsDialog ? e.converter.settings.KeyShift : 0;
  std::vector<int> expected;
  for (int p : {72, 76, 0, 79, 84}) expected.push_back(p ? p + key : 0);
  EXPECT_EQ(back.pitches, expected);
  EXPECT_EQ(back.tempo, c.tempoReadBack);

  if (c.becomesDocument) {
    EXPECT_EQ(e.documentPath, written);
    EXPECT_EQ(result.title, "PIKOLA[" + fs::path(written).filename().string() + "]");
  } else {
    EXPECT_EQ(e.documentPath, documentBefore);
    EXPECT_EQ(result.title, std::nullopt);
  }
}

TEST(ExportCommands, CommandsNameTheirKinds) {
  const std::pair<int, int> commands[] = {{5, 21},  {111, 4}, {101, 5}, {105, 1}, {106, 2},
                                          {107, 3}, {108, 8}, {109, 6}, {165, 9}, {3, 0}};
  for (auto [command, kind] : commands) EXPECT_EQ(ExportKindOfCommand(command), kind) << command;
}

TEST(ExportCommands, CancellingTheSettingsDialogEndsTheExport) {
  Editor e;
  e.prompts.settings = [](int, ExportDialogModel&) { return false; };
  e.prompts.save = ConfirmIn(e.Out());
  EXPECT_EQ(e.commands.Export(6).outcome, ExportOutcome::Cancelled);
  EXPECT_TRUE(e.prompts.saves.empty());
  EXPECT_TRUE(fs::is_empty(e.Out()));
}

// The save dialog opens in the last save's folder; a cancel forgets it,
// and the next dialog opens in the document's folder again.
TEST(ExportCommands, SaveDialogsOpenInTheLastSavesFolder) {
  Editor e;
  EXPECT_EQ(e.commands.lastSaveFolder(), "");
  e.prompts.save = ConfirmIn(e.Out());
  ASSERT_EQ(e.commands.Export(5).outcome, ExportOutcome::Written);
  EXPECT_EQ(e.commands.lastSaveFolder(), e.Out());

  e.prompts.save = [](const SaveRequest&) { return SaveAnswer{}; };
  EXPECT_EQ(e.commands.Export(1).outcome, ExportOutcome::Cancelled);
  EXPECT_EQ(e.prompts.saves.back().folder, e.Out());
  EXPECT_EQ(e.commands.lastSaveFolder(), "");
  EXPECT_EQ(e.commands.Export(1).outcome, ExportOutcome::Cancelled);
  EXPECT_EQ(e.prompts.saves.back().folder, e.Docs());
  EXPECT_EQ(std::distance(fs::directory_iterator(e.Out()), fs::directory_iterator()), 1);  // the MIDI file only
}

// A dialog that remembers its note limit opens with the last OK's; the
// chara-melody dialog opens with 64 every time.
TEST(ExportCommands, DialogsRememberTheirOwnNoteLimits) {
  Editor e;
  std::vector<std::string> shown;
  e.prompts.settings = [&](int, ExportDialogModel& model) {
    shown.push_back(model.Field(104));
    model.SetField(104, "96");
    return true;
  };
  e.prompts.save = [](const SaveRequest&) { return SaveAnswer{}; };
  for (int kind : {6, 6, 9, 9, 2, 2}) e.commands.Export(kind);
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "96", "0", "96", "64", "64"}));
}

// The settings dialog opens with the tempo the editor plays, not the one
// of the file that was opened before the user changed it.
TEST(ExportCommands, SettingsDialogsOpenWithTheEditorsTempo) {
  Editor e;
  e.converter.state.Tempo = 60;  // as the opened file had it
  e.part.EditorTempo = 150;
  std::string tempo;
  e.prompts.settings = [&](int, ExportDialogModel& model) {
    tempo = model.Field(102);
    return false;
  };
  e.commands.Export(6);
  EXPECT_EQ(tempo, "150");
}

// A file that cannot be written is reported by its name and the system's
// reason in Japanese, the file that was there stays as it was, and a
// failed MML save keeps the document and the title.
TEST(ExportCommands, AFailedWriteIsReportedAndKeepsTheOldFile) {
  Editor e("song.mld");
  const std::string old = e.dir.WriteText("out/old.mml", "OLD");
  e.prompts.save = [&](const SaveRequest&) { return SaveAnswer{true, old}; };

  // Files may grow to no more than 3 bytes while the save runs.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = 3;
  setrlimit(RLIMIT_FSIZE, &limit);
  const ExportResult result = e.commands.Export(4);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_EQ(result.outcome, ExportOutcome::Failed);
  EXPECT_EQ(result.title, std::nullopt);
  EXPECT_EQ(e.documentPath, e.Docs("song.mld"));
  EXPECT_EQ(test_support::ReadText(old), "OLD");
  EXPECT_EQ(std::distance(fs::directory_iterator(e.Out()), fs::directory_iterator()), 1);  // no temporary left
  ASSERT_EQ(e.prompts.errors.size(), 1u);
  const std::string& text = e.prompts.errors[0];
  EXPECT_NE(text.find(old), std::string::npos) << text;
  EXPECT_NE(text.find("理由: ファイルが大きすぎます"), std::string::npos) << text;
  EXPECT_NE(text.find("元のファイルはそのまま残っています"), std::string::npos) << text;
}

TEST(ExportCommands, AnExportIntoAMissingFolderIsReported) {
  Editor e;
  e.prompts.save = [&](const SaveRequest&) { return SaveAnswer{true, e.Out("gone/song.mld")}; };
  EXPECT_EQ(e.commands.Export(8).outcome, ExportOutcome::Failed);
  ASSERT_EQ(e.prompts.errors.size(), 1u);
  EXPECT_NE(e.prompts.errors[0].find(e.Out("gone/song.mld")), std::string::npos);
  EXPECT_NE(e.prompts.errors[0].find("理由: ファイルまたはフォルダが見つかりません"), std::string::npos)
      << e.prompts.errors[0];
  EXPECT_EQ(e.prompts.errors[0].find("元のファイル"), std::string::npos);  // there was none
}

// ---------------------------------------------------------------------------
// Saving over as MML, on a document opened into the editor

std::string Demo() { return test_support::ReadText(std::string(TONBO_SOURCE_DIR) + "/examples/demo.mml"); }

struct OpenedEditor {
  OpenResult Open(const std::string& path) { return OpenIntoEditor(converter, score, state, path); }

  Converter converter{Program::Editor};
  ScoreEditor score;
  EditorState state;
  ScriptedPrompts prompts;  // its save dialog is cancelled
  FileCommands commands{converter, score.part(), state, prompts};
};

std::vector<std::pair<int, int>> Pairs(const ScoreEditor& s) {
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < s.count(); ++i) v.emplace_back(s.lengthCode(i), s.pitch(i));
  return v;
}

// An MML document is written over without a dialog (an ".mmlc" one as the
// ".mml" of its name, in the case it was given); anything else asks.
TEST(SaveOverAsMml, WritesTheMmlDocumentWithoutAskingAndAsksForAnythingElse) {
  struct Case {
    std::string document;  // in the folder
    ExportOutcome outcome;
    std::string written;  // "" for none
    std::string title;
  } cases[] = {
      {"a.mml", ExportOutcome::Written, "a.mml", "PIKOLA[a.mml]"},
      {"a.mmlc", ExportOutcome::Written, "a.mml", "PIKOLA[a.mml]"},
      {"B.MML", ExportOutcome::Written, "B.MML", "PIKOLA[B.MML]"},
      {"c.MmLc", ExportOutcome::Written, "c.MmL", "PIKOLA[c.MmL]"},
      {"song.mld", ExportOutcome::Cancelled, "", ""},
      {"", ExportOutcome::Cancelled, "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OpenedEditor e;
    e.Open(dir.WriteText("demo.mml", Demo()));
    const auto before = Pairs(e.score);
    e.state.DocumentPath = c.document.empty() ? "" : dir / c.document;
    const ExportResult r = e.commands.Export(ExportKindOfCommand(5));
    EXPECT_EQ(r.outcome, c.outcome) << c.document;
    EXPECT_EQ(e.prompts.saves.size(), c.written.empty() ? 1u : 0u) << c.document;
    if (c.written.empty()) {
      EXPECT_EQ(e.state.DocumentPath, c.document.empty() ? "" : dir / c.document);
      continue;
    }
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(e.state.DocumentPath, dir / c.written);
    // The written document opens to the same notes and tempo.
    OpenedEditor back;
    back.Open(dir / c.written);
    EXPECT_EQ(Pairs(back.score), before) << c.document;
    EXPECT_EQ(back.score.part().EditorTempo, 132);
    // The title the document was opened with is kept.
    EXPECT_NE(test_support::ReadText(dir / c.written).find("Dragonfly Waltz"), std::string::npos);
  }
}

TEST(SaveOverAsMml, AFailedWriteIsReportedAndKeepsTheDocument) {
  TempDir dir;
  OpenedEditor e;
  e.Open(dir.WriteText("demo.mml", Demo()));
  e.state.DocumentPath = dir / "no such folder/a.mmlc";
  const ExportResult r = e.commands.Export(ExportKindOfCommand(5));
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.title, std::nullopt);
  ASSERT_EQ(e.prompts.errors.size(), 1u);
  EXPECT_NE(e.prompts.errors[0].find(dir / "no such folder/a.mml"), std::string::npos) << e.prompts.errors[0];
  EXPECT_EQ(e.state.DocumentPath, dir / "no such folder/a.mmlc");
}

// ---------------------------------------------------------------------------
// Files that hold more than the part

struct FullerFile {
  const char* name;
  std::string bytes;
  const char* line;  // what the question names
};

const FullerFile kFullerFiles[] = {
    {"two tracks", "T120{L4 O7 cdef}{L4 O6 cegc}", "・2 トラック目（音符 4 個）"},
    {"4508 notes", ManyNotes(4508), "・2048 個より後の音符 2460 個"},
    {"pitches out of range", "T120{L4 O3 cdefgab}", "・元の音の高さ（3 オクターブ上げて入れました）"},
    {"instruments", "T120{@24 V100 L4 O7 cdef}", "・音色と音量の指定"},
};

// Opened, edited (the first note deleted) and saved over with each answer;
// the file read back.
TEST(SaveOverAFileThatHoldsMore, AsksFirstAndEachAnswerDoesWhatItSays) {
  for (const FullerFile& f : kFullerFiles)
    for (SaveOverAnswer answer : {SaveOverAnswer::Save, SaveOverAnswer::SaveAs, SaveOverAnswer::Cancel}) {
      const std::string what = std::string(f.name) + ", answer " + std::to_string(int(answer));
      TempDir dir;
      const std::string path = dir.WriteText("tune.mml", f.bytes);
      OpenedEditor e;
      e.Open(path);
      e.score.KeyDown(scan::kDelete);
      const auto part = Pairs(e.score);
      e.prompts.saveOver = answer;
      e.prompts.save = [&](const SaveRequest&) { return SaveAnswer{true, dir / "copy.mml"}; };

      const ExportResult r = e.commands.Export(ExportKindOfCommand(5));

      ASSERT_EQ(e.prompts.saveOverQuestions.size(), 1u) << what;
      const std::string& question = e.prompts.saveOverQuestions[0];
      EXPECT_NE(question.find("「" + path + "」に上書き保存すると"), std::string::npos) << question;
      EXPECT_NE(question.find(f.line), std::string::npos) << question;
      const std::string written = answer == SaveOverAnswer::Save ? path : dir / "copy.mml";
      if (answer == SaveOverAnswer::Cancel) {
        EXPECT_EQ(r.outcome, ExportOutcome::Cancelled) << what;
        EXPECT_TRUE(e.prompts.saves.empty()) << what;
        EXPECT_EQ(test_support::ReadText(path), f.bytes) << what;
        EXPECT_FALSE(fs::exists(dir / "copy.mml")) << what;
        EXPECT_EQ(e.state.DocumentPath, path) << what;
        EXPECT_TRUE(e.state.DocumentLeftOut.Any()) << what;
        continue;
      }
      EXPECT_EQ(r.outcome, ExportOutcome::Written) << what;
      EXPECT_EQ(r.path, written) << what;
      // 別名で保存 asks for a name as a new MML document does, proposing
      // the document's; the file the part came from stays whole.
      if (answer == SaveOverAnswer::SaveAs) {
        ASSERT_EQ(e.prompts.saves.size(), 1u) << what;
        EXPECT_EQ(e.prompts.saves[0].fileName, "tune.mml") << what;
        EXPECT_EQ(test_support::ReadText(path), f.bytes) << what;
      } else {
        EXPECT_TRUE(e.prompts.saves.empty()) << what;
      }
      EXPECT_EQ(e.state.DocumentPath, written) << what;
      // The file now holds the part, and only the part.
      OpenedEditor back;
      back.Open(written);
      EXPECT_EQ(Pairs(back.score), part) << what;
      EXPECT_FALSE(back.state.DocumentLeftOut.Any()) << what;
      // Saving over it again asks nothing more.
      EXPECT_EQ(e.commands.Export(ExportKindOfCommand(5)).outcome, ExportOutcome::Written) << what;
      EXPECT_EQ(e.prompts.saveOverQuestions.size(), 1u) << what;
    }
}

// An ".mmlc" document is saved as the ".mml" file of its name, which is
// another file: it is replaced only when the person says so, and never
// when it is write-protected.
TEST(SaveOverAsMml, AnMmlcDocumentAsksBeforeReplacingTheMmlFileOfItsName) {
  struct Case {
    const char* name;
    bool present;
    bool writeProtected;
    bool replace;
    ExportOutcome outcome;
  } cases[] = {
      {"no x.mml", false, false, false, ExportOutcome::Written},
      {"x.mml kept", true, false, false, ExportOutcome::Cancelled},
      {"x.mml replaced", true, false, true, ExportOutcome::Written},
      {"x.mml write-protected", true, true, true, ExportOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OpenedEditor e;
    e.Open(dir.WriteText("x.mmlc", "T120{L4 O7 cdef}"));
    const std::string mml = dir / "x.mml";
    if (c.present) dir.WriteText("x.mml", "OTHER");
    if (c.writeProtected) fs::permissions(mml, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    e.prompts.replace = c.replace;
    const ExportResult r = e.commands.Export(ExportKindOfCommand(5));
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_TRUE(e.prompts.saves.empty()) << c.name;
    EXPECT_TRUE(e.prompts.saveOverQuestions.empty()) << c.name;
    ASSERT_EQ(e.prompts.replaceQuestions.size(), c.present ? 1u : 0u) << c.name;
    if (c.present) {
      const std::string& q = e.prompts.replaceQuestions[0];
      EXPECT_NE(q.find("「" + mml + "」はすでにあります。"), std::string::npos) << q;
      EXPECT_EQ(q.find("書き込み禁止") != std::string::npos, c.writeProtected) << q;
      EXPECT_EQ(e.prompts.replaceable[0], !c.writeProtected) << c.name;
    }
    const bool written = c.outcome == ExportOutcome::Written;
    EXPECT_EQ(test_support::ReadText(mml) == "OTHER", c.present && !written) << c.name;
    EXPECT_EQ(e.state.DocumentPath, written ? mml : dir / "x.mmlc") << c.name;
    EXPECT_TRUE(e.prompts.errors.empty()) << c.name;
  }
}

// The save dialog leaves a file that exists to the question, which names
// the file a link leads to; "いいえ" goes back to the dialog at that name.
TEST(ExportCommands, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  Editor e;
  const std::string old = e.dir.WriteText("out/song.mid", "OLD");
  const std::string real = e.dir.WriteText("out/real.mid", "OLD");
  fs::create_symlink(real, e.Out("link.mid"));
  std::vector<std::string> answers;
  e.prompts.save = [&](const SaveRequest&) {
    if (answers.empty()) return SaveAnswer{};
    const std::string next = answers.front();
    answers.erase(answers.begin());
    return SaveAnswer{true, next};
  };

  answers = {old};
  e.prompts.replace = false;
  EXPECT_EQ(e.commands.Export(5).outcome, ExportOutcome::Cancelled);
  ASSERT_EQ(e.prompts.saves.size(), 2u);
  EXPECT_EQ(e.prompts.saves[1].folder, e.Out());
  EXPECT_EQ(e.prompts.saves[1].fileName, "song.mid");
  ASSERT_EQ(e.prompts.replaceQuestions.size(), 1u);
  EXPECT_EQ(e.prompts.replaceQuestions[0], "「" + old + "」はすでにあります。\n\n置き換えますか?");
  EXPECT_EQ(test_support::ReadText(old), "OLD");

  answers = {e.Out("link.mid")};
  e.prompts.replace = true;
  EXPECT_EQ(e.commands.Export(5).outcome, ExportOutcome::Written);
  EXPECT_EQ(e.prompts.replaceQuestions.back(), "「" + real + "」はすでにあります。\n\n置き換えますか?");
  EXPECT_TRUE(fs::is_symlink(e.Out("link.mid")));
  EXPECT_EQ(test_support::ReadText(real).substr(0, 4), "MThd");
}

// A save that would replace the document's own file names what that file
// would lose; a folder or a FIFO is never written.
TEST(ExportCommands, TheQuestionNamesWhatTheDocumentsFileWouldLoseAndOnlyFilesAreWritten) {
  TempDir dir;
  OpenedEditor e;
  const std::string path = dir.WriteText("two.mml", kFullerFiles[0].bytes);
  e.Open(path);
  e.prompts.replace = false;
  int dialogs = 0;
  e.prompts.save = [&](const SaveRequest&) { return ++dialogs == 1 ? SaveAnswer{true, path} : SaveAnswer{}; };
  EXPECT_EQ(e.commands.Export(ExportKindOfCommand(111)).outcome, ExportOutcome::Cancelled);
  ASSERT_EQ(e.prompts.replaceQuestions.size(), 1u);
  EXPECT_EQ(e.prompts.replaceQuestions[0],
            "「" + path +
                "」はすでにあります。\n\n置き換えると、楽譜に入っていない次の内容がなくなり"
                "ます。\n\n・2 トラック目（音符 4 個）\n\n置き換えますか?");

  ASSERT_EQ(::mkfifo((dir / "fifo.mid").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.mid");
  for (const std::string& target : {dir / "fifo.mid", dir / "folder.mid"}) {
    e.prompts.errors.clear();
    e.prompts.save = [&](const SaveRequest&) { return SaveAnswer{true, target}; };
    EXPECT_EQ(e.commands.Export(5).outcome, ExportOutcome::Failed) << target;
    ASSERT_EQ(e.prompts.errors.size(), 1u) << target;
    EXPECT_NE(e.prompts.errors[0].find(target), std::string::npos) << e.prompts.errors[0];
    EXPECT_NE(e.prompts.errors[0].find(target.find("fifo") != std::string::npos ? "通常のファイルではありません"
                                                                                : "理由: フォルダです"),
              std::string::npos)
        << e.prompts.errors[0];
  }
}

// ---------------------------------------------------------------------------
// Write protection, as a user other than root sees it

// What a child process found wrong, line by line ("" when all held).
class Findings {
 public:
  void Check(bool ok, const std::string& what) {
    if (!ok) text += what + "\n";
  }
  std::string text;
};

// Runs `body` in a child process as a user other than root (nobody when
// the tests run as root) and returns what it found.
std::string AsAnotherUser(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  auto child = [&]() -> int {
    ::close(fds[0]);
    const std::string found = body();
    return ::write(fds[1], found.data(), found.size()) == ssize_t(found.size()) ? 0 : 1;
  };
  int status = -1;
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody) status = test_support::RunAs(nobody->pw_uid, child);
  } else if (const pid_t pid = ::fork(); pid == 0) {
    ::_exit(child());
  } else if (pid > 0) {
    int w = 0;
    if (::waitpid(pid, &w, 0) == pid && WIFEXITED(w)) status = WEXITSTATUS(w);
  }
  ::close(fds[1]);
  std::string found;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) found.append(buf, std::size_t(n));
  ::close(fds[0]);
  return status == 0 ? found : "the child did not run to its end\n" + found;
}

// Every save and export against a write-protected (0444) file and into a
// read-only folder: nothing is replaced or made, and the boxes say why, in
// Japanese, naming the file.
TEST(WriteProtection, NoSaveOrExportReplacesAProtectedFileOrWritesIntoAReadOnlyFolder) {
  const std::string found = AsAnotherUser([] {
    Findings f;
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto listable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (int command : {5, 111, 101, 105, 106, 107, 108, 109, 165}) {
      const int kind = ExportKindOfCommand(command);
      const std::string c = "command " + std::to_string(command) + ": ";
      // The extension the kind writes, for a file of the name the dialog gives.
      const std::string ext = kind == kSaveOverMml ? ".mml" : ExportExtension(kind, ExportSettings{});
      Editor e("doc.mml");
      e.dir.WriteText("docs/doc.mml", "T120{L4 O7 cdef}");
      const std::string protectedFile = e.dir.WriteText("out/old" + ext, "OLD");
      fs::permissions(protectedFile, readOnly);
      fs::permissions(e.Docs("doc.mml"), readOnly);
      fs::create_directories(e.dir / "ro");
      const std::string kept = e.dir.WriteText("ro/kept" + ext, "OLD");
      fs::permissions(e.dir / "ro", listable);

      // A write-protected file.
      int dialogs = 0;
      e.prompts.save = [&](const SaveRequest&) {
        return ++dialogs == 1 ? SaveAnswer{true, protectedFile} : SaveAnswer{};
      };
      ExportResult r = e.commands.Export(kind);
      if (kind == kSaveOverMml) {
        // Over its own document: no question, the box.
        f.Check(r.outcome == ExportOutcome::Failed, c + "the protected document was not refused");
        f.Check(e.prompts.errors.size() == 1 &&
                    e.prompts.errors[0] ==
                        "ファイルを書き込めませんでした。\n\n" + e.Docs("doc.mml") +
                            "\n\n理由: 書き込み禁止のファイルです\n\n元のファイルはそのまま残っています。",
                c + "the box: " + (e.prompts.errors.empty() ? "none" : e.prompts.errors[0]));
        f.Check(test_support::ReadText(e.Docs("doc.mml")) == "T120{L4 O7 cdef}", c + "the document changed");
      } else {
        f.Check(r.outcome == ExportOutcome::Cancelled, c + "the export went on");
        f.Check(
            e.prompts.replaceQuestions.size() == 1 && !e.prompts.replaceable[0] &&
                e.prompts.replaceQuestions[0] == "「" + protectedFile +
                                                     "」はすでにあります。\n\n書き込み禁止のファイルなので、置き換え"
                                                     "られません。別の名前を選んでください。",
            c + "the question: " + (e.prompts.replaceQuestions.empty() ? "none" : e.prompts.replaceQuestions[0]));
        f.Check(dialogs == 2, c + "the save dialog was not asked again");
        f.Check(e.prompts.errors.empty(), c + "an error box");
        f.Check(test_support::ReadText(protectedFile) == "OLD", c + "the protected file changed");
      }

      // A read-only folder: neither a new file nor one that is there.
      for (const std::string& target : {e.dir / ("ro/new" + ext), kept}) {
        e.prompts.errors.clear();
        e.prompts.replaceQuestions.clear();
        e.prompts.replaceable.clear();
        e.documentPath = kind == kSaveOverMml ? target : e.Docs("doc.mml");
        e.prompts.save = [&](const SaveRequest&) { return SaveAnswer{true, target}; };
        r = e.commands.Export(kind);
        const std::string t = c + target + ": ";
        f.Check(r.outcome == ExportOutcome::Failed, t + "not refused");
        f.Check(e.prompts.replaceQuestions.size() == (target == kept && kind != kSaveOverMml ? 1u : 0u),
                t + "asked " + std::to_string(e.prompts.replaceQuestions.size()) + " times");
        const std::string box = e.prompts.errors.empty() ? "none" : e.prompts.errors[0];
        f.Check(box.find("ファイルを書き込めませんでした。\n\n" + target + "\n\n理由: アクセスが拒否されました") == 0,
                t + "the box: " + box);
        f.Check((box.find("元のファイルはそのまま残っています。") != std::string::npos) == (target == kept),
                t + "the box on the old file: " + box);
      }
      f.Check(!fs::exists(e.dir / ("ro/new" + ext)), c + "a file was made in the read-only folder");
      f.Check(test_support::ReadText(kept) == "OLD", c + "the file in the read-only folder changed");
      f.Check(std::distance(fs::directory_iterator(e.dir / "ro"), fs::directory_iterator()) == 1,
              c + "something was left in the read-only folder");
      fs::permissions(e.dir / "ro", fs::perms::owner_all);
    }
    return f.text;
  });
  EXPECT_EQ(found, "");
}

// ---------------------------------------------------------------------------
// The open dialog

// The filters themselves are checked entry for entry in
// programs_open_filters_test.cpp.
TEST(OpenCommand, OffersTheEightFiltersInOrder) {
  Editor e;
  e.commands.ChooseFileToOpen();
  ASSERT_EQ(e.prompts.opens.size(), 1u);
  const OpenRequest& r = e.prompts.opens[0];
  EXPECT_EQ(r.title, "PIKOLA [ファイルを開く]");
  std::vector<std::pair<std::string, std::string>> filters, expected;
  for (const FileFilter& f : r.filters) filters.emplace_back(f.description, f.patterns);
  for (const FileFilter& f : EditorOpenFilters()) expected.emplace_back(f.description, f.patterns);
  EXPECT_EQ(filters.size(), 8u);
  EXPECT_EQ(filters, expected);
}

TEST(OpenCommand, StartsAtTheDocumentAndACancelKeepsIt) {
  for (const char* document : {"song.mld", ""}) {
    Editor e(document);
    const std::string before = e.documentPath;
    EXPECT_FALSE(e.commands.ChooseFileToOpen());
    EXPECT_EQ(e.documentPath, before);
    const OpenRequest& r = e.prompts.opens[0];
    EXPECT_EQ(r.folder, *document ? e.Docs() : fs::current_path().string() + "/");
    EXPECT_EQ(r.fileName, document);
  }
}

TEST(OpenCommand, AChosenFileBecomesTheDocument) {
  Editor e;
  e.prompts.openAnswer = e.Docs("other.wam");
  EXPECT_TRUE(e.commands.ChooseFileToOpen());
  EXPECT_EQ(e.documentPath, e.Docs("other.wam"));
}

// "WAVで書き出し…": the small dialog, then the save dialog as every export
// has it, then the file; the document and its title stay.
TEST(ExportSound, WritesWhatTheDialogsChoose) {
  struct Case {
    AudioFileType type;
    const char* name;
    const char* title;
    const char* pattern;
    std::string_view magic;
  };
  const Case cases[] = {
      {AudioFileType::Wav, "song.wav", "PIKOLA [.wavファイルを作成]", "*.wav", "RIFF"},
      {AudioFileType::Flac, "song.flac", "PIKOLA [.flacファイルを作成]", "*.flac", "fLaC"},
  };
  for (const Case& c : cases) {
    Editor e;
    e.prompts.sound = AudioExportOptions{.type = c.type};
    e.prompts.save = ConfirmIn(e.Out());
    const std::string document = e.documentPath;
    const ExportResult r = e.commands.ExportSound();
    EXPECT_EQ(r.outcome, ExportOutcome::Written) << c.name;
    EXPECT_EQ(r.path, e.Out(c.name));
    EXPECT_FALSE(r.title);
    EXPECT_EQ(e.documentPath, document);
    ASSERT_EQ(e.prompts.saves.size(), 1u);
    EXPECT_EQ(e.prompts.saves[0].title, c.title);
    EXPECT_EQ(e.prompts.saves[0].fileName, c.name);
    EXPECT_EQ(e.prompts.saves[0].folder, e.Docs());
    ASSERT_EQ(e.prompts.saves[0].filters.size(), 1u);
    EXPECT_EQ(e.prompts.saves[0].filters[0].patterns, c.pattern);
    const std::string bytes = test_support::ReadText(e.Out(c.name));
    EXPECT_EQ(bytes.substr(0, 4), c.magic) << c.name;
    EXPECT_TRUE(e.prompts.errors.empty());
  }
  // Cancelled in the small dialog: no save dialog, no file.
  Editor e;
  const ExportResult r = e.commands.ExportSound();
  EXPECT_EQ(r.outcome, ExportOutcome::Cancelled);
  EXPECT_EQ(e.prompts.soundDialogs, 1);
  EXPECT_TRUE(e.prompts.saves.empty());
}

// The folders remembered from earlier runs are where the dialogs start
// only where nothing of this run says where: no document, no last save.
TEST(FileDialogFolders, TheRememberedFoldersServeWhereNothingElseSays) {
  Editor fresh("");
  fresh.commands.SetRememberedFolders("/remembered/open", "/remembered/save");
  EXPECT_EQ(fresh.commands.OpenDialogRequest().folder, "/remembered/open");
  fresh.prompts.save = [](const SaveRequest&) { return SaveAnswer{}; };
  fresh.commands.Export(5);
  ASSERT_EQ(fresh.prompts.saves.size(), 1u);
  EXPECT_EQ(fresh.prompts.saves[0].folder, "/remembered/save");

  Editor withDocument;
  withDocument.commands.SetRememberedFolders("/remembered/open", "/remembered/save");
  EXPECT_EQ(withDocument.commands.OpenDialogRequest().folder, withDocument.Docs());
  withDocument.prompts.save = ConfirmIn(withDocument.Out());
  withDocument.commands.Export(5);
  withDocument.commands.Export(5);
  ASSERT_EQ(withDocument.prompts.saves.size(), 2u);
  EXPECT_EQ(withDocument.prompts.saves[0].folder, withDocument.Docs());
  EXPECT_EQ(withDocument.prompts.saves[1].folder, withDocument.Out());  // the last save's
}

}  // namespace
}  // namespace tonbo
