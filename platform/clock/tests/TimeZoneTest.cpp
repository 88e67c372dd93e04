/*
 * Tests the owner's time zone as the clock API reports it. The zone named in the device root's
 * [owner] settings, or the host's TZ when that setting is empty, drives GetTimeZoneInformation,
 * GetLocalTime and the file-time conversions. Each test pairs a ScopedDeviceRoot holding the
 * settings with a ScopedManualClock that fixes the UTC instant, so the test chooses the season in
 * force. SetUtc or Advance on the manual clock then moves it across a transition.
 * ZoneOffsetMinutes and DescribeZone answer for any named zone without changing the owner's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/TimeZoneQueries.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace {

using platform::FileTimeOf;
using platform::testing::ScopedDeviceRoot;
using platform::testing::ScopedManualClock;

// The locale defaults to en_US, so zone names come out in English unless a case asks for another
// language.
std::string OwnerConfig(const char* zone, const char* locale = "en_US") {
  return std::string("[owner]\ntimezone=") + zone + "\nlocale=" + locale + "\n";
}

// Sets TZ for one test, so the host's zone is known whatever the machine's.
class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    // Keeps the previous value, if there was one, so the destructor can restore it or unset TZ
    // again.
    if (const char* old = std::getenv("TZ"); old != nullptr) old_ = old;
    ::setenv("TZ", value, 1);
  }
  ~ScopedTz() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }
  ScopedTz(const ScopedTz&) = delete;
  ScopedTz& operator=(const ScopedTz&) = delete;

 private:
  // Empty when TZ was unset before the test.
  std::optional<std::string> old_;
};

// A yearly transition rule as SYSTEMTIME holds it with wYear 0: month, weekday where 0 is Sunday,
// occurrence where 5 is the last, hour and minute.
struct Annual {
  WORD month;
  WORD dayOfWeek;
  WORD occurrence;
  WORD hour;
  WORD minute;
};

struct Local {
  WORD year, month, day, dayOfWeek, hour, minute;
};

// Bias follows UTC = local + Bias in minutes. In BerlinWinter, -60 turns noon UTC into 13:00. In
// NewYorkWinter, 300 turns 03:00 UTC on the 16th into 22:00 on the 15th. In Kathmandu, -345 turns
// noon UTC into 17:45. Zones without daylight saving report TIME_ZONE_ID_UNKNOWN with zeroed rules
// and a daylight bias of 0.
struct ZoneCase {
  const char* name;
  const char* zone;
  std::uint64_t utc;
  DWORD id;
  LONG bias;
  LONG daylightBias;
  Annual daylightDate;
  Annual standardDate;
  Local local;
};

// Transition dates are {month, weekday, occurrence (5 = last), hour, minute};
// the local time is {year, month, day, weekday, hour, minute}.
// clang-format off
const ZoneCase kZones[] = {
    {"BerlinWinter", "Europe/Berlin", FileTimeOf(2025, 1, 15, 12), TIME_ZONE_ID_STANDARD, -60, -60,
     {3, 0, 5, 2, 0}, {10, 0, 5, 3, 0}, {2025, 1, 15, 3, 13, 0}},
    {"BerlinSummer", "Europe/Berlin", FileTimeOf(2025, 7, 15, 12), TIME_ZONE_ID_DAYLIGHT, -60, -60,
     {3, 0, 5, 2, 0}, {10, 0, 5, 3, 0}, {2025, 7, 15, 2, 14, 0}},
    {"NewYorkWinter", "America/New_York", FileTimeOf(2025, 1, 16, 3), TIME_ZONE_ID_STANDARD, 300, -60,
     {3, 0, 2, 2, 0}, {11, 0, 1, 2, 0}, {2025, 1, 15, 3, 22, 0}},
    {"NewYorkSummer", "America/New_York", FileTimeOf(2025, 7, 15, 12), TIME_ZONE_ID_DAYLIGHT, 300, -60,
     {3, 0, 2, 2, 0}, {11, 0, 1, 2, 0}, {2025, 7, 15, 2, 8, 0}},
    {"Tokyo", "Asia/Tokyo", FileTimeOf(2025, 1, 15, 20), TIME_ZONE_ID_UNKNOWN, -540, 0,
     {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2025, 1, 16, 4, 5, 0}},
    {"SydneySummer", "Australia/Sydney", FileTimeOf(2025, 1, 15, 12), TIME_ZONE_ID_DAYLIGHT, -600, -60,
     {10, 0, 1, 2, 0}, {4, 0, 1, 3, 0}, {2025, 1, 15, 3, 23, 0}},
    {"SydneyWinter", "Australia/Sydney", FileTimeOf(2025, 7, 15, 12), TIME_ZONE_ID_STANDARD, -600, -60,
     {10, 0, 1, 2, 0}, {4, 0, 1, 3, 0}, {2025, 7, 15, 2, 22, 0}},
    {"KathmanduQuarterHour", "Asia/Kathmandu", FileTimeOf(2025, 7, 15, 12), TIME_ZONE_ID_UNKNOWN, -345, 0,
     {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2025, 7, 15, 2, 17, 45}},
};
// clang-format on

void ExpectAnnual(const SYSTEMTIME& got, const Annual& want, const char* which) {
  // A recurring rule has year 0 and zero seconds and milliseconds. `which` names the field in any
  // failure.
  EXPECT_EQ(got.wYear, 0) << which;
  EXPECT_EQ(got.wMonth, want.month) << which;
  EXPECT_EQ(got.wDayOfWeek, want.dayOfWeek) << which;
  EXPECT_EQ(got.wDay, want.occurrence) << which;
  EXPECT_EQ(got.wHour, want.hour) << which;
  EXPECT_EQ(got.wMinute, want.minute) << which;
  EXPECT_EQ(got.wSecond, 0) << which;
  EXPECT_EQ(got.wMilliseconds, 0) << which;
}

class OwnerZones : public ::testing::TestWithParam<ZoneCase> {};

// GetTimeZoneInformation returns the season in force at the manual clock's instant. StandardBias
// is 0 in every case, so the standard offset sits in Bias alone.
TEST_P(OwnerZones, DescribeTheZoneAndItsSeasonNow) {
  const ZoneCase& c = GetParam();
  ScopedDeviceRoot root(OwnerConfig(c.zone).c_str());
  ScopedManualClock clock(c.utc);
  TIME_ZONE_INFORMATION info{};
  EXPECT_EQ(GetTimeZoneInformation(&info), c.id);
  EXPECT_EQ(info.Bias, c.bias);
  EXPECT_EQ(info.StandardBias, 0);
  EXPECT_EQ(info.DaylightBias, c.daylightBias);
  ExpectAnnual(info.DaylightDate, c.daylightDate, "DaylightDate");
  ExpectAnnual(info.StandardDate, c.standardDate, "StandardDate");
  EXPECT_NE(info.StandardName[0], u'\0');
  EXPECT_EQ(platform::OwnerTimeZoneId(), c.zone);
}

TEST_P(OwnerZones, GiveTheLocalTime) {
  const ZoneCase& c = GetParam();
  ScopedDeviceRoot root(OwnerConfig(c.zone).c_str());
  ScopedManualClock clock(c.utc);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(local.wYear, c.local.year);
  EXPECT_EQ(local.wMonth, c.local.month);
  EXPECT_EQ(local.wDay, c.local.day);
  EXPECT_EQ(local.wDayOfWeek, c.local.dayOfWeek);
  EXPECT_EQ(local.wHour, c.local.hour);
  EXPECT_EQ(local.wMinute, c.local.minute);
}

// The bias in force is Bias plus DaylightBias in daylight time, otherwise plus StandardBias.
// Berlin in summer gives -60 + -60 = -120, so local time is UTC plus 120 minutes, or 120 ×
// 600'000'000 FILETIME units.
TEST_P(OwnerZones, ShiftFileTimesByTheBiasInForceAndBack) {
  const ZoneCase& c = GetParam();
  ScopedDeviceRoot root(OwnerConfig(c.zone).c_str());
  ScopedManualClock clock(c.utc);
  TIME_ZONE_INFORMATION info{};
  const DWORD season = GetTimeZoneInformation(&info);
  const LONG bias = info.Bias + (season == TIME_ZONE_ID_DAYLIGHT ? info.DaylightBias : info.StandardBias);
  // The 1999 instant is also shifted by the bias in force now, and converting back must return
  // exactly the input.
  for (std::uint64_t utc : {FileTimeOf(2025, 1, 1), FileTimeOf(2025, 7, 1, 23, 59, 59), FileTimeOf(1999, 12, 31)}) {
    const FILETIME universal = platform::ToFileTime(utc);
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&universal, &local));
    EXPECT_EQ(static_cast<std::int64_t>(platform::FromFileTime(local)),
              static_cast<std::int64_t>(utc) - static_cast<std::int64_t>(bias) * 600'000'000);
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&back, &universal), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Clock, OwnerZones, ::testing::ValuesIn(kZones),
                         [](const auto& info) { return std::string(info.param.name); });

// As on the handheld, a file time from another season is shifted by
// today's bias: in a Berlin summer, a January noon UTC shows as 14:00.
TEST(LocalFileTime, UsesTheBiasInForceNowNotThenAsTheHandheldDoes) {
  ScopedDeviceRoot root(OwnerConfig("Europe/Berlin").c_str());
  ScopedManualClock clock(FileTimeOf(2025, 7, 15, 12));
  const FILETIME january = platform::ToFileTime(FileTimeOf(2025, 1, 15, 12));
  FILETIME local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&january, &local));
  SYSTEMTIME fields{};
  ASSERT_TRUE(FileTimeToSystemTime(&local, &fields));
  EXPECT_EQ(fields.wHour, 14);
  // In December standard time is in force, so the bias is -60 and the same January noon shows as
  // 13:00.
  clock->SetUtc(FileTimeOf(2025, 12, 1));
  ASSERT_TRUE(FileTimeToLocalFileTime(&january, &local));
  ASSERT_TRUE(FileTimeToSystemTime(&local, &fields));
  EXPECT_EQ(fields.wHour, 13);
}

// 0 in New York moved to local time, or 0 in Tokyo moved back to UTC with bias -540, falls before
// the FILETIME start. The largest signed value plus 540 minutes passes the end, and values with
// the top bit set are no FILETIME at all.
TEST(LocalFileTime, ResultsOutsideTheFileTimeRangeAreRefusedAndTheOutputKept) {
  struct Case {
    const char* zone;
    bool toLocal;
    std::uint64_t in;
  };
  const Case cases[] = {
      {"America/New_York", true, 0},                      // before 1601 in local time
      {"Asia/Tokyo", false, 0},                           // before 1601 in UTC
      {"Asia/Tokyo", true, 0x7FFF'FFFF'FFFF'FFFFull},     // past the last FILETIME
      {"Europe/Berlin", true, 0x8000'0000'0000'0000ull},  // no FILETIME to begin with
      {"Europe/Berlin", false, 0xFFFF'FFFF'FFFF'FFFFull},
  };
  ScopedManualClock clock(FileTimeOf(2025, 1, 15));
  for (const Case& c : cases) {
    ScopedDeviceRoot root(OwnerConfig(c.zone).c_str());
    const FILETIME in = platform::ToFileTime(c.in);
    // Sentinel values, so any write to the output on failure shows up.
    FILETIME out{0xABCD, 0x1234};
    // Cleared first, so the check sees only what the failing call set.
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = c.toLocal ? FileTimeToLocalFileTime(&in, &out) : LocalFileTimeToFileTime(&in, &out);
    EXPECT_FALSE(ok) << c.zone << " " << c.in;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(out.dwLowDateTime, 0xABCDu);
    EXPECT_EQ(out.dwHighDateTime, 0x1234u);
  }
  EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, nullptr));
}

struct Transition {
  const char* name;
  const char* zone;
  std::uint64_t lastSecondBefore;  // UTC
  WORD hourBefore, minuteBefore;   // local, at 59 seconds
  DWORD seasonBefore;
  WORD hourAfter, minuteAfter;  // local, one second later
  DWORD seasonAfter;
};

// In BerlinSpring, 00:59:59 UTC is 01:59:59 at +60 and the next second, 01:00 UTC, is 03:00 at
// +120. In BerlinAutumn, 02:59:59 at +120 becomes 02:00 at +60, repeating the hour. New York goes
// from -300 to -240, and Sydney from +600 to +660.
const Transition kTransitions[] = {
    {"BerlinSpring", "Europe/Berlin", FileTimeOf(2025, 3, 30, 0, 59, 59), 1, 59, TIME_ZONE_ID_STANDARD, 3, 0,
     TIME_ZONE_ID_DAYLIGHT},
    {"BerlinAutumn", "Europe/Berlin", FileTimeOf(2025, 10, 26, 0, 59, 59), 2, 59, TIME_ZONE_ID_DAYLIGHT, 2, 0,
     TIME_ZONE_ID_STANDARD},
    {"NewYorkSpring", "America/New_York", FileTimeOf(2025, 3, 9, 6, 59, 59), 1, 59, TIME_ZONE_ID_STANDARD, 3, 0,
     TIME_ZONE_ID_DAYLIGHT},
    {"SydneySpring", "Australia/Sydney", FileTimeOf(2025, 10, 4, 15, 59, 59), 1, 59, TIME_ZONE_ID_STANDARD, 3, 0,
     TIME_ZONE_ID_DAYLIGHT},
};

class Transitions : public ::testing::TestWithParam<Transition> {};

TEST_P(Transitions, LocalTimeJumpsWhenTheClockPassesTheChange) {
  const Transition& c = GetParam();
  ScopedDeviceRoot root(OwnerConfig(c.zone).c_str());
  ScopedManualClock clock(c.lastSecondBefore);
  TIME_ZONE_INFORMATION info{};
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, c.hourBefore);
  EXPECT_EQ(local.wMinute, c.minuteBefore);
  EXPECT_EQ(local.wSecond, 59);
  EXPECT_EQ(GetTimeZoneInformation(&info), c.seasonBefore);
  // Moves the manual clock by 1000 ms, one second, across the change.
  clock->Advance(1000);
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, c.hourAfter);
  EXPECT_EQ(local.wMinute, c.minuteAfter);
  EXPECT_EQ(local.wSecond, 0);
  EXPECT_EQ(GetTimeZoneInformation(&info), c.seasonAfter);
}

INSTANTIATE_TEST_SUITE_P(Clock, Transitions, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

// StandardName and DaylightName depend on the zone and the owner's locale, and a fresh root per
// case sets both.
TEST(TimeZoneNames, FollowTheOwnersLanguageAndFitTheField) {
  struct Case {
    const char* zone;
    const char* locale;
    const char16_t* standard;
    const char16_t* daylight;
  };
  const Case cases[] = {
      {"Europe/Berlin", "en_US", u"Central European Standard Time", u"Central European Summer Time"},
      {"Europe/Berlin", "de_DE", u"Mitteleuropäische Normalzeit", u"Mitteleuropäische Sommerzeit"},
      // 32 characters each: cut to the 31 that fit before the terminator.
      {"Australia/Sydney", "en_US", u"Australian Eastern Standard Tim", u"Australian Eastern Daylight Tim"},
  };
  ScopedManualClock clock(FileTimeOf(2025, 1, 15));
  for (const Case& c : cases) {
    ScopedDeviceRoot root(OwnerConfig(c.zone, c.locale).c_str());
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    EXPECT_EQ(std::u16string(info.StandardName), c.standard) << c.zone << " " << c.locale;
    EXPECT_EQ(std::u16string(info.DaylightName), c.daylight) << c.zone << " " << c.locale;
  }
}

// A null pointer returns TIME_ZONE_ID_INVALID and sets ERROR_INVALID_PARAMETER.
TEST(TimeZoneInformation, ANullPointerIsRefused) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A zone read under one root does not carry into the next root, so Tokyo's bias of -540 replaces
// Berlin's -60.
TEST(OwnerZone, EachDeviceRootHasItsOwn) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 15, 12));
  TIME_ZONE_INFORMATION info{};
  {
    ScopedDeviceRoot berlin(OwnerConfig("Europe/Berlin").c_str());
    GetTimeZoneInformation(&info);
    EXPECT_EQ(info.Bias, -60);
  }
  {
    ScopedDeviceRoot tokyo(OwnerConfig("Asia/Tokyo").c_str());
    GetTimeZoneInformation(&info);
    EXPECT_EQ(info.Bias, -540);
    EXPECT_EQ(platform::OwnerTimeZoneId(), "Asia/Tokyo");
  }
}

// With an empty setting, the owner's zone follows the host TZ. A leading colon is dropped, and an
// unknown TZ name reads as Etc/UTC.
TEST(OwnerZone, WithoutASettingFollowsTheHost) {
  struct Case {
    const char* tz;
    const char* id;
  };
  const Case cases[] = {
      {"America/New_York", "America/New_York"},
      {":Asia/Tokyo", "Asia/Tokyo"},
      {"Not/A_Zone", "Etc/UTC"},  // as the C library reads a TZ it does not know
  };
  for (const Case& c : cases) {
    ScopedTz tz(c.tz);
    ScopedDeviceRoot root("[owner]\ntimezone=\n");
    EXPECT_EQ(platform::OwnerTimeZoneId(), c.id) << c.tz;
  }
}

// An unknown owner zone falls back to the host's Tokyo, whose bias of -540 turns noon UTC into
// 21:00. The zone is reported on stderr in one line across three queries, and device.ini keeps the
// bad name.
TEST(OwnerZone, AnUnknownZoneFallsBackToTheHostsWithOneLine) {
  ScopedTz tz("Asia/Tokyo");
  ScopedDeviceRoot root(OwnerConfig("Mars/Olympus_Mons").c_str());
  ScopedManualClock clock(FileTimeOf(2025, 1, 15, 12));
  ::testing::internal::CaptureStderr();
  SYSTEMTIME local{};
  GetLocalTime(&local);
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION info{};
  GetTimeZoneInformation(&info);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(local.wHour, 21);
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Asia/Tokyo");
  EXPECT_NE(said.find("Mars/Olympus_Mons"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The setting is reported, never rewritten.
  EXPECT_NE(platform::ReadHostFile(root.Path() / "device.ini").value().find("Mars/Olympus_Mons"), std::string::npos);
}

// Results are minutes east of UTC, the opposite sign of Bias: Berlin is 60 here and -60 there. At
// Berlin's spring switch, 00:59:59 UTC still gives 60 and 01:00:00 gives 120. Lord Howe moves by
// half an hour, from 630 to 660.
TEST(ZoneOffsetMinutes, OfNamedZonesAtAnInstant) {
  struct Case {
    const char* zone;
    std::uint64_t utc;
    int minutes;
  };
  const Case cases[] = {
      {"Europe/Berlin", FileTimeOf(2025, 1, 15), 60},
      {"Europe/Berlin", FileTimeOf(2025, 7, 15), 120},
      {"Europe/Berlin", FileTimeOf(2025, 3, 30, 0, 59, 59), 60},
      {"Europe/Berlin", FileTimeOf(2025, 3, 30, 1, 0, 0), 120},
      {"America/New_York", FileTimeOf(2025, 7, 15), -240},
      {"Australia/Sydney", FileTimeOf(2025, 1, 15), 660},
      {"Asia/Kolkata", FileTimeOf(2025, 1, 15), 330},
      {"Australia/Lord_Howe", FileTimeOf(2025, 1, 15), 660},
      {"Australia/Lord_Howe", FileTimeOf(2025, 7, 15), 630},
      {"UTC", FileTimeOf(2025, 7, 15), 0},
  };
  for (const Case& c : cases) {
    auto offset = platform::ZoneOffsetMinutes(c.zone, c.utc);
    ASSERT_TRUE(offset.ok()) << c.zone << ": " << offset.error().message;
    EXPECT_EQ(*offset, c.minutes) << c.zone;
  }
}

// The world clock describes other cities than the owner's.
TEST(DescribeZone, DescribesANamedZoneBesideTheOwners) {
  ScopedDeviceRoot root(OwnerConfig("Europe/Berlin").c_str());
  ScopedManualClock clock(FileTimeOf(2025, 1, 15, 12));
  TIME_ZONE_INFORMATION info{};
  // DescribeZone fills `info` for Sydney at the given instant, a southern summer, and returns the
  // season in force there while Berlin stays the owner's zone.
  auto season = platform::DescribeZone("Australia/Sydney", clock->UtcNow(), info);
  ASSERT_TRUE(season.ok()) << season.error().message;
  EXPECT_EQ(*season, TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(info.Bias, -600);
  ExpectAnnual(info.DaylightDate, {10, 0, 1, 2, 0}, "DaylightDate");
  ExpectAnnual(info.StandardDate, {4, 0, 1, 3, 0}, "StandardDate");
  EXPECT_EQ(std::u16string(info.StandardName), u"Australian Eastern Standard Tim");

  // Sentinel: a refused zone must leave `info` untouched.
  info.Bias = 12345;
  auto unknown = platform::DescribeZone("Atlantis/Central", clock->UtcNow(), info);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(info.Bias, 12345);
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Europe/Berlin");
}

TEST(ZoneOffsetMinutes, AnUnknownZoneIsAnError) {
  // Names must match exactly, so an empty name, a lower-cased name and one with a trailing newline
  // are all refused.
  for (const char* zone : {"Atlantis/Central", "", "europe/berlin", "Europe/Berlin\n"}) {
    auto offset = platform::ZoneOffsetMinutes(zone, FileTimeOf(2025, 1, 15));
    ASSERT_FALSE(offset.ok()) << zone;
    EXPECT_EQ(offset.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
