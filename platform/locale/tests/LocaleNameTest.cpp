/*
 * Tests ParseLocaleName's normalisation and its two error codes, and ChooseOwnerLocale's order of
 * device.ini over LANG, including when it emits its one-line diagnostic and what that line
 * contains.
 */
#include "locale/LocaleName.h"

#include <gtest/gtest.h>

namespace {

using platform::ChooseOwnerLocale;
using platform::ParseLocaleName;

TEST(LocaleName, NamesAsHostsAndPeopleWriteThem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A hyphen becomes an underscore and case is fixed, including the script part (zh_hant_tw gives
  // zh_Hant_TW). Blanks and tabs around the name are trimmed, encodings and modifiers are dropped,
  // C and POSIX give en_US, a bare language gets its likely country, and the numeric region 419 is
  // kept.
  const Case cases[] = {
      {"de_DE", "de_DE"},       {"de-DE", "de_DE"},
      {"DE_de", "de_DE"},       {"  fr_FR\t", "fr_FR"},
      {"es_ES.UTF-8", "es_ES"}, {"ca_ES.UTF-8@valencia", "ca_ES"},
      {"de_DE@euro", "de_DE"},  {"C", "en_US"},
      {"C.UTF-8", "en_US"},     {"POSIX", "en_US"},
      {"de", "de_DE"},          {"ja", "ja_JP"},
      {"zh_TW", "zh_TW"},       {"zh_hant_tw", "zh_Hant_TW"},
      {"es_419", "es_419"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseLocaleName(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed.value(), c.expected) << c.text;
  }
}

TEST(LocaleName, BadNamesSayWhy) {
  struct Case {
    const char* text;
    DWORD code;
  };
  // ERROR_INVALID_DATA covers names that are the wrong shape: empty, one letter, a word, a
  // three-letter country, an extra part, a doubled separator, a digit in the language, a trailing
  // newline or a path. ERROR_NOT_SUPPORTED covers well-formed names that name no supported locale.
  const Case cases[] = {
      {"", ERROR_INVALID_DATA},          {".UTF-8", ERROR_INVALID_DATA}, {"d", ERROR_INVALID_DATA},
      {"deutsch", ERROR_INVALID_DATA},   {"de_DEU", ERROR_INVALID_DATA}, {"de_DE_POSIX", ERROR_INVALID_DATA},
      {"de__DE", ERROR_INVALID_DATA},    {"d3_DE", ERROR_INVALID_DATA},  {"de_DE\n", ERROR_INVALID_DATA},
      {"../../etc", ERROR_INVALID_DATA}, {"xx_YY", ERROR_NOT_SUPPORTED},  // a language ICU does not know
      {"de_XX", ERROR_NOT_SUPPORTED},                                     // a country with no handheld identifier
      {"en_DE", ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    auto parsed = ParseLocaleName(c.text);
    // gtest evaluates the streamed message only when the assertion fails, so value() is called
    // only on a successful parse.
    ASSERT_FALSE(parsed.ok()) << c.text << " parsed as " << parsed.value();
    EXPECT_EQ(parsed.error().code, c.code) << c.text;
    EXPECT_FALSE(parsed.error().message.empty()) << c.text;
  }
}

TEST(LocaleName, OwnerLocaleComesFromDeviceIniThenLang) {
  struct Case {
    const char* configured;
    const char* lang;  // null: LANG is unset
    const char* expected;
    bool diagnosed;
  };
  // An empty or blank configured value falls through to LANG. An unset, empty, C or POSIX LANG
  // gives en_US without a diagnostic, while an unparseable LANG gives en_US with one.
  const Case cases[] = {
      {"de_DE", "fr_FR.UTF-8", "de_DE", false},
      {"", "fr_FR.UTF-8", "fr_FR", false},
      {"  ", "it_IT.UTF-8", "it_IT", false},
      {"", nullptr, "en_US", false},
      {"", "", "en_US", false},
      {"", "C", "en_US", false},
      {"", "POSIX", "en_US", false},
      {"", "C.UTF-8", "en_US", false},
      {"", "xx_YY.UTF-8", "en_US", true},
      {"", "garbage!", "en_US", true},
      // What the owner set is not traded for the host's locale.
      {"xx_YY", "fr_FR.UTF-8", "en_US", true},
      {"not a locale", "fr_FR.UTF-8", "en_US", true},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseOwnerLocale(c.configured, c.lang);
    EXPECT_EQ(choice.name, c.expected) << c.configured << " / " << (c.lang ? c.lang : "(unset)");
    EXPECT_EQ(choice.diagnostic.has_value(), c.diagnosed) << c.configured << " / " << (c.lang ? c.lang : "(unset)");
  }
}

TEST(LocaleName, DiagnosticIsOnePrintableLineNamingTheSource) {
  const auto fromIni = ChooseOwnerLocale("xx_YY", "de_DE");
  ASSERT_TRUE(fromIni.diagnostic.has_value());
  EXPECT_NE(fromIni.diagnostic->find("device.ini"), std::string::npos) << *fromIni.diagnostic;
  EXPECT_NE(fromIni.diagnostic->find("xx_YY"), std::string::npos) << *fromIni.diagnostic;
  EXPECT_NE(fromIni.diagnostic->find("en_US"), std::string::npos) << *fromIni.diagnostic;

  // LANG here holds a newline and a terminal escape sequence. The diagnostic must name LANG as its
  // source and contain only printable ASCII.
  const auto fromHost = ChooseOwnerLocale("", "de_DE\n\x1b[31mred");
  ASSERT_TRUE(fromHost.diagnostic.has_value());
  EXPECT_NE(fromHost.diagnostic->find("LANG"), std::string::npos) << *fromHost.diagnostic;
  for (char c : *fromHost.diagnostic) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "control character in the diagnostic";
}

}  // namespace
