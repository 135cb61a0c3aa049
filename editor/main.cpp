// pikola, the melody editor.

#include <QApplication>

#include "editor/editor_sound.h"
#include "editor/main_window.h"
#include "widgets/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tonbo::InstallFontSubstitutes();
  tonbo::EditorSound sound;
  tonbo::TOKIWA window([&sound](int pitch) { sound.NoteSound(pitch); });
  window.OpenCommandLine(argc, argv);
  window.show();
  window.activateWindow();
  window.setFocus();
  return app.exec();
}
