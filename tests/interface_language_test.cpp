// The windows speak Japanese under a Japanese locale, C, POSIX and no
// locale, and English under every other language, reading the environment
// as Qt reads it.
#include "core/interface_language.h"

#include <gtest/gtest.h>

namespace tonbo {
namespace {

constexpr InterfaceLanguage ja = InterfaceLanguage::Japanese;
constexpr InterfaceLanguage en = InterfaceLanguage::English;

struct Case {
  LocaleEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  InterfaceLanguage expected;
};

TEST(InterfaceLanguage, JapaneseUnderJapaneseCAndPosixEnglishUnderEveryOtherLanguage) {
  const Case cases[] = {
      {{"", "", "", ""}, ja},  // no locale at all
      {{"", "", "", "C"}, ja},
      {{"", "", "", "C.UTF-8"}, ja},
      {{"", "", "", "C.utf8"}, ja},
      {{"", "", "", "POSIX"}, ja},
      {{"", "", "", "ja_JP.UTF-8"}, ja},
      {{"", "", "", "ja_JP.eucJP"}, ja},
      {{"", "", "", "ja"}, ja},
      {{"", "", "", "JA_jp.UTF-8"}, ja},
      {{"", "", "", "ja-JP"}, ja},
      {{"", "", "", "en_US.UTF-8"}, en},
      {{"", "", "", "en_GB"}, en},
      {{"", "", "", "de_DE.UTF-8"}, en},
      {{"", "", "", "fr_FR@euro"}, en},
      {{"", "", "", "zh_CN.UTF-8"}, en},
      {{"", "", "", "sr_RS@latin"}, en},
      {{"", "", "", "en@quot"}, en},
      // A language Qt has no data for is still not Japanese.
      {{"", "", "", "tlh"}, en},
      // No locale name at all: as if none were set.
      {{"", "", "", "garbage"}, ja},
      {{"", "", "", "x"}, ja},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseInterfaceLanguage(c.environment), c.expected) << c.environment.lang;
}

TEST(InterfaceLanguage, LcAllBeforeLcMessagesBeforeLang) {
  const Case cases[] = {
      {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, ja},
      {{"", "ja_JP.UTF-8", "", "en_US.UTF-8"}, ja},
      {{"", "en_US.UTF-8", "", "ja_JP.UTF-8"}, en},
      {{"", "", "en_US.UTF-8", "ja_JP.UTF-8"}, en},
      {{"", "en_US.UTF-8", "ja_JP.UTF-8", "C"}, en},
      {{"", "C", "", "en_US.UTF-8"}, ja},
      {{"", "", "C", "de_DE.UTF-8"}, ja},
      {{"", "POSIX", "en_US.UTF-8", "en_US.UTF-8"}, ja},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseInterfaceLanguage(c.environment), c.expected)
        << c.environment.lcAll << " / " << c.environment.lcMessages << " / " << c.environment.lang;
}

TEST(InterfaceLanguage, LanguageListComesFirstAndItsFirstLocaleNameDecides) {
  const Case cases[] = {
      {{"en", "", "", "ja_JP.UTF-8"}, en},
      {{"ja", "", "", "en_US.UTF-8"}, ja},
      {{"ja_JP:en", "", "", "en_US.UTF-8"}, ja},
      {{"de:ja", "", "", "zh_CN.UTF-8"}, en},
      {{"ja_JP.UTF-8:en", "", "", "en_US"}, ja},
      {{"jpn", "", "", "en_US.UTF-8"}, ja},
      // As Qt reads it, LANGUAGE counts under C and POSIX too.
      {{"en", "", "", "C"}, en},
      {{"en_GB", "", "", "C.UTF-8"}, en},
      {{"en_US", "POSIX", "", ""}, en},
      {{"ja", "C.UTF-8", "", ""}, ja},
      {{"en", "", "", ""}, en},
      {{"C", "", "", "ja_JP.UTF-8"}, ja},
      {{"C.UTF-8", "", "", "en_US.UTF-8"}, ja},
      {{"POSIX", "", "", "de_DE.UTF-8"}, ja},
      // Entries that are no locale name are passed over.
      {{"x:ja", "", "", "en_US.UTF-8"}, ja},
      {{"123:en", "", "", "ja_JP.UTF-8"}, en},
      // An empty entry stands for the locale of messages.
      {{":ja", "", "", "en_US.UTF-8"}, en},
      {{":en", "", "", "ja_JP.UTF-8"}, ja},
      {{"::", "", "", "ja_JP.UTF-8"}, ja},
      {{"::", "", "", ""}, ja},
      {{"x:", "", "", "en_US.UTF-8"}, en},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseInterfaceLanguage(c.environment), c.expected)
        << c.environment.language << " / " << c.environment.lcAll << " / " << c.environment.lang;
}

}  // namespace
}  // namespace tonbo
