#include "widgets/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tonbo {
namespace {

// The translators installed, owned by the application.
QTranslator* programTexts = nullptr;
QTranslator* qtTexts = nullptr;
InterfaceLanguage current = InterfaceLanguage::Japanese;

QString Code(InterfaceLanguage language) { return QString::fromLatin1(LanguageCode(language)); }

// Loads a translator and installs it in place of `installed`; an empty
// file name only removes the old one.
void Replace(QTranslator*& installed, const QString& file, const QString& folder) {
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (file.isEmpty()) return;
  auto* translator = new QTranslator(qApp);
  if (translator->load(file, folder) && QCoreApplication::installTranslator(translator))
    installed = translator;
  else
    delete translator;
}

void InstallQtTranslation(InterfaceLanguage language) {
  Replace(qtTexts, QStringLiteral("qtbase_") + Code(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace

void InstallInterfaceLanguage(InterfaceLanguage language, std::string_view program) {
  if (!qApp) return;
  current = language;
  InstallQtTranslation(language);
  // The source texts are the Japanese ones.
  const QString own = language == InterfaceLanguage::Japanese
                          ? QString()
                          : QString::fromUtf8(program.data(), qsizetype(program.size())) + u'_' + Code(language);
  Replace(programTexts, own, QStringLiteral(":/i18n"));
}

InterfaceLanguage InstallInterfaceLanguageFromEnvironment(std::string_view program) {
  const InterfaceLanguage language = ChooseInterfaceLanguage(ProcessLocaleEnvironment());
  InstallInterfaceLanguage(language, program);
  return language;
}

InterfaceLanguage CurrentInterfaceLanguage() { return current; }

void InstallQtTexts() {
  if (qApp && !qtTexts) InstallQtTranslation(current);
}

}  // namespace tonbo
