#include "editor/help_window.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include "widgets/translations.h"

// The page lives in a static library; this keeps its resource linked in.
static void LoadHelpResource() { Q_INIT_RESOURCE(help); }

namespace tonbo::pikola {

QString HelpPage() { return CurrentInterfaceLanguage() == InterfaceLanguage::English ? kEnglishHelpPage : kHelpPage; }

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
  LoadHelpResource();
  setWindowFlag(Qt::Window);
  setWindowTitle(QCoreApplication::translate("HelpWindow", "PIKOLA ヘルプ"));
  setOpenExternalLinks(false);  // the page links only within itself
  resize(720, 640);
  setSource(QUrl(HelpPage()));
}

HelpWindow* ShowHelp(QWidget* owner) {
  static QPointer<HelpWindow> window;
  if (!window) {
    window = new HelpWindow(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);  // closing the editor ends the program, help or not
  } else {
    window->setSource(QUrl(HelpPage()));
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

QString AboutText() {
  return QCoreApplication::translate("AboutBox",
                                     "PIKOLA 着信メロディーエディター\nバージョン %1\n\n制作: tonbo プロジェクト")
      .arg(QStringLiteral(TONBO_VERSION));
}

void ShowAboutBox(QWidget* owner) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("PIKOLA"), AboutText(), QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace tonbo::pikola
