// pikola, the melody editor.
//
// With PIKOLA_QUIT_AFTER_FIRST_PAINT set in the environment the program
// says "painted" on standard output as soon as its window has been painted
// once, and ends: the start-up benchmark times that.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/command_line.h"
#include "core/remembered_state.h"
#include "editor/editor_sound.h"
#include "editor/main_window.h"
#include "widgets/fonts.h"
#include "widgets/translations.h"

namespace {

class QuitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !quitting_) {
      quitting_ = true;
      QTimer::singleShot(0, qApp, [] {
        std::puts("painted");
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool quitting_ = false;
};

constexpr const char* kHelp =
    "Usage: pikola [FILE]\n"
    "Writes and edits ring melodies of old Japanese handsets. FILE, a melody of\n"
    "any format the editor reads, is opened; a path with spaces may be given\n"
    "unquoted. Only the first file named is opened.\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The window speaks Japanese under a Japanese or C locale and English under any\n"
    "other. Recent files and the window's place are kept in ~/.config/tonbo/pikola.conf;\n"
    "see man pikola.\n";

}  // namespace

int main(int argc, char** argv) {
  if (tonbo::AnswerInformationRequest(argc, argv, "pikola", kHelp)) return 0;
  QApplication app(argc, argv);
  // The desktop entry whose icon and name a Wayland desktop shows.
  QGuiApplication::setDesktopFileName("pikola");
  tonbo::InstallFontSubstitutes();
  tonbo::InstallInterfaceLanguageFromEnvironment("pikola");
  tonbo::pikola::EditorSound sound;
  tonbo::pikola::TOKIWA window([&sound](int pitch) { sound.NoteSound(pitch); });
  QuitAfterFirstPaint quitAfterFirstPaint;
  if (qEnvironmentVariableIsSet("PIKOLA_QUIT_AFTER_FIRST_PAINT"))
    window.client()->installEventFilter(&quitAfterFirstPaint);
  window.RememberIn(tonbo::EditorStatePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  window.OpenCommandLine(argc, argv);
  window.show();
  window.activateWindow();
  window.setFocus();
  if (!sound.HasDevice()) window.SayNoSound();
  return app.exec();
}
