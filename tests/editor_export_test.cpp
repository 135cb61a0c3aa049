// The editor's file commands: the open dialog's settings, and every save
// and export of the part through its settings and save dialogs (answered
// here) to a file that reads back as the part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "core/format_table.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"
#include "editor/document_files.h"
#include "editor/file_commands.h"
#include "test_support.h"

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Answers the dialogs as a test script says, and keeps what they were asked.
class ScriptedPrompts : public FileCommandPrompts {
 public:
  std::optional<std::string> AskFileToOpen(const OpenRequest& request) override {
    opens.push_back(request);
    return openAnswer;
  }
  bool EditExportSettings(int kind, ExportDialogModel& model) override {
    settingsKinds.push_back(kind);
    return settings(kind, model);
  }
  SaveAnswer AskSaveName(const SaveRequest& request) override {
    saves.push_back(request);
    return save(request);
  }
  bool AskReplace(const std::string& text, bool canReplace) override {
    replaceQuestions.push_back(text);
    replaceable.push_back(canReplace);
    return canReplace && replace;
  }
  SaveOverAnswer AskSaveOver(const std::string& text) override {
    saveOverQuestions.push_back(text);
    return saveOver;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }

  std::optional<std::string> openAnswer;
  std::function<bool(int, ExportDialogModel&)> settings = [](int, ExportDialogModel&) { return true; };
  std::function<SaveAnswer(const SaveRequest&)> save = [](const SaveRequest&) { return SaveAnswer{}; };
  bool replace = true;
  SaveOverAnswer saveOver = SaveOverAnswer::Save;

  std::vector<OpenRequest> opens;
  std::vector<int> settingsKinds;
  std::vector<SaveRequest> saves;
  std::vector<std::string> replaceQuestions;
  std::vector<bool> replaceable;
  std::vector<std::string> saveOverQuestions;
  std::vector<std::string> errors;
};

// A save dialog confirmed in `folder` with the name it proposed, the chosen
// filter's suffix added when the name has none, as the dialog does.
std::function<SaveAnswer(const SaveRequest&)> ConfirmIn(const std::string& folder, int filter = 0) {
  return [folder, filter](const SaveRequest& r) {
    std::string name = r.fileName;
    if (name.find('.') == std::string::npos) name += "." + SuffixForFilter(r, filter);
    return SaveAnswer{true, folder + name};
  };
}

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
  const char* document;   // in docs/; "" for a new document
  bool option;            // the mail text (8) or the fixed name (3)
  int settingsDialog;     // the TargetKind whose settings dialog opens, 0 for none
  const char* boxName;    // the name in the save dialog's box; "" when there is no dialog
  const char* dialogTitle;
  std::vector<std::string> filters;  // patterns
  int chosenFilter;
  const char* written;    // the file written, in out/ after a dialog, else in docs/
  int tempoReadBack;      // the tempo: EditorTempo, or the format's step the dialog chose
  bool becomesDocument;   // an MML save: the document and the title follow the file
};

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
    {"PanaMelodyFixedName", 107, "song.mld", true, 3, "melody.pmd", "PIKOLA [.pmdファイルを作成]", {"*.*"}, 0,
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
  const std::pair<int, int> commands[] = {{5, 21}, {111, 4}, {101, 5}, {105, 1}, {106, 2},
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
  struct sigaction ignore {}, before {};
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
// The open dialog

TEST(OpenCommand, OffersTheEightFiltersInOrder) {
  Editor e;
  e.commands.ChooseFileToOpen();
  ASSERT_EQ(e.prompts.opens.size(), 1u);
  const OpenRequest& r = e.prompts.opens[0];
  EXPECT_EQ(r.title, "PIKOLA [ファイルを開く]");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ", "*.als;*.cmd;*.pmd;*.mld;*.mmd;*.mel;*.sml;*.mml;*.mmlc;*.mid;*.rmi"},
      {"Audio/X-Alpha5ﾌｧｲﾙ(*.als)", "*.als"},
      {"きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)", "*.cmd"},
      {"623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)", "*.pmd"},
      {"iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)", "*.mld"},
      {"MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)", "*.mmd;*.mel;*.sml"},
      {"MMLﾌｧｲﾙ(*.mml;*.mmlc)", "*.mml;*.mmlc"},
      {"MIDIﾌｧｲﾙ(*.mid;*.rmi)", "*.mid;*.rmi"},
  };
  std::vector<std::pair<std::string, std::string>> filters;
  for (const FileFilter& f : r.filters) filters.emplace_back(f.description, f.patterns);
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

}  // namespace
}  // namespace tonbo
