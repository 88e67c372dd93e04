/*
 * Tests GetLocaleInfo and the default-LCID calls against device roots holding each supported owner
 * locale. The tests cover reported LCIDs and languages, currency, separators and names, the
 * pictures and the numeric fields that must agree with them, lookups by explicit LCID, the buffer
 * return rules, and how the owner locale is chosen from device.ini and LANG with a fallback to
 * en_US. Info, OwnerConfig and ScopedLang come from the shared test support header.
 */
#include <gtest/gtest.h>

#include "locale/tests/LocaleTestSupport.h"
#include "platform/Locale.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using locale_test::Info;
using locale_test::OwnerConfig;
using locale_test::ScopedLang;
using platform::testing::ScopedDeviceRoot;

// Each row gives one owner locale, its LCID and the expected text for each LCTYPE checked below.
struct LocaleCase {
  const char* locale;
  LCID lcid;
  const char* language;  // LOCALE_ILANGUAGE
  const char* measure;
  const char* currencyCode;
  const char* currency;
  const char* decimal;
  const char* thousand;
  const char* monday;
  const char* tuesdayShort;
  const char* sunday;
  const char* december;
  const char* decemberShort;
  const char* english;  // LOCALE_SENGLANGUAGE
  const char* country;  // LOCALE_SENGCOUNTRY
  const char* iso639;
  const char* iso3166;
};

// The no-break space French groups thousands with.
#define NBSP "\u00a0"

// LOCALE_ILANGUAGE is the LCID as four lowercase hex digits, so 0x0c0a gives "0c0a". Spain's row
// uses 0x0c0a, and 0x040a is also accepted further down. Only en_US reports measure "1".
const LocaleCase kLocales[] = {
    {"en_US", 0x0409, "0409", "1", "USD", "$", ".", ",", "Monday", "Tue", "Sunday", "December", "Dec", "English",
     "United States", "en", "US"},
    {"de_DE", 0x0407, "0407", "0", "EUR", "€", ",", ".", "Montag", "Di", "Sonntag", "Dezember", "Dez", "German",
     "Germany", "de", "DE"},
    {"es_ES", 0x0c0a, "0c0a", "0", "EUR", "€", ",", ".", "lunes", "mar", "domingo", "diciembre", "dic", "Spanish",
     "Spain", "es", "ES"},
    {"fr_FR", 0x040c, "040c", "0", "EUR", "€", ",", NBSP, "lundi", "mar.", "dimanche", "décembre", "déc.", "French",
     "France", "fr", "FR"},
    {"it_IT", 0x0410, "0410", "0", "EUR", "€", ",", ".", "lunedì", "mar", "domenica", "dicembre", "dic", "Italian",
     "Italy", "it", "IT"},
    {"ja_JP", 0x0411, "0411", "0", "JPY", "￥", ".", ",", "月曜日", "火", "日曜日", "12月", "12月", "Japanese", "Japan",
     "ja", "JP"},
    {"ca_ES", 0x0403, "0403", "0", "EUR", "€", ",", ".", "dilluns", "dt.", "diumenge", "desembre", "des.", "Catalan",
     "Spain", "ca", "ES"},
    {"zh_TW", 0x0404, "0404", "0", "TWD", "$", ".", ",", "星期一", "週二", "星期日", "12月", "12月", "Chinese",
     "Taiwan", "zh", "TW"},
};

TEST(LocaleInfo, OwnersLocaleAnswersFromIcu) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.locale);
    ScopedDeviceRoot root(OwnerConfig(c.locale).c_str());
    // The user and system defaults both follow the owner's locale, and each LANGID is the low word
    // of its LCID.
    EXPECT_EQ(GetUserDefaultLCID(), c.lcid);
    EXPECT_EQ(GetSystemDefaultLCID(), c.lcid);
    EXPECT_EQ(GetUserDefaultLangID(), LANGIDFROMLCID(c.lcid));
    EXPECT_EQ(GetSystemDefaultLangID(), LANGIDFROMLCID(c.lcid));
    // The same language code must come back whether the locale is named by the user default, the
    // system default or the explicit LCID.
    for (LCID which : {static_cast<LCID>(LOCALE_USER_DEFAULT), static_cast<LCID>(LOCALE_SYSTEM_DEFAULT), c.lcid}) {
      EXPECT_EQ(Info(which, LOCALE_ILANGUAGE), c.language) << std::hex << which;
    }
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), c.measure);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL), c.currencyCode);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY), c.currency);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), c.decimal);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), c.thousand);
    // Day numbering starts at Monday: SDAYNAME1 is Monday, SABBREVDAYNAME2 is Tuesday and
    // SDAYNAME7 is Sunday.
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1), c.monday);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME2), c.tuesdayShort);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME7), c.sunday);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME12), c.december);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME12), c.decemberShort);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE), c.english);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY), c.country);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME), c.iso639);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME), c.iso3166);
  }
}

TEST(LocaleInfo, PicturesAndWhatTheySay) {
  struct Case {
    const char* locale;
    const char* shortDate;
    const char* longDate;
    const char* time;
    const char* dateOrder;  // LOCALE_IDATE
    const char* am;
    const char* pm;
  };
  // LOCALE_IDATE is 0 for month-day-year (en_US), 1 for day-month-year and 2 for year-month-day
  // (ja_JP, zh_TW). zh_TW's time picture puts the marker first.
  const Case cases[] = {
      {"en_US", "M/d/yy", "dddd, MMMM d, yyyy", "h:mm:ss tt", "0", "AM", "PM"},
      {"de_DE", "dd.MM.yy", "dddd, d. MMMM yyyy", "HH:mm:ss", "1", "AM", "PM"},
      {"es_ES", "d/M/yy", "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss", "1", "a." NBSP "m.", "p." NBSP "m."},
      {"fr_FR", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "1", "AM", "PM"},
      {"it_IT", "dd/MM/yy", "dddd d MMMM yyyy", "HH:mm:ss", "1", "AM", "PM"},
      {"ja_JP", "yyyy/MM/dd", "yyyy'年'M'月'd'日'dddd", "H:mm:ss", "2", "午前", "午後"},
      {"ca_ES", "d/M/yy", "dddd, d MMMM' de 'yyyy", "H:mm:ss", "1", "a." NBSP "m.", "p." NBSP "m."},
      {"zh_TW", "yyyy/M/d", "yyyy'年'M'月'd'日 'dddd", "tth:mm:ss", "2", "上午", "下午"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedDeviceRoot root(OwnerConfig(c.locale).c_str());
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), c.shortDate);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE), c.longDate);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT), c.time);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_IDATE), c.dateOrder);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_S1159), c.am);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_S2359), c.pm);
  }
}

TEST(LocaleInfo, NumericDescriptionsAgreeWithThePictures) {
  struct Case {
    const char* locale;
    LCTYPE type;
    const char* expected;
  };
  // Each numeric field follows from the picture. de_DE's HH gives ITIME 1 and ITLZERO 1, zh_TW's
  // leading tt gives ITIMEMARKPOSN 1, and fr_FR's yyyy gives ICENTURY 1. With Monday counted as 0,
  // Sunday is 6, so en_US reports IFIRSTDAYOFWEEK 6. A thirteenth month name is empty.
  const Case cases[] = {
      {"en_US", LOCALE_ITIME, "0"},
      {"de_DE", LOCALE_ITIME, "1"},
      {"en_US", LOCALE_ITLZERO, "0"},
      {"de_DE", LOCALE_ITLZERO, "1"},
      {"zh_TW", LOCALE_ITIMEMARKPOSN, "1"},
      {"en_US", LOCALE_ITIMEMARKPOSN, "0"},
      {"en_US", LOCALE_SDATE, "/"},
      {"de_DE", LOCALE_SDATE, "."},
      {"en_US", LOCALE_STIME, ":"},
      {"fr_FR", LOCALE_ICENTURY, "1"},
      {"de_DE", LOCALE_ICENTURY, "0"},
      {"de_DE", LOCALE_IDAYLZERO, "1"},
      {"es_ES", LOCALE_IMONLZERO, "0"},
      {"en_US", LOCALE_ILDATE, "0"},
      {"de_DE", LOCALE_ILDATE, "1"},
      {"ja_JP", LOCALE_ILDATE, "2"},
      {"en_US", LOCALE_IFIRSTDAYOFWEEK, "6"},
      {"de_DE", LOCALE_IFIRSTDAYOFWEEK, "0"},
      {"ja_JP", LOCALE_ICURRDIGITS, "0"},
      {"de_DE", LOCALE_ICURRDIGITS, "2"},
      {"en_US", LOCALE_SGROUPING, "3;0"},
      {"de_DE", LOCALE_SNATIVELANGNAME, "Deutsch"},
      {"ja_JP", LOCALE_SNATIVECTRYNAME, "日本"},
      {"en_US", LOCALE_SYEARMONTH, "MMMM yyyy"},
      {"en_US", LOCALE_SMONTHNAME13, ""},
      {"de_DE", LOCALE_SMONDECIMALSEP, ","},
  };
  for (const Case& c : cases) {
    ScopedDeviceRoot root(OwnerConfig(c.locale).c_str());
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, c.type), c.expected) << c.locale << " type 0x" << std::hex << c.type;
  }
}

TEST(LocaleInfo, DaysAreNumberedFromMonday) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  const char* shortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (LCTYPE i = 0; i < 7; ++i) {
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + i), days[i]);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + i), shortDays[i]);
  }
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (LCTYPE i = 0; i < 12; ++i) {
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + i), months[i]);
    // Every en_US abbreviated month is the first three letters of the full name, including "May".
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + i), std::string(months[i]).substr(0, 3));
  }
}

TEST(LocaleInfo, AnyLocaleCanBeAskedForByItsLcid) {
  // The owner is en_US, so every explicit LCID below must answer for its own locale. The final
  // line checks that the user default is still English.
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), SORT_DEFAULT);
  EXPECT_EQ(german, 0x0407u);
  EXPECT_EQ(Info(german, LOCALE_SDAYNAME2), "Dienstag");
  EXPECT_EQ(Info(0x040a, LOCALE_ILANGUAGE), "040a");  // Spanish with the traditional sort
  EXPECT_EQ(Info(0x040a, LOCALE_SMONTHNAME12), "diciembre");
  // A language without a country stands for its main country.
  EXPECT_EQ(Info(MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL), LOCALE_ILANGUAGE), "040c");
  // LOCALE_NEUTRAL resolves to 0x0409.
  EXPECT_EQ(Info(LOCALE_NEUTRAL, LOCALE_ILANGUAGE), "0409");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2), "Tuesday");
}

TEST(LocaleInfo, ReturnRules) {
  ScopedDeviceRoot root(OwnerConfig("de_DE").c_str());
  char16_t buffer[16];
  // The buffer is filled with '#' so that any write past what a call may touch shows up.
  std::fill(std::begin(buffer), std::end(buffer), u'#');

  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2, nullptr, 0), 9);  // "Dienstag" and the terminator
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2, buffer, 0), 9);
  EXPECT_EQ(buffer[0], u'#');  // a size query writes nothing

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Index 8 is the first slot outside the capacity passed, and the failed call leaves it alone.
  EXPECT_EQ(buffer[8], u'#');

  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2, buffer, 9), 9);
  EXPECT_EQ(std::u16string(buffer), u"Dienstag");
  // An exact-size buffer is filled up to the terminator and nothing past it.
  EXPECT_EQ(buffer[9], u'#');

  // The LOCALE_NOUSEROVERRIDE bit is ignored, and an empty value returns 1 for the terminator
  // alone.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME2 | LOCALE_NOUSEROVERRIDE, buffer, 16), 9);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME13, buffer, 16), 1);
  EXPECT_EQ(buffer[0], u'\0');

  struct Bad {
    LCID lcid;
    LCTYPE type;
    LPWSTR out;
    int size;
  };
  // An unknown LCTYPE, a negative size, a null buffer with a nonzero size and an unknown LCID all
  // fail with ERROR_INVALID_PARAMETER.
  const Bad bad[] = {
      {LOCALE_USER_DEFAULT, 0x0000, buffer, 16},  // no such type
      {LOCALE_USER_DEFAULT, 0x7777, buffer, 16},  // no such type
      {LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, buffer, -1},
      {LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, nullptr, 16},
      {0x7fff, LOCALE_SDAYNAME1, buffer, 16},  // no such locale
  };
  for (const Bad& b : bad) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLocaleInfo(b.lcid, b.type, b.out, b.size), 0) << std::hex << b.lcid << " " << b.type;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << std::hex << b.lcid << " " << b.type;
  }
}

TEST(OwnerLocale, LangIsUsedWhenDeviceIniSaysNothing) {
  struct Case {
    const char* lang;
    LCID expected;
  };
  // With an empty locale= setting, LANG decides: its encoding is dropped, "C" and an unset LANG
  // give en_US, and "de" gives de_DE. The lines after the loop show that a configured locale beats
  // LANG.
  const Case cases[] = {
      {"fr_FR.UTF-8", 0x040c}, {"ja_JP.UTF-8", 0x0411}, {"C", 0x0409}, {nullptr, 0x0409}, {"de", 0x0407},
  };
  for (const Case& c : cases) {
    ScopedLang lang(c.lang);
    ScopedDeviceRoot root("[owner]\nlocale=\n");
    EXPECT_EQ(GetUserDefaultLCID(), c.expected) << (c.lang ? c.lang : "(unset)");
  }
  ScopedLang lang("fr_FR.UTF-8");
  ScopedDeviceRoot root(OwnerConfig("it_IT").c_str());
  EXPECT_EQ(GetUserDefaultLCID(), 0x0410u);
}

// The owner locale is consulted three times, but stderr must hold exactly one line and that line
// must name the bad value, so the fallback is reported once per root.
TEST(OwnerLocale, AnUnknownLocaleFallsBackToEnglishWithOneDiagnostic) {
  for (const char* bad : {"xx_YY", "Klingon!", "de_XX"}) {
    ScopedDeviceRoot root(OwnerConfig(bad).c_str());
    ::testing::internal::CaptureStderr();
    const LCID first = GetUserDefaultLCID();
    const std::string dayName = Info(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1);
    const LCID second = GetUserDefaultLCID();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 0x0409u) << bad;
    EXPECT_EQ(second, 0x0409u) << bad;
    EXPECT_EQ(dayName, "Monday") << bad;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << bad << ": " << log;
    EXPECT_NE(log.find(bad), std::string::npos) << log;
  }
}

TEST(OwnerLocale, EachDeviceRootIsReadAgain) {
  {
    ScopedDeviceRoot root(OwnerConfig("de_DE").c_str());
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME3), "März");
  }
  ScopedDeviceRoot root(OwnerConfig("es_ES").c_str());
  EXPECT_EQ(GetUserDefaultLCID(), 0x0c0au);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME3), "marzo");
}

}  // namespace
