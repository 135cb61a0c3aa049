#pragma once
// What the editor's dialog tests share: the application before any test,
// answering a modal window from inside its own event loop, and pictures
// of windows saved for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

#include "editor_qt_support.h"

namespace tonbo::test_support {

// The editor tests' one application, made before the first test.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override { editor_test::App(); }
};
inline ::testing::Environment* const kQtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

// Runs `answer` on the modal window that opens next (a dialog's exec()),
// once it is shown. Gives up after a few seconds, closing what is open,
// so that a test that misses its window fails instead of hanging.
inline void WhenModalOpens(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer;
  const auto started = std::chrono::steady_clock::now();
  QObject::connect(poll, &QTimer::timeout, [poll, answer, started] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      poll->stop();
      poll->deleteLater();
      answer(modal);
      return;
    }
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(5)) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window opened";
      if (modal) modal->close();
    }
  });
  poll->start(10);
}

// What the next message box showed; it is answered with OK.
struct MessageBoxSeen {
  QString caption;
  QString text;
};
inline void WhenMessageBoxOpens(MessageBoxSeen& seen) {
  WhenModalOpens([&seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen.caption = box->windowTitle();
    seen.text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

// Answers the next message box with the button whose text is `answer`
// ("保存", "破棄", "キャンセル" for the question before unsaved changes go),
// keeping what the box showed.
inline void WhenMessageBoxOpens(MessageBoxSeen& seen, const QString& answer) {
  WhenModalOpens([&seen, answer](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen.caption = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == answer) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button " << answer.toStdString();
    box->close();
  });
}

// A file dialog answered with a name typed into its box, as a person
// does: into the box with the keyboard's focus, which the dialog leaves
// alone when it then finds the file whose name it proposed.
inline void TypeName(QWidget* dialog, const std::string& name) {
  auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }));
  box->selectAll();
  QTest::keyClicks(box, QString::fromStdString(name));
  QTest::keyClick(box, Qt::Key_Return);
}

// Saves a picture of a window when TONBO_WINDOW_PICTURES names a folder.
inline void SavePicture(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("TONBO_WINDOW_PICTURES");
  if (!folder || !*folder) return;
  window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

}  // namespace tonbo::test_support
