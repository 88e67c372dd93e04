/*
 * Tests GetDateFormat, mostly through the Date helper, against device roots whose owner locale is
 * set with OwnerConfig. The tests cover the default, short, long and year-month formats for each
 * locale, every picture field and quoting rule, Catalan month forms, other locales chosen by LCID,
 * refused dates and arguments, and a null date meaning today. Each ScopedDeviceRoot installs a
 * root for its scope only, so every case reads its locale afresh.
 */
#include <gtest/gtest.h>

#include "locale/tests/LocaleTestSupport.h"
#include "platform/Locale.h"
#include "testsupport/ScopedDeviceRoot.h"

#include "platform/Clock.h"

namespace {

using locale_test::Date;
using locale_test::kTuesday;
using locale_test::OwnerConfig;
using platform::testing::ScopedDeviceRoot;

TEST(DateFormat, LocaleFormatsAndNames) {
  struct Case {
    const char* locale;
    const char* shortDate;
    const char* longDate;
    const char* yearMonth;
    const char* custom;  // "ddd',' MMM d"
  };
  const Case cases[] = {
      {"en_US", "12/15/09", "Tuesday, December 15, 2009", "December 2009", "Tue, Dec 15"},
      {"de_DE", "15.12.09", "Dienstag, 15. Dezember 2009", "Dezember 2009", "Di, Dez 15"},
      {"es_ES", "15/12/09", "martes, 15 de diciembre de 2009", "diciembre de 2009", "mar, dic 15"},
      {"fr_FR", "15/12/2009", "mardi 15 décembre 2009", "décembre 2009", "mar., déc. 15"},
      {"it_IT", "15/12/09", "martedì 15 dicembre 2009", "dicembre 2009", "mar, dic 15"},
      {"ja_JP", "2009/12/15", "2009年12月15日火曜日", "2009年12月", "火, 12月 15"},
      // Catalan writes "de desembre" after a day number, "desembre" alone.
      {"ca_ES", "15/12/09", "dimarts, 15 de desembre de 2009", "desembre de 2009", "dt., des. 15"},
      {"zh_TW", "2009/12/15", "2009年12月15日 星期二", "2009年12月", "週二, 12月 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // The root is built inside the loop, so each case replaces the previous case's owner locale.
    ScopedDeviceRoot root(OwnerConfig(c.locale).c_str());
    // Flags of 0 with no picture must give the same text as DATE_SHORTDATE, which the next line
    // checks.
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &kTuesday, nullptr), c.shortDate);
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &kTuesday, nullptr), c.shortDate);
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kTuesday, nullptr), c.longDate);
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, DATE_YEARMONTH, &kTuesday, nullptr), c.yearMonth);
    // In this picture the comma is quoted text, ddd is the abbreviated day name, MMM is the
    // abbreviated month, and d is the day without a leading zero.
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &kTuesday, u"ddd',' MMM d"), c.custom);
  }
}

TEST(DateFormat, PictureFields) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  // wDayOfWeek is set to 0 here even though the date is a Thursday. The last case below relies on
  // that mismatch to show that day names are computed from the date.
  const SYSTEMTIME march5 = {2009, 3, 0, 5, 0, 0, 0, 0};  // a Thursday
  const SYSTEMTIME y2k = {2000, 1, 6, 1, 0, 0, 0, 0};
  struct Case {
    const SYSTEMTIME* date;
    const char16_t* picture;
    const char* expected;
  };
  // Runs longer than four letters of d or M give the full name. "yyy" is read as the four-digit
  // year, and "y" is the year modulo 100 without a leading zero: 2009 gives 9 and 2000 gives 0. A
  // doubled quote gives one literal quote.
  const Case cases[] = {
      {&march5, u"d dd ddd dddd", "5 05 Thu Thursday"},
      {&march5, u"ddddddd", "Thursday"},
      {&march5, u"M MM MMM MMMM", "3 03 Mar March"},
      {&march5, u"MMMMMM", "March"},
      {&march5, u"y yy yyyy", "9 09 2009"},
      {&march5, u"yyy yyyyy", "2009 2009"},
      {&y2k, u"y/yy/yyyy", "0/00/2000"},
      {&march5, u"g gg", "AD AD"},
      {&march5, u"yyyy-MM-dd", "2009-03-05"},
      {&march5, u"'day' d", "day 5"},
      {&march5, u"'It''s' dddd", "It's Thursday"},
      {&march5, u"''d''", "'5'"},
      {&march5, u"d 'MMMM", "5 MMMM"},           // a quote left open runs to the end
      {&march5, u"hh:mm:ss tt", "hh:mm:ss tt"},  // time letters are text in a date
      {&march5, u"", ""},
      {&kTuesday, u"dddd", "Tuesday"},  // from the date, not from wDayOfWeek
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, c.date, c.picture), c.expected) << platform::Utf16ToUtf8(c.picture);
  }
}

// In Catalan, a full month name written after a day number takes "de": "d MMMM" gives "15 de
// desembre", while MMMM after a day name or alone gives "desembre".
TEST(DateFormat, MonthNameFollowsTheDayNumber) {
  ScopedDeviceRoot root(OwnerConfig("ca_ES").c_str());
  struct Case {
    const char16_t* picture;
    const char* expected;
  };
  const Case cases[] = {
      {u"d MMMM", "15 de desembre"},
      {u"MMMM yyyy", "desembre 2009"},
      {u"dddd MMMM", "dimarts desembre"},  // a day name is not a day number
      {u"MMM d", "des. 15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &kTuesday, c.picture), c.expected) << platform::Utf16ToUtf8(c.picture);
  }
}

TEST(DateFormat, OtherLocalesByLcid) {
  // The owner is en_US while German and French LCIDs are requested, so the text must come from the
  // LCID passed in. LOCALE_SYSTEM_DEFAULT follows the owner.
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  struct Case {
    LCID lcid;
    const char* expected;
  };
  const Case cases[] = {
      {0x0407, "Dienstag, 15. Dezember 2009"},
      {0x040c, "mardi 15 décembre 2009"},
      {LOCALE_SYSTEM_DEFAULT, "Tuesday, December 15, 2009"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date(c.lcid, DATE_LONGDATE, &kTuesday, nullptr), c.expected) << std::hex << c.lcid;
  }
}

TEST(DateFormat, InvalidDatesAreRefused) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  // Days past the month's end, month 0 or 13, and day 0 are refused. Years must lie between 1601
  // and 30827, as the edge dates at the end of this test show. The last two entries only pass a
  // check made on the full 16-bit fields.
  const SYSTEMTIME bad[] = {
      {2009, 2, 0, 29, 0, 0, 0, 0},  // not a leap year
      {2009, 13, 0, 1, 0, 0, 0, 0},   {2009, 0, 0, 1, 0, 0, 0, 0}, {2009, 4, 0, 31, 0, 0, 0, 0},
      {2009, 1, 0, 0, 0, 0, 0, 0},    {1600, 1, 0, 1, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0},
      {2009, 268, 0, 15, 0, 0, 0, 0},  // 268 is 12 in a byte
      {2009, 12, 0, 271, 0, 0, 0, 0},  // and 271 is 15
  };
  char16_t buffer[64];
  for (const SYSTEMTIME& date : bad) {
    // The error is cleared before each call, so an error code left over from an earlier call
    // cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &date, u"d", buffer, 64), 0)
        << date.wYear << "-" << date.wMonth << "-" << date.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The time of day is not the date formatter's business.
  const SYSTEMTIME oddTime = {2008, 2, 0, 29, 99, 99, 99, 9999};
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &oddTime, u"d/M/yyyy"), "29/2/2008");
  const SYSTEMTIME edges[] = {{1601, 1, 0, 1, 0, 0, 0, 0}, {30827, 12, 0, 31, 0, 0, 0, 0}};
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &edges[0], u"yyyy dddd"), "1601 Monday");
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, &edges[1], u"yyyy"), "30827");
}

TEST(DateFormat, FlagsAndArguments) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  char16_t buffer[64];
  struct Bad {
    DWORD flags;
    const char16_t* picture;
    LPWSTR out;
    int size;
    LCID lcid;
    DWORD error;
  };
  // The table holds two format flags at once, a format flag together with a picture, an undefined
  // bit (0x100), a null buffer with a nonzero size, a negative size, an unknown LCID, and a
  // 7-character buffer for "Tuesday", which needs 8 characters with the terminator.
  const Bad bad[] = {
      {DATE_SHORTDATE | DATE_LONGDATE, nullptr, buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {DATE_LONGDATE | DATE_YEARMONTH, nullptr, buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {DATE_LONGDATE, u"d", buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {0x100, nullptr, buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {0, u"d", nullptr, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},
      {0, u"d", buffer, -5, LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},
      {0, u"d", buffer, 64, 0x7fff, ERROR_INVALID_PARAMETER},
      {0, u"dddd", buffer, 7, LOCALE_USER_DEFAULT, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Bad& b : bad) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetDateFormat(b.lcid, b.flags, &kTuesday, b.picture, b.out, b.size), 0) << std::hex << b.flags;
    EXPECT_EQ(GetLastError(), b.error) << std::hex << b.flags;
  }
  // Flags with nothing to do are accepted.
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, DATE_LTRREADING | LOCALE_NOUSEROVERRIDE, &kTuesday, u"d"), "15");
  // A buffer of exactly 8 characters fits "Tuesday" and its terminator, and the return value
  // counts the terminator.
  EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &kTuesday, u"dddd", buffer, 8), 8);
  EXPECT_EQ(std::u16string(buffer), u"Tuesday");
}

TEST(DateFormat, NoDateMeansToday) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  // Read the clock around the call, so that a midnight in between cannot
  // fail the test.
  SYSTEMTIME before{};
  SYSTEMTIME after{};
  GetLocalTime(&before);
  const std::string today = Date(LOCALE_USER_DEFAULT, 0, nullptr, u"yyyy-MM-dd dddd");
  GetLocalTime(&after);
  // Today's text may match the date read either before or after the call.
  EXPECT_TRUE(today == Date(LOCALE_USER_DEFAULT, 0, &before, u"yyyy-MM-dd dddd") ||
              today == Date(LOCALE_USER_DEFAULT, 0, &after, u"yyyy-MM-dd dddd"))
      << today;
}

}  // namespace
