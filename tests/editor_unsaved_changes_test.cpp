// The question before unsaved changes go: New, Open, a dropped file, Exit
// and closing the window each ask "変更を保存しますか?" when the part is
// modified and only then, before anything else of the command; 保存 saves
// the document being left as the save over as MML does, 破棄 goes on, and
// キャンセル does nothing. What makes the part modified, and what not.
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/converter.h"
#include "editor/document_files.h"
#include "editor/editor_messages.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/score_window.h"
#include "editor_dialog_support.h"
#include "editor_qt_support.h"
#include "test_support.h"
#include "widgets/scroll_code_bar.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::TypeName;

constexpr int kEvZ = 44;
const QString kQuestion = QStringLiteral("変更を保存しますか?");

// Answers every modal window that opens while it lives: message boxes with
// the button named by the next answer, file dialogs by `fileDialog` (Escape
// when there is none). Keeps in order what it saw: "question" for the
// question, "error" for another box, "open" and "save" for the dialogs.
class Modals {
 public:
  explicit Modals(std::vector<QString> answers, std::function<void(QWidget*)> fileDialog = nullptr)
      : answers_(std::move(answers)), fileDialog_(std::move(fileDialog)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start(10);
  }
  // Called as the question shows, before it is answered.
  std::function<void()> onQuestion;
  std::vector<std::string> seen;

  // Waits until nothing modal is open any more and the answers are used.
  bool Settle() {
    return QTest::qWaitFor([this] { return next_ == answers_.size() && !QApplication::activeModalWidget(); }, 5000);
  }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == handled_) return;
    handled_ = modal;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      seen.push_back(dialog->acceptMode() == QFileDialog::AcceptOpen ? "open" : "save");
      if (fileDialog_)
        fileDialog_(dialog);
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    // What opening a file left out is told, not asked.
    if (box->windowTitle() == QString::fromUtf8(messages::kOpenNoticeCaption)) {
      box->close();
      return;
    }
    const bool question = box->text() == kQuestion;
    seen.push_back(question ? "question" : "error");
    if (question && onQuestion) onQuestion();
    const QString answer = next_ < answers_.size() ? answers_[next_++] : QString();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == answer || (answer.isEmpty() && box->buttonRole(b) == QMessageBox::AcceptRole)) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button " << answer.toStdString() << " on " << box->text().toStdString();
    box->close();
  }

  std::vector<QString> answers_;
  std::size_t next_ = 0;
  std::function<void(QWidget*)> fileDialog_;
  QPointer<QWidget> handled_;
  QTimer poll_;
};

// The notes a file opens with in the editor.
int NotesIn(const std::string& path) {
  Converter converter{Program::Editor};
  ScoreEditor score;
  EditorState state;
  OpenIntoEditor(converter, score, state, path);
  return score.count();
}

// A document the part holds whole, so that saving over it asks nothing
// more than the question before unsaved changes go.
constexpr const char* kWholeDocument =
    "'Dragonfly Waltz'\nT132\n{\n  L8 O7 e4 g c4 e d4. c16 d16 e2\n  f4 a > c4 < a g4. e16 f16 g2\n"
    "  e4 c d4 < b > c2. r4\n}\n";

struct Window : editor_test::WithApp {
  Window() : w([](int) {}) {
    doc = dir.WriteText("doc.mml", kWholeDocument);
    other = dir.Write("other.mml", test_support::ReadFile(test_support::Example("two_tracks.mml")));
    docBytes = test_support::ReadFile(doc);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.OpenIntoEditor(doc);
    notes = w.score()->editor().count();
  }
  ~Window() {
    for (QMessageBox* box : w.findChildren<QMessageBox*>()) box->close();
  }
  void EnterNote() { editor_test::TapNativeKey(&w, kEvZ, Qt::Key_Z, "z"); }
  int count() { return w.score()->editor().count(); }

  TempDir dir;
  std::string doc, other;
  test_support::Bytes docBytes;
  int notes = 0;
  TOKIWA w;
};

enum class Trigger { New, Open, Drop, Exit, Close };

struct TriggerCase {
  const char* name;
  Trigger trigger;
  // Whether the command went on: what it does when nothing stops it.
  std::function<bool(Window&)> wentOn;
};

const TriggerCase kTriggers[] = {
    {"New", Trigger::New, [](Window& m) { return m.count() == 0 && m.w.windowTitle() == "PIKOLA"; }},
    {"Open", Trigger::Open, [](Window& m) { return m.w.state().DocumentPath == m.other; }},
    {"a dropped file", Trigger::Drop, [](Window& m) { return m.w.state().DocumentPath == m.other; }},
    {"Exit", Trigger::Exit, [](Window& m) { return !m.w.isVisible(); }},
    {"closing the window", Trigger::Close, [](Window& m) { return !m.w.isVisible(); }},
};

void Pull(Window& m, Trigger trigger) {
  switch (trigger) {
    case Trigger::New: m.w.Command(command::kNew); break;
    case Trigger::Open: m.w.Command(command::kOpen); break;
    case Trigger::Drop: editor_test::DropFile(&m.w, m.other); break;
    case Trigger::Exit: m.w.Command(command::kExit); break;
    case Trigger::Close: m.w.close(); break;
  }
}

// Each trigger with an unmodified part, and with a modified one answered
// each of the three ways.
TEST(UnsavedChanges, EachTriggerAsksOnlyForAModifiedPartAndActsOnEachAnswer) {
  struct Answer {
    const char* name;
    bool modified;
    QString button;
  } answers[] = {
      {"unmodified", false, {}},
      {"保存", true, "保存"},
      {"破棄", true, "破棄"},
      {"キャンセル", true, "キャンセル"},
  };
  for (const TriggerCase& t : kTriggers)
    for (const Answer& a : answers) {
      const std::string what = std::string(t.name) + ", " + a.name;
      Window m;
      if (a.modified) m.EnterNote();
      const int notes = m.count();
      std::string documentAsked;
      Modals modals(a.modified ? std::vector<QString>{a.button} : std::vector<QString>{},
                    [&m](QWidget* dialog) { TypeName(dialog, "other.mml"); });
      modals.onQuestion = [&] { documentAsked = m.w.state().DocumentPath; };
      Pull(m, t.trigger);
      ASSERT_TRUE(modals.Settle()) << what;
      QApplication::processEvents();

      const bool goesOn = a.button != "キャンセル";
      std::vector<std::string> expected;
      if (a.modified) expected.push_back("question");
      if (t.trigger == Trigger::Open && goesOn) expected.push_back("open");
      EXPECT_EQ(modals.seen, expected) << what;
      EXPECT_EQ(t.wentOn(m), goesOn) << what;
      // The question comes first: the document is still the one being left.
      if (a.modified) {
        EXPECT_EQ(documentAsked, m.doc) << what;
      }
      // 保存 writes the document being left, nothing else does.
      EXPECT_EQ(NotesIn(m.doc), a.button == "保存" ? m.notes + 1 : m.notes) << what;
      if (a.button != "保存") {
        EXPECT_EQ(test_support::ReadFile(m.doc), m.docBytes) << what;
      }
      EXPECT_EQ(NotesIn(m.other), 26) << what;
      if (!goesOn) {
        EXPECT_EQ(m.count(), notes) << what;
        EXPECT_EQ(m.w.state().DocumentPath, m.doc) << what;
        EXPECT_TRUE(m.w.isVisible()) << what;
        EXPECT_TRUE(m.w.score()->editor().Modified()) << what;
      }
    }
}

TEST(UnsavedChanges, TheQuestionBox) {
  Window m;
  m.EnterNote();
  QString caption, text;
  QStringList buttons;
  QString defaultButton;
  test_support::WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    test_support::SavePicture(*box, "unsaved_changes_question");
    caption = box->windowTitle();
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    if (box->defaultButton()) defaultButton = box->defaultButton()->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  m.w.Command(command::kNew);
  EXPECT_EQ(caption, "PIKOLA");
  EXPECT_EQ(text, kQuestion);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"キャンセル", "保存", "破棄"}));
  EXPECT_EQ(defaultButton, "保存");
  EXPECT_EQ(m.count(), m.notes + 1);  // Escape is キャンセル
}

// 保存 saves as the save over as MML does: a document without a name asks
// for one, and a save that is cancelled or fails cancels the command.
TEST(UnsavedChanges, ASaveThatDoesNotHappenCancelsTheCommand) {
  Window m;
  m.w.Command(command::kNew);
  m.EnterNote();
  {
    Modals modals({"保存"});  // the save dialog is left with Escape
    m.w.Command(command::kNew);
    ASSERT_TRUE(modals.Settle());
    EXPECT_EQ(modals.seen, (std::vector<std::string>{"question", "save"}));
    EXPECT_EQ(m.count(), 1);
  }
  {
    // A whole path: with no document the dialog starts in the working folder.
    Modals modals({"保存"}, [&m](QWidget* dialog) { TypeName(dialog, m.dir / "named"); });
    m.w.Command(command::kNew);
    ASSERT_TRUE(modals.Settle());
    EXPECT_EQ(modals.seen, (std::vector<std::string>{"question", "save"}));
    EXPECT_EQ(m.count(), 0);
  }
  EXPECT_EQ(NotesIn(m.dir / "named.mml"), 1);

  m.EnterNote();
  m.w.state().DocumentPath = m.dir / "gone/a.mml";
  {
    Modals modals({"保存", ""});  // the error box is answered with OK
    m.w.close();
    ASSERT_TRUE(modals.Settle());
    EXPECT_EQ(modals.seen, (std::vector<std::string>{"question", "error"}));
    EXPECT_TRUE(m.w.isVisible());
    EXPECT_EQ(m.count(), 1);
  }
}

// What leaves the part modified and what not, told by whether closing the
// window asks.
TEST(UnsavedChanges, WhatMakesThePartModified) {
  struct Case {
    const char* name;
    std::function<void(Window&)> act;
    bool asks;
  } cases[] = {
      {"nothing done", [](Window&) {}, false},
      {"a note entered", [](Window& m) { m.EnterNote(); }, true},
      {"a note entered and undone",
       [](Window& m) {
         m.EnterNote();
         m.w.score()->EditCommand(command::kUndo);
       },
       false},
      {"the tempo changed", [](Window& m) { emit m.w.tempoSpinner()->scrolled(SB_LINEUP, 0); }, true},
      {"the tempo changed and changed back",
       [](Window& m) {
         emit m.w.tempoSpinner()->scrolled(SB_LINEUP, 0);
         emit m.w.tempoSpinner()->scrolled(SB_LINEDOWN, 0);
       },
       false},
      {"the caret moved and notes selected",
       [](Window& m) {
         m.w.score()->EditCommand(command::kSelectAll);
         editor_test::TapNativeKey(&m.w, 102, Qt::Key_Home);
       },
       false},
      {"saved over as MML",
       [](Window& m) {
         m.EnterNote();
         m.w.Command(command::kSaveOverAsMml);
       },
       false},
      {"saved as a new MML document",
       [](Window& m) {
         m.EnterNote();
         test_support::WhenModalOpens([](QWidget* dialog) { TypeName(dialog, "copy.mml"); });
         m.w.Command(command::kSaveAsNewMml);
       },
       false},
      {"exported as MIDI",
       [](Window& m) {
         m.EnterNote();
         test_support::WhenModalOpens([](QWidget* dialog) { TypeName(dialog, "tune.mid"); });
         m.w.Command(command::kExportMidi);
       },
       true},
      {"a file opened",
       [](Window& m) {
         m.EnterNote();
         m.w.OpenIntoEditor(m.other);
       },
       false},
      {"New",
       [](Window& m) {
         emit m.w.tempoSpinner()->scrolled(SB_LINEUP, 0);
         test_support::MessageBoxSeen seen;
         test_support::WhenMessageBoxOpens(seen, "破棄");
         m.w.Command(command::kNew);
       },
       false},
  };
  for (const Case& c : cases) {
    Window m;
    c.act(m);
    QApplication::processEvents();
    Modals modals(c.asks ? std::vector<QString>{"キャンセル"} : std::vector<QString>{});
    m.w.close();
    ASSERT_TRUE(modals.Settle()) << c.name;
    EXPECT_EQ(modals.seen, c.asks ? std::vector<std::string>{"question"} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(m.w.isVisible(), c.asks) << c.name;
  }
}

}  // namespace
}  // namespace tonbo
