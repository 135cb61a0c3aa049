// The main window's file commands reach their dialogs and act on the
// answers: the open dialog and its cancel, the saves and what they do to
// the document and the title, the error box, the pseudo-chord check mark,
// the detail settings, About and help.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <filesystem>

#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor/settings_dialog_view.h"
#include "editor_dialog_support.h"
#include "editor_qt_support.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::MessageBoxSeen;
using test_support::TempDir;
using test_support::TypeName;
using test_support::WhenMessageBoxOpens;
using test_support::WhenModalOpens;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

struct Window : editor_test::WithApp {
  Window() : w([](int) {}) {
    w.show();
    QApplication::processEvents();
  }
  std::string Title() const { return w.windowTitle().toStdString(); }
  // Opens a copy of an example into the editor; the notice of what it
  // left out is closed.
  void OpenExample(const std::string& name) {
    w.OpenIntoEditor(dir.Write(name, test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/" + name)));
    CloseBoxes();
  }
  void CloseBoxes() {
    for (QMessageBox* box : w.findChildren<QMessageBox*>()) box->close();
  }
  TempDir dir;
  TOKIWA w;
};

void Escape(QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }

TEST(MainWindowFiles, TheOpenDialogOpensTheChosenFileAndACancelKeepsTheDocument) {
  Window m;
  m.OpenExample("demo.mml");
  const std::string other = m.dir.Write(
      "tune.mml", test_support::ReadFile(std::string(TONBO_SOURCE_DIR) + "/examples/two_tracks.mml"));
  WhenModalOpens([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PIKOLA [ファイルを開く]"));
    Escape(dialog);
  });
  m.w.Command(command::kOpen);
  EXPECT_EQ(m.Title(), "PIKOLA[demo.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, m.dir / "demo.mml");

  WhenModalOpens([](QWidget* dialog) { TypeName(dialog, "tune.mml"); });  // in the document's folder
  m.w.Command(command::kOpen);
  m.CloseBoxes();
  EXPECT_EQ(m.Title(), "PIKOLA[tune.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, other);
  EXPECT_EQ(m.w.tempoField()->text(), "108");
  EXPECT_EQ(m.w.score()->editor().count(), 26);
}

// Exports leave the document and the title; an MML save makes the file
// the document; a save over then writes it without a dialog.
TEST(MainWindowFiles, SavesAndExportsFollowTheDocumentAndTheTitle) {
  Window m;
  m.OpenExample("demo.mml");
  WhenModalOpens([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PIKOLA [.midファイルを作成]"));
    TypeName(dialog, "tune");
  });
  m.w.Command(command::kExportMidi);
  EXPECT_TRUE(fs::exists(m.dir / "tune.mid"));
  EXPECT_EQ(m.Title(), "PIKOLA[demo.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, m.dir / "demo.mml");

  WhenModalOpens([](QWidget* dialog) { TypeName(dialog, "copy"); });
  m.w.Command(command::kSaveAsNewMml);
  EXPECT_EQ(m.Title(), "PIKOLA[copy.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, m.dir / "copy.mml");

  ScoreEditor& score = m.w.score()->editor();
  const int count = score.count();
  score.ScoreInsertNote(72, 5);
  m.w.Command(command::kSaveOverAsMml);  // no dialog: WhenModalOpens would fail the test
  m.w.OpenIntoEditor(m.dir / "copy.mml");
  EXPECT_EQ(score.count(), count + 1);
}

TEST(MainWindowFiles, AFailedSaveShowsTheErrorBoxAndKeepsTheTitle) {
  Window m;
  m.OpenExample("demo.mml");
  const std::string gone = m.dir / "gone/a.mml";
  m.w.state().DocumentPath = gone;
  MessageBoxSeen box;
  WhenMessageBoxOpens(box);
  m.w.Command(command::kSaveOverAsMml);
  EXPECT_EQ(box.caption, QStringLiteral("ERROR"));
  EXPECT_TRUE(box.text.contains(Q(gone))) << box.text.toStdString();
  EXPECT_EQ(m.Title(), "PIKOLA[demo.mml]");
  EXPECT_EQ(m.w.state().DocumentPath, gone);
}

TEST(MainWindowFiles, PseudoChordsToggleWithTheirCheckMark) {
  Window m;
  for (int expected : {2, 0, 2}) {
    m.w.Command(command::kPseudoChord);
    EXPECT_EQ(m.w.converter().state.PseudoChord, expected);
    EXPECT_EQ(m.w.menu()->IsChecked(command::kPseudoChord), expected != 0);
  }
}

// OK stores the dialog's fields and sets the check mark of item 130 from
// the pseudo-chord option; CANCEL changes neither.
TEST(MainWindowFiles, DetailSettingsOkStoresTheFieldsAndSetsThePseudoChordMark) {
  for (bool ok : {false, true}) {
    Window m;
    m.w.converter().state.PseudoChord = 2;  // not shown by the menu yet
    WhenModalOpens([ok](QWidget* dialog) {
      auto* view = static_cast<SettingsDialogView*>(dialog);
      EXPECT_EQ(view->windowTitle(), QString::fromUtf8(DetailSettingsTemplate().caption));
      auto* field = qobject_cast<QLineEdit*>(view->Widget(detail_ids::kShortNoteCut));
      ASSERT_NE(field, nullptr);
      field->selectAll();
      QTest::keyClicks(field, "7");
      QTest::mouseClick(view->Widget(ok ? detail_ids::kOk : detail_ids::kCancel), Qt::LeftButton);
    });
    m.w.Command(command::kDetailSettings);
    EXPECT_EQ(m.w.converter().state.ShortNoteCut, ok ? 7 : 0) << ok;
    EXPECT_EQ(m.w.menu()->IsChecked(command::kPseudoChord), ok) << ok;
  }
}

TEST(MainWindowFiles, AboutAndHelp) {
  Window m;
  MessageBoxSeen box;
  WhenMessageBoxOpens(box);
  m.w.Command(command::kAbout);
  EXPECT_EQ(box.caption, QStringLiteral("PIKOLA"));

  m.w.Command(command::kHelpContents);
  auto* help = m.w.findChild<HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->isWindow());
  help->close();
}

}  // namespace
}  // namespace tonbo
