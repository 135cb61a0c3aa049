// The windows' language: the choice agrees with Qt's own reading of the
// environment, Qt's texts (its dialogs' buttons) follow it, and the
// programs' translation files hold an English text for every Japanese one
// their sources mark.
#include "widgets/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QXmlStreamReader>

#include "test_support.h"
#include "widgets_support.h"

namespace tonbo {
namespace {

using test_support::RunProgram;

// The language Qt's translators would take for an environment: the first
// of its interface languages that names a language.
std::optional<InterfaceLanguage> QtsLanguage(const LocaleEnvironment& e) {
  const test_support::ProgramRun run = RunProgram(
      {UI_LANGUAGES_PROBE},
      {.env = {"LANGUAGE=" + e.language, "LC_ALL=" + e.lcAll, "LC_MESSAGES=" + e.lcMessages, "LANG=" + e.lang}});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const QString& name : QString::fromStdString(run.out).split(u'\n', Qt::SkipEmptyParts)) {
    const QLocale::Language language = QLocale(name).language();
    if (language == QLocale::Japanese) return InterfaceLanguage::Japanese;
    if (language != QLocale::C && language != QLocale::AnyLanguage) return InterfaceLanguage::English;
  }
  return std::nullopt;  // Qt's C locale: no translation, the Japanese source texts
}

TEST(Translations, TheLanguageIsTheOneQtReadsFromTheEnvironment) {
  const LocaleEnvironment cases[] = {
      {"", "", "", ""},
      {"", "", "", "C"},
      {"", "", "", "C.UTF-8"},
      {"", "", "", "POSIX"},
      {"", "", "", "ja_JP.UTF-8"},
      {"", "", "", "en_US.UTF-8"},
      {"", "", "", "de_DE.UTF-8"},
      {"", "", "", "fr_FR@euro"},
      {"", "", "", "garbage"},
      {"", "", "ja_JP.UTF-8", "en_US.UTF-8"},
      {"", "ja_JP.UTF-8", "", "en_US.UTF-8"},
      {"", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"},
      {"", "C", "", "en_US.UTF-8"},
      {"", "", "C.UTF-8", "de_DE.UTF-8"},
      {"en", "", "", "ja_JP.UTF-8"},
      {"ja", "", "", "en_US.UTF-8"},
      {"ja_JP:en", "", "", "en_US.UTF-8"},
      {"de:ja", "", "", "zh_CN.UTF-8"},
      {"en", "", "", "C"},
      {"en_GB", "C.UTF-8", "", ""},
      {"x:ja", "", "", "en_US.UTF-8"},
      {":ja", "", "", "en_US.UTF-8"},
      {"jpn", "", "", "en_US.UTF-8"},
  };
  for (const LocaleEnvironment& e : cases) {
    const InterfaceLanguage qts = QtsLanguage(e).value_or(InterfaceLanguage::Japanese);
    EXPECT_EQ(ChooseInterfaceLanguage(e), qts)
        << "LANGUAGE=" << e.language << " LC_ALL=" << e.lcAll << " LC_MESSAGES=" << e.lcMessages << " LANG=" << e.lang;
  }
}

// What Qt's message boxes and file dialogs show on their buttons.
QString QtsCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

TEST(Translations, QtsOwnTextsFollowTheLanguage) {
  widgets_test::App();
  InstallQtTexts();  // before any choice: the Japanese of the windows
  EXPECT_EQ(CurrentInterfaceLanguage(), InterfaceLanguage::Japanese);
  EXPECT_EQ(QtsCancel(), QString::fromUtf8("キャンセル"));
  InstallInterfaceLanguage(InterfaceLanguage::English, "rinka");
  EXPECT_EQ(CurrentInterfaceLanguage(), InterfaceLanguage::English);
  EXPECT_EQ(QtsCancel(), QStringLiteral("Cancel"));
  InstallQtTexts();  // a window made later keeps the language chosen
  EXPECT_EQ(QtsCancel(), QStringLiteral("Cancel"));
  InstallInterfaceLanguage(InterfaceLanguage::Japanese, "rinka");
  EXPECT_EQ(QtsCancel(), QString::fromUtf8("キャンセル"));
}

// A translation file's messages: (context, source) → translation, with
// "" for one not finished.
using Messages = QMap<std::pair<QString, QString>, QString>;

Messages ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  Messages messages;
  QXmlStreamReader xml(&file);
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const bool finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
      const QString text = xml.readElementText();
      messages[{context, source}] = finished ? text : QString();
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

TEST(Translations, EveryMarkedTextOfEachProgramHasItsEnglish) {
  const QString top = QStringLiteral(TONBO_SOURCE_DIR);
  const std::pair<const char*, QStringList> translations[] = {
      {"tonbo", {"core", "formats", "widgets"}}, {"pikola", {"editor"}}, {"rinka", {"player"}}};
  for (const auto& [program, folders] : translations) {
    const QString committed = top + "/resources/translations/" + program + "_en.ts";
    // lupdate into a scratch copy: the texts the sources mark now.
    test_support::TempDir scratch;
    const std::string fresh = scratch / "fresh.ts";
    ASSERT_TRUE(QFile::copy(committed, QString::fromStdString(fresh)));
    std::vector<std::string> args{LUPDATE_EXE,          "-silent",      "-locations", "none", "-no-obsolete",
                                  "-tr-function-alias", LUPDATE_ALIASES};
    for (const QString& folder : folders) {
      const QDir sources(top + '/' + folder);
      for (const QString& name : sources.entryList({"*.cpp", "*.h"}, QDir::Files))
        args.push_back(sources.filePath(name).toStdString());
    }
    args.insert(args.end(), {"-ts", fresh});
    const test_support::ProgramRun run = RunProgram(args);
    ASSERT_EQ(run.status, 0) << run.err;

    const Messages marked = ReadTs(QString::fromStdString(fresh));
    const Messages translated = ReadTs(committed);
    EXPECT_EQ(marked.keys(), translated.keys()) << program
                                                << ": the .ts is not up to date with the sources "
                                                   "(cmake --build build --target update_translations)";
    for (auto it = translated.begin(); it != translated.end(); ++it)
      EXPECT_FALSE(it.value().isEmpty()) << program << ": no English for " << it.key().first.toStdString() << " \""
                                         << it.key().second.toStdString() << '"';
  }
}

}  // namespace
}  // namespace tonbo
