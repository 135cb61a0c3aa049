// The file commands' prompts as Qt windows: the open and save dialogs set
// up from their requests, the filter chosen in a save dialog giving a typed
// name its extension, the questions before a file is replaced, and the
// error box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "editor/file_dialogs.h"
#include "editor_dialog_support.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using test_support::MessageBoxSeen;
using test_support::TempDir;
using test_support::WhenMessageBoxOpens;
using test_support::WhenModalOpens;

// Expected texts hold Japanese, so their UTF-8 bytes are decoded before being compared with what
// the widgets show.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Both helpers look children up by the object names inside Qt's own file dialog. A native system
// dialog has no such child widgets, so findChild would return null there.
QLineEdit* NameBox(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
QComboBox* FilterBox(QWidget* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }

// Types a name into a file dialog's box and presses Enter, as a person does.
void TypeNameAndEnter(QWidget* dialog, const QString& name) {
  QLineEdit* box = NameBox(dialog);
  // ASSERT_NE returns from this helper only, not from the test that called it, and it needs a
  // function returning void.
  ASSERT_NE(box, nullptr);
  // A save dialog opens with a proposed name in the box. Selecting it first makes the typed keys
  // replace it; otherwise "song" typed at the end of "song" would give "songsong".
  box->selectAll();
  QTest::keyClicks(box, name);
  QTest::keyClick(box, Qt::Key_Return);
}

SaveRequest MozioSave(const std::string& folder) {
  return {"PIKOLA [.mmdファイルを作成]",
          folder,
          "song",
          "mmd",
          {{"AN-X31Severﾌｧｲﾙ", "*.mmd"}, {"ﾄﾞｯﾄiﾌｧｲﾙ", "*.mel"}, {"ﾄﾞｯﾄi試聴用ﾌｧｲﾙ", "*.sml"}}};
}

TEST(QtFileFilters, PatternsGoInParenthesesAndStarDotStarIsEveryFile) {
  // The description keeps its own parentheses and semicolons. The patterns follow in a second
  // pair, separated by spaces, and Qt reads that last pair as the filter.
  EXPECT_EQ(QtFileFilter({"MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)", "*.mmd;*.mel;*.sml"}),
            Q("MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml) (*.mmd *.mel *.sml)"));
  // Qt matches "*.*" literally, so a name without a dot would be hidden; "*" lets it through.
  EXPECT_EQ(QtFileFilter({"すべてのﾌｧｲﾙ", "*.*"}), Q("すべてのﾌｧｲﾙ (*)"));
}

TEST(OpenDialog, ShowsTheRequestAndReturnsATypedFile) {
  TempDir dir;
  const std::string wam = dir.WriteText("tune.wam", "x");  // no filter offers .wam
  const OpenRequest request{"PIKOLA [ファイルを開く]",
                            dir.File(""),
                            "",
                            {{"全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ", "*.als;*.mld"}, {"iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)", "*.mld"}}};
  EditorFilePrompts prompts(nullptr);
  // The handler is set before the call because AskFileToOpen does not return until the dialog is
  // closed. The lambda drives the dialog from inside that call.
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), Q("PIKOLA [ファイルを開く]"));
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({Q("全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ (*.als *.mld)"), Q("iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld) (*.mld)")}));
    // The box hides the pattern list that was appended for Qt, while nameFilters() above still
    // carries it. The "(*.mld)" left here belongs to the description.
    EXPECT_EQ(FilterBox(dialog)->itemText(1), Q("iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)"));  // shown as described
    // absolutePath() has no slash at the end and dir.File("") has one, so it is added before
    // comparing.
    EXPECT_EQ(dialog->directory().absolutePath().toStdString() + "/", dir.File(""));
    TypeNameAndEnter(dialog, QStringLiteral("tune.wam"));
  });
  // Only the bare name was typed; the answer is the full path in the request's folder.
  EXPECT_EQ(prompts.AskFileToOpen(request), wam);

  WhenModalOpens([](QWidget* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Escape); });
  EXPECT_EQ(prompts.AskFileToOpen(request), std::nullopt);
}

// Files from the handsets often have upper-case names; the filters match
// whatever the case.
TEST(OpenDialog, FiltersMatchUpperCaseExtensions) {
  TempDir dir;
  dir.WriteText("OLD.MLD", "x");
  dir.WriteText("new.mld", "x");
  dir.WriteText("notes.txt", "x");
  const OpenRequest request{"PIKOLA [ファイルを開く]", dir.File(""), "", {{"iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)", "*.mld"}}};
  EditorFilePrompts prompts(nullptr);
  QStringList listed;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // The folder is read in the background.
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 2, 5000);
    // Rows are counted under the view's root index, which is the folder shown, not the top of the
    // file system model.
    for (int row = 0; row < 2; ++row) listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    // The listing is all this test needs, so the dialog is dismissed and its answer ignored.
    dialog->reject();
  });
  prompts.AskFileToOpen(request);
  // Sorting makes the result independent of the view's order. The comparison is case-sensitive, so
  // "OLD.MLD" comes before "new.mld".
  listed.sort();
  EXPECT_EQ(listed, QStringList({QStringLiteral("OLD.MLD"), QStringLiteral("new.mld")}));
}

TEST(SaveDialog, TheChosenFilterGivesATypedNameItsExtension) {
  TempDir dir;
  EditorFilePrompts prompts(nullptr);
  struct Case {
    int presses;  // Down presses in the filter box
    const char* written;
  };
  // The lambda captures c by reference, which holds because the dialog opens and closes within the
  // same turn of the loop.
  for (const Case& c : {Case{0, "song.mmd"}, Case{1, "song.mel"}, Case{2, "song.sml"}}) {
    WhenModalOpens([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      EXPECT_EQ(dialog->windowTitle(), Q("PIKOLA [.mmdファイルを作成]"));
      EXPECT_EQ(NameBox(dialog)->text(), QStringLiteral("song"));
      // Each Down moves the choice one filter on from index 0: two presses reach index 2, and the
      // typed "song" comes back as song.sml.
      for (int i = 0; i < c.presses; ++i) QTest::keyClick(FilterBox(dialog), Qt::Key_Down);
      EXPECT_EQ(FilterBox(dialog)->currentIndex(), c.presses);
      TypeNameAndEnter(dialog, QStringLiteral("song"));
    });
    const SaveAnswer answer = prompts.AskSaveName(MozioSave(dir.File("")));
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.path, dir.File(c.written));
  }
  // A name typed with an extension keeps it.
  WhenModalOpens([](QWidget* dialog) { TypeNameAndEnter(dialog, QStringLiteral("tune.mel")); });
  // The first filter, .mmd, is still chosen here, so the result must be neither tune.mmd nor
  // tune.mel.mmd.
  EXPECT_EQ(prompts.AskSaveName(MozioSave(dir.File(""))).path, dir.File("tune.mel"));
}

// The save dialog leaves the question about a file that exists to the
// file commands, which know where a link leads and whether it may be
// written.
TEST(SaveDialog, ReturnsAnExistingFileWithoutAskingItself) {
  TempDir dir;
  const std::string existing = dir.WriteText("song.mmd", "old");
  EditorFilePrompts prompts(nullptr);
  // The typed "song" gains .mmd from the first filter and so lands on the file that exists.
  WhenModalOpens([](QWidget* dialog) { TypeNameAndEnter(dialog, QStringLiteral("song")); });
  const SaveAnswer answer = prompts.AskSaveName(MozioSave(dir.File("")));
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.path, existing);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The buttons of a message box by their texts, and the default's.
QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* b : box->buttons()) texts << b->text();
  // Button order on screen varies with the platform's style, so the texts are sorted. Expected
  // lists must be in code point order: いいえ before はい, and キャンセル, 保存, 別名で保存.
  texts.sort();
  return texts;
}

TEST(ReplaceQuestion, AsksYesOrNoWithNoTheDefaultAndSaysOnlyOkForAProtectedFile) {
  EditorFilePrompts prompts(nullptr);
  struct Case {
    bool canReplace;
    const char* press;  // the button pressed; "" for Escape
    bool replaced;
  } cases[] = {{true, "はい", true}, {true, "いいえ", false}, {true, "", false}, {false, "OK", false}};
  for (const Case& c : cases) {
    QStringList buttons;
    // What the box showed is copied out in the handler and checked after AskReplace returns, when
    // the box is no longer open. Declaring these inside the loop keeps one case's texts from
    // passing for the next one's.
    QString caption, text, preset;
    WhenModalOpens([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      buttons = ButtonTexts(box);
      if (box->defaultButton()) preset = box->defaultButton()->text();
      // Escape leaves the question without choosing a button, and that has to count as a no.
      if (!*c.press) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      // The text must match a button exactly, or nothing is clicked.
      for (QAbstractButton* b : box->buttons())
        if (b->text() == Q(c.press)) b->click();
    });
    // With canReplace false the answer is false even after OK, so the caller never takes an
    // acknowledgement for consent.
    EXPECT_EQ(prompts.AskReplace("「/tmp/a.mml」はすでにあります。", c.canReplace), c.replaced) << c.press;
    EXPECT_EQ(caption, Q("上書きの確認"));
    EXPECT_EQ(text, Q("「/tmp/a.mml」はすでにあります。"));
    if (c.canReplace) {
      EXPECT_EQ(buttons, QStringList({Q("いいえ"), Q("はい")}));
      // With いいえ preset, a hasty Enter keeps the old file.
      EXPECT_EQ(preset, Q("いいえ"));
    } else {
      EXPECT_EQ(buttons, QStringList({Q("OK")}));
    }
  }
}

TEST(SaveOverQuestion, OffersSaveSaveAsAndCancelWithSaveAsTheDefault) {
  EditorFilePrompts prompts(nullptr);
  struct Case {
    const char* press;  // "" for Escape, "Return" for the default
    SaveOverAnswer answer;
  } cases[] = {{"保存", SaveOverAnswer::Save},
               {"別名で保存", SaveOverAnswer::SaveAs},
               {"キャンセル", SaveOverAnswer::Cancel},
               {"", SaveOverAnswer::Cancel},
               {"Return", SaveOverAnswer::SaveAs}};
  for (const Case& c : cases) {
    QStringList buttons;
    QString caption;
    WhenModalOpens([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      buttons = ButtonTexts(box);
      if (!*c.press) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (std::string(c.press) == "Return") {
        // Return is sent to the box itself, not to a button, so the outcome shows which button is
        // the default: SaveAs, which leaves the document's file alone. The std::string above makes
        // the comparison one of characters, not of pointers.
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        for (QAbstractButton* b : box->buttons())
          if (b->text() == Q(c.press)) b->click();
      }
    });
    EXPECT_EQ(prompts.AskSaveOver("「a.mml」に上書き保存すると…"), c.answer) << c.press;
    EXPECT_EQ(caption, Q("上書き保存"));
    EXPECT_EQ(buttons, QStringList({Q("キャンセル"), Q("保存"), Q("別名で保存")}));
  }
}

TEST(SaveDialog, ACancelConfirmsNothing) {
  TempDir dir;
  EditorFilePrompts prompts(nullptr);
  WhenModalOpens([](QWidget* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Escape); });
  // Only the flag is checked; a path in an unconfirmed answer is not relied on.
  EXPECT_FALSE(prompts.AskSaveName(MozioSave(dir.File(""))).confirmed);
}

TEST(ErrorBox, ShowsTheTextUnderTheErrorCaption) {
  EditorFilePrompts prompts(nullptr);
  MessageBoxSeen box;
  // The box to fill in is handed over before ShowError runs, and must outlive that call.
  WhenMessageBoxOpens(box);
  prompts.ShowError("ファイルを書き込めませんでした。\n\n/tmp/x.mml");
  EXPECT_EQ(box.caption, QStringLiteral("ERROR"));
  EXPECT_EQ(box.text, Q("ファイルを書き込めませんでした。\n\n/tmp/x.mml"));
}

TEST(QtTexts, TheFileDialogsSpeakJapanese) {
  EditorFilePrompts prompts(nullptr);  // installs Qt's Japanese texts
  // The context and the source text, ampersand included, must be exactly Qt's own. When no
  // translation is found, translate() returns the English source, so the comparison fails if the
  // Japanese texts are not installed.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), Q("ファイル名(&N):"));
}

}  // namespace
}  // namespace tonbo
