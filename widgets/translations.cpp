/*
 * Switches the interface language by swapping three translators: the program's texts, the shared
 * texts and Qt's own. InstallInterfaceLanguage records the language, passes each translator
 * through Replace and routes the logic's texts to Translated. InstallQtTexts fills in a missing Qt
 * translator for the recorded language. Both need the application object and do nothing without
 * it.
 */
#include "widgets/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/ui_text.h"

namespace tonbo {
namespace {

// The translators installed, owned by the application.
QTranslator* programTexts = nullptr;
QTranslator* sharedTexts = nullptr;
QTranslator* qtTexts = nullptr;
InterfaceLanguage current = InterfaceLanguage::Japanese;

QString Code(InterfaceLanguage language) { return QString::fromLatin1(LanguageCode(language)); }

// Loads a translator and installs it in place of `installed`; an empty
// file name only removes the old one.
void Replace(QTranslator*& installed, const QString& file, const QString& folder) {
  // Clearing the old one first means a failed load leaves `installed` null, not dangling.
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

// The logic's texts through Qt's translators (core/ui_text.h).
std::string Translated(const char* context, const char* text) {
  return QCoreApplication::translate(context, text).toStdString();
}

void InstallQtTranslation(InterfaceLanguage language) {
  Replace(qtTexts, QStringLiteral("qtbase_") + Code(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace

void InstallInterfaceLanguage(InterfaceLanguage language, std::string_view program) {
  if (!qApp) return;
  current = language;
  // Loaded for Japanese too, as Qt's own source texts are English.
  InstallQtTranslation(language);
  // The source texts are the Japanese ones.
  const bool translated = language != InterfaceLanguage::Japanese;
  const QString suffix = u'_' + Code(language);
  // Qt searches the latest installed translator first, so the program's texts, installed next, win
  // over these.
  Replace(sharedTexts, translated ? QStringLiteral("tonbo") + suffix : QString(), QStringLiteral(":/i18n"));
  Replace(programTexts, translated ? QString::fromUtf8(program.data(), qsizetype(program.size())) + suffix : QString(),
          QStringLiteral(":/i18n"));
  SetUiTranslator(&Translated);
}

InterfaceLanguage InstallInterfaceLanguageFromEnvironment(std::string_view program) {
  const InterfaceLanguage language = ChooseInterfaceLanguage(ProcessLocaleEnvironment());
  InstallInterfaceLanguage(language, program);
  return language;
}

InterfaceLanguage CurrentInterfaceLanguage() { return current; }

void InstallQtTexts() {
  // A load that failed left `qtTexts` null, so calling again retries it.
  if (qApp && !qtTexts) InstallQtTranslation(current);
}

}  // namespace tonbo
