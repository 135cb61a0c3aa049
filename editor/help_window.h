#pragma once
// The editor's help page, shown in a window of its own (no web browser and
// no network needed), and the About box.

#include <QString>
#include <QTextBrowser>

namespace tonbo::pikola {

// The help pages, embedded in the program: Japanese, and English for an
// English interface (widgets/translations.h).
inline const QString kHelpPage = QStringLiteral("qrc:/help/pikola.html");
inline const QString kEnglishHelpPage = QStringLiteral("qrc:/help/pikola_en.html");
// The page of the interface's language.
QString HelpPage();

class HelpWindow : public QTextBrowser {
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
};

// Opens the help window at its contents, or brings the open one to the
// front. The window is the owner's own and goes with it.
HelpWindow* ShowHelp(QWidget* owner);

// The About box's text: the program, its version and who made it.
QString AboutText();
void ShowAboutBox(QWidget* owner);

}  // namespace tonbo::pikola
