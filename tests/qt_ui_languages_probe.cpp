// Prints, one a line, the interface languages Qt reads from this process's
// environment, as QLocale::uiLanguages() gives them; the translations test
// runs it under environments of its own.
#include <QLocale>
#include <cstdio>

int main() {
  for (const QString& language : QLocale::system().uiLanguages()) std::printf("%s\n", qPrintable(language));
  return 0;
}
