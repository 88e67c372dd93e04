/*
 * Tests GetTimeFormat through Time, which first queries the size and then reads exactly that many
 * units. Each test installs an owner locale with ScopedDeviceRoot and OwnerConfig, so
 * LOCALE_USER_DEFAULT resolves to that locale. The tests cover each locale's default format under
 * every flag, picture letters and quoting, and dropping a removed field together with its
 * separator. They also cover refused times and arguments, and a null time read as the current
 * local time.
 */
#include <gtest/gtest.h>

#include "locale/tests/LocaleTestSupport.h"
#include "platform/Locale.h"
#include "testsupport/ScopedDeviceRoot.h"

#include "platform/Clock.h"

namespace {

using locale_test::kTuesday;  // 14:05:09
using locale_test::OwnerConfig;
using locale_test::Time;
using platform::testing::ScopedDeviceRoot;

// The columns are no flags, TIME_NOSECONDS, TIME_NOMINUTESORSECONDS, TIME_NOTIMEMARKER and
// TIME_FORCE24HOURFORMAT, applied to 14:05:09. Only en_US and zh_TW show a 12-hour hour with a
// marker. Without the marker they keep the hour 2, while forcing 24 hours gives 14 and no marker.
TEST(TimeFormat, LocaleFormatAndFlags) {
  struct Case {
    const char* locale;
    const char* plain;
    const char* noSeconds;
    const char* noMinutes;
    const char* noMarker;
    const char* forced24;
  };
  const Case cases[] = {
      {"en_US", "2:05:09 PM", "2:05 PM", "2 PM", "2:05:09", "14:05:09"},
      {"de_DE", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"es_ES", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"fr_FR", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"it_IT", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"ja_JP", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"ca_ES", "14:05:09", "14:05", "14", "14:05:09", "14:05:09"},
      {"zh_TW", "下午2:05:09", "下午2:05", "下午2", "2:05:09", "14:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedDeviceRoot root(OwnerConfig(c.locale).c_str());
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, &kTuesday, nullptr), c.plain);
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &kTuesday, nullptr), c.noSeconds);
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, TIME_NOMINUTESORSECONDS, &kTuesday, nullptr), c.noMinutes);
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, TIME_NOTIMEMARKER, &kTuesday, nullptr), c.noMarker);
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, &kTuesday, nullptr), c.forced24);
  }
}

TEST(TimeFormat, PictureFields) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  // Hour 0 at minute 7, second 3, which tests how the 12-hour hour treats zero; noon at 12:00:00
  // tests the other end.
  const SYSTEMTIME midnight = {2009, 12, 2, 15, 0, 7, 3, 0};
  const SYSTEMTIME noon = {2009, 12, 2, 15, 12, 0, 0, 0};
  struct Case {
    const SYSTEMTIME* time;
    const char16_t* picture;
    const char* expected;
  };
  // h and hh give the 12-hour hour, so 0 prints 12 and 14 prints 2; H and HH give the 24-hour
  // hour. A doubled letter pads to two digits and a tripled letter acts like a doubled one. t is
  // the first letter of the marker and tt the whole marker. Quotes make literal text, a doubled
  // quote inside them gives one quote, and an unclosed quote runs to the end.
  const Case cases[] = {
      {&kTuesday, u"h hh H HH", "2 02 14 14"},
      {&midnight, u"h hh H HH", "12 12 0 00"},
      {&noon, u"h tt", "12 PM"},
      {&kTuesday, u"m mm s ss", "5 05 9 09"},
      {&midnight, u"m mm s ss", "7 07 3 03"},
      {&kTuesday, u"hhh mmm sss", "02 05 09"},
      {&kTuesday, u"t tt", "P PM"},
      {&midnight, u"t tt", "A AM"},
      {&kTuesday, u"'h' h 'o''clock'", "h 2 o'clock"},
      {&kTuesday, u"d.M.y", "d.M.y"},  // date letters are text in a time
      {&kTuesday, u"HH 'Uhr", "14 Uhr"},
      {&kTuesday, u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, c.time, c.picture), c.expected) << platform::Utf16ToUtf8(c.picture);
  }
}

// Removing a field also removes the separator next to it. For example, "h:mm:ss tt" without
// seconds or marker loses ":ss" and " tt", leaving "2:05". Quoted text after a kept field stays,
// as " Uhr" does.
TEST(TimeFormat, DroppedFieldsTakeTheirSeparator) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  struct Case {
    const char16_t* picture;
    DWORD flags;
    const char* expected;
  };
  const Case cases[] = {
      {u"h:mm:ss tt", TIME_NOSECONDS | TIME_NOTIMEMARKER, "2:05"},
      {u"tt hh:mm:ss", TIME_NOTIMEMARKER, "02:05:09"},
      {u"tt hh:mm:ss", TIME_NOMINUTESORSECONDS, "PM 02"},
      {u"HH:mm:ss' Uhr'", TIME_NOSECONDS, "14:05 Uhr"},
      {u"HH:mm:ss' Uhr'", TIME_NOMINUTESORSECONDS, "14 Uhr"},
      {u"h:mm:ss tt", TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, "14:05"},
      {u"ss", TIME_NOSECONDS, ""},
      {u"'at 'tt", TIME_NOTIMEMARKER, "at "},  // text that separates nothing stays
      {u"mm:ss", TIME_NOMINUTESORSECONDS, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Time(LOCALE_USER_DEFAULT, c.flags, &kTuesday, c.picture), c.expected)
        << platform::Utf16ToUtf8(c.picture) << " flags " << c.flags;
  }
}

// In ja_JP a single t gives 午, the first whole character of 午後.
TEST(TimeFormat, MarkerInitialIsAWholeCharacter) {
  ScopedDeviceRoot root(OwnerConfig("ja_JP").c_str());
  EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, &kTuesday, u"t h:mm"), "午 2:05");
  EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, &kTuesday, u"tt h:mm"), "午後 2:05");
}

// Hours above 23, minutes or seconds above 59 and milliseconds above 999 are each refused with
// ERROR_INVALID_PARAMETER.
TEST(TimeFormat, InvalidTimesAndArgumentsAreRefused) {
  ScopedDeviceRoot root(OwnerConfig("en_US").c_str());
  const SYSTEMTIME bad[] = {
      {2009, 12, 2, 15, 24, 0, 0, 0},
      {2009, 12, 2, 15, 0, 60, 0, 0},
      {2009, 12, 2, 15, 0, 0, 60, 0},
      {2009, 12, 2, 15, 0, 0, 0, 1000},
  };
  char16_t buffer[64];
  for (const SYSTEMTIME& time : bad) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetTimeFormat(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, 64), 0)
        << time.wHour << ":" << time.wMinute << ":" << time.wSecond << "." << time.wMilliseconds;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The date is not the time formatter's business.
  const SYSTEMTIME noDate = {0, 0, 9, 0, 23, 59, 59, 999};
  EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, &noDate, u"HH:mm:ss"), "23:59:59");

  struct Bad {
    DWORD flags;
    LPWSTR out;
    int size;
    LCID lcid;
    DWORD error;
  };
  // The two unaccepted flag values give ERROR_INVALID_FLAGS; a null buffer, a negative size and
  // LCID 0x7fff give ERROR_INVALID_PARAMETER. Size 10 is one unit short of the 11 that "2:05:09
  // PM" plus its terminator needs.
  const Bad badCalls[] = {
      {0x10, buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {DATE_LONGDATE << 8, buffer, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
      {0, nullptr, 64, LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},
      {0, buffer, -1, LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},
      {0, buffer, 64, 0x7fff, ERROR_INVALID_PARAMETER},
      {0, buffer, 10, LOCALE_USER_DEFAULT, ERROR_INSUFFICIENT_BUFFER},  // "2:05:09 PM" needs 11
  };
  for (const Bad& b : badCalls) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetTimeFormat(b.lcid, b.flags, &kTuesday, nullptr, b.out, b.size), 0) << std::hex << b.flags;
    EXPECT_EQ(GetLastError(), b.error) << std::hex << b.flags;
  }
  // At exactly 11 units the call succeeds and returns the count including the terminator.
  EXPECT_EQ(GetTimeFormat(LOCALE_USER_DEFAULT, 0, &kTuesday, nullptr, buffer, 11), 11);
  EXPECT_EQ(std::u16string(buffer), u"2:05:09 PM");
}

// A null time means local time at the moment of the call. The minute can change between reads, so
// the result must match the text for the time taken just before or just after. TIME_NOSECONDS
// keeps that comparison to whole minutes.
TEST(TimeFormat, NoTimeMeansNow) {
  ScopedDeviceRoot root(OwnerConfig("de_DE").c_str());
  SYSTEMTIME before{};
  SYSTEMTIME after{};
  GetLocalTime(&before);
  const std::string now = Time(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr);
  GetLocalTime(&after);
  EXPECT_TRUE(now == Time(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &before, nullptr) ||
              now == Time(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &after, nullptr))
      << now;
}

}  // namespace
