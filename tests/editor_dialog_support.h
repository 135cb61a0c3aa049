#pragma once
// What the editor's window tests share: one QApplication for the program,
// answering a modal window from inside its own event loop, and pictures
// of windows saved for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

namespace tonbo::test_support {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "editor_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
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

// Saves a picture of a window when TONBO_WINDOW_PICTURES names a folder.
inline void SavePicture(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("TONBO_WINDOW_PICTURES");
  if (!folder || !*folder) return;
  window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

}  // namespace tonbo::test_support
