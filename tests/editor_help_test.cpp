// The help page and its window, and the About box.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include "editor/help_window.h"
#include "editor/settings_dialog_view.h"
#include "editor_dialog_support.h"
#include "widgets/translations.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

// Checks the embedded Japanese and English help pages both as raw HTML and as a reader sees them.
// The raw text comes from Qt's resource system and is picked apart with regular expressions, while
// titles, plain text and scrolling are asked of a live help window. The interface language is
// state shared by the whole process, so the test that switches it to English has to switch it back
// for the tests that expect Japanese. Text literals in Japanese go through one UTF-8 decoder
// before they are compared.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A resource file name is the URL's path behind a colon, so qrc:/a.html is opened as :/a.html. A
// page that fails to open is reported here and then read as empty text, so the caller's own
// searches run on and fail too.
QString HelpSource(const QString& url = kHelpPage) {
  HelpWindow window;  // loads the embedded pages
  QFile page(QUrl(url).path().prepend(u':'));
  EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << url.toStdString();
  return QString::fromUtf8(page.readAll());
}

// The pattern needs a first group, since only that part of each match is kept. Being a set, the
// result loses order and repeats: two links to one section count once.
QSet<QString> Captures(const QString& text, const QString& pattern) {
  QSet<QString> found;
  for (const auto& m : QRegularExpression(pattern).globalMatch(text)) found.insert(m.captured(1));
  return found;
}

TEST(HelpPage, OpensInItsWindow) {
  QWidget editor;
  HelpWindow* window = ShowHelp(&editor);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), Q("PIKOLA ヘルプ"));
  EXPECT_EQ(window->documentTitle(), Q("PIKOLA ヘルプ"));
  EXPECT_TRUE(window->toPlainText().contains(Q("PIKOLA でできること")));
  // True only for a top-level window, so the help is not drawn inside the editor widget passed to
  // it.
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(ShowHelp(&editor), window);  // one help window for the program
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  test_support::SavePicture(*window, "help_contents");
  window->close();
}

// The contents link to sections that exist, and the pages reach for
// nothing outside themselves.
TEST(HelpPage, LinksStayInsideThePage) {
  for (const QString& url : {kHelpPage, kEnglishHelpPage}) {
    const QString page = HelpSource(url);
    const QSet<QString> anchors = Captures(page, QStringLiteral("name=\"([^\"]+)\""));
    const QSet<QString> links = Captures(page, QStringLiteral("href=\"#([^\"]+)\""));
    // Guards the loop below, which would pass without checking anything if the pattern found no
    // links.
    EXPECT_GE(links.size(), 15);
    for (const QString& link : links) EXPECT_TRUE(anchors.contains(link)) << link.toStdString();
    // The lookahead rejects a target that does not begin with #, so href="#keys" passes while
    // href="other.html" fails, as does an image source that names a file.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(href|src)=\"(?!#)")))) << "a link or image outside";
  }
}

// The English page says all the Japanese one says: the same sections,
// links, headings, tables and rows, in the same order; and only the
// score's own signs and the keys' labels stay Japanese in it.
TEST(HelpPage, TheEnglishPageFollowsTheJapaneseOne) {
  const QString japanese = HelpSource(kHelpPage), english = HelpSource(kEnglishHelpPage);
  // Lists opening tags and anchor attributes in page order, each as the whole matched text. The [
  // >] after the tag name keeps <pre from counting as <p, and it is part of the mark, so <p> and
  // <p with attributes differ. For example, <h2><a name="keys"> gives <h2> and name="keys".
  auto outline = [](const QString& page) {
    QStringList marks;
    for (const auto& m :
         QRegularExpression(QStringLiteral("<(h[123]|table|tr|li|p)[ >]|(name|href)=\"([^\"]+)\"")).globalMatch(page))
      marks << m.captured(0);
    return marks;
  };
  EXPECT_EQ(outline(english), outline(japanese));
  HelpWindow window;
  window.setSource(QUrl(kEnglishHelpPage));
  // Searches the shown text, so tags and attributes do not count. The ranges cover kana with
  // Japanese punctuation, ideographs, and full-width and half-width forms. A whole run is one
  // entry: ド and レ side by side would give ドレ, which is not in the expected set.
  const QSet<QString> left = Captures(window.toPlainText(),
                                      QStringLiteral("([\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]+)"));
  EXPECT_EQ(left,
            (QSet<QString>{Q("ド"), Q("レ"), Q("ミ"), Q("ﾌｧ"), Q("ソ"), Q("ラ"), Q("シ"), Q("休"), Q("～"), Q("ろ")}));
}

// Under an English interface the window, its page and the About box are English.
TEST(HelpPage, SpeaksEnglishUnderAnEnglishInterface) {
  InstallInterfaceLanguage(InterfaceLanguage::English, "pikola");
  {
    QWidget editor;
    HelpWindow* window = ShowHelp(&editor);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PIKOLA Help"));
    EXPECT_EQ(window->documentTitle(), QStringLiteral("PIKOLA Help"));
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("What PIKOLA does")));
    EXPECT_EQ(AboutText(), QStringLiteral("PIKOLA ring melody editor\nVersion %1\n\nMade by the tonbo project")
                               .arg(QStringLiteral(TONBO_VERSION)));
  }
  // Besides restoring the language for later tests, this shows that the choice can change while
  // the program runs: the text and the new window below must be Japanese again.
  InstallInterfaceLanguage(InterfaceLanguage::Japanese, "pikola");
  EXPECT_TRUE(AboutText().contains(Q("tonbo プロジェクト")));
  HelpWindow window;
  EXPECT_EQ(window.windowTitle(), Q("PIKOLA ヘルプ"));
  EXPECT_EQ(window.source(), QUrl(kHelpPage));
}

TEST(HelpPage, FollowingALinkScrollsToItsSection) {
  HelpWindow window;
  // Small enough that the page does not fit. Without a scroll range the value would stay 0 even if
  // the link were followed.
  window.resize(600, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Starting from the top makes the later value above 0 the work of the link alone.
  EXPECT_EQ(window.verticalScrollBar()->value(), 0);
  window.setSource(QUrl(kHelpPage + QStringLiteral("#jsky")));
  EXPECT_GT(window.verticalScrollBar()->value(), 0);
  test_support::SavePicture(window, "help_window");
}

// What a person looks for: the keys of the piano, every export command by
// its menu text, every settings dialog by its caption and its options.
TEST(HelpPage, CoversTheKeysTheExportsAndEveryDialogsOptions) {
  // The phrases are looked for in the HTML source, so each must stand there unbroken: a tag in the
  // middle of a menu text would hide it from the search.
  const QString page = HelpSource();
  const char* expected[] = {"Z X C V B N M",
                            "S D G H J",
                            "ろ",
                            "Esc",
                            "スペース",
                            "再生パッド",
                            "Ctrl+X",
                            "Ctrl+V",
                            "Ctrl+Z",
                            "Ctrl+Y",
                            "元に戻す(U)",
                            "やり直し(R)",
                            "変更を保存しますか?",
                            "移調",
                            "繰り返し演奏(L)",
                            "ファイルを開く",
                            "擬似和音化して読込む",
                            "MMLで上書き保存(S)",
                            "MMLで新規保存(A)",
                            "MIDIファイル作成",
                            "PDXﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                            "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                            "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                            "iﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                            "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ作成",
                            "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"};
  for (const char* text : expected) EXPECT_TRUE(page.contains(Q(text))) << text;
  // Reading the captions and options from the dialog templates ties the page to them: a check box
  // added or renamed in one of these dialogs fails here until the page has its text. Controls of
  // other kinds are not compared.
  for (const DialogTemplate* dialog :
       {&AlsDialogTemplate(), &CmdDialogTemplate(), &MozioDialogTemplate(), &DetailSettingsTemplate(),
        &PmdDialogTemplate(), &MldDialogTemplate(), &JskyDialogTemplate()}) {
    EXPECT_TRUE(page.contains(Q(dialog->caption))) << dialog->caption;
    for (const DialogControl& c : dialog->controls)
      if (c.kind == Control::CheckBox) {
        EXPECT_TRUE(page.contains(Q(c.text))) << c.text;
      }
  }
}

TEST(AboutBox, NamesTheProgramItsVersionAndItsMakers) {
  test_support::MessageBoxSeen box;
  // Has to be arranged before the box is shown, because the caption and text are read from the
  // record as soon as ShowAboutBox returns.
  test_support::WhenMessageBoxOpens(box);
  ShowAboutBox(nullptr);
  EXPECT_EQ(box.caption, QStringLiteral("PIKOLA"));
  EXPECT_TRUE(box.text.contains(QStringLiteral("PIKOLA")));
  EXPECT_TRUE(box.text.contains(QStringLiteral(TONBO_VERSION)));
  EXPECT_TRUE(box.text.contains(Q("tonbo プロジェクト")));
}

}  // namespace
}  // namespace tonbo
