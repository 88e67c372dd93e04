/*
 * Checks the conversions between SYSTEMTIME fields and FILETIME units, the ordering of FILETIMEs,
 * and the written date and time forms. Table-driven suites send known instants on a round trip,
 * from fields to FILETIME and back with the weekday worked out on the way out. Other tables send
 * out-of-range fields that must be refused with ERROR_INVALID_PARAMETER while the output is left
 * as it was. Single cases pin the edges: truncation below a millisecond, the last FILETIME, values
 * with bit 63 set, and null pointers. The last namespace parses date and time strings and checks
 * both the fields produced and the wording of each refusal.
 */
#include "clock/CivilTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "clock/tests/TimeFields.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace {

using platform::testing::Fields;

// One row of the round-trip table: the fields to convert, the weekday FileTimeToSystemTime must
// give back, and, when there is one, the exact FILETIME to expect.
struct KnownInstant {
  const char* name;
  SYSTEMTIME fields;
  WORD dayOfWeek;                      // 0 is Sunday
  // Rows with nullopt are checked only by the round trip, not against a fixed FILETIME value.
  std::optional<std::uint64_t> units;  // where the FILETIME is known independently
};

// FILETIME values of the first two rows are the well-known epochs of the
// handheld's FILETIME and of Unix time.
const KnownInstant kKnown[] = {
    {"FileTimeEpoch", Fields(1601, 1, 1), 1, 0ull},
    {"UnixEpoch", Fields(1970, 1, 1), 4, 116'444'736'000'000'000},
    {"Millennium", Fields(2000, 1, 1), 6, 125'911'584'000'000'000},
    {"LeapDay", Fields(2000, 2, 29, 23, 59, 59, 999), 2, std::nullopt},
    {"DaylightStart", Fields(2025, 3, 30, 1, 0, 0, 0), 0, std::nullopt},
    {"EndOfCentury", Fields(2099, 12, 31, 12, 30, 15, 250), 4, std::nullopt},
    {"LastYear", Fields(30827, 12, 31, 23, 59, 59, 999), 5, std::nullopt},
};

class KnownInstants : public ::testing::TestWithParam<KnownInstant> {};

// Every field must survive the trip. The weekday is compared with the table rather than with the
// input because the converter works it out instead of copying it.
TEST_P(KnownInstants, RoundTripThroughFileTime) {
  const KnownInstant& c = GetParam();
  FILETIME file{};
  ASSERT_TRUE(SystemTimeToFileTime(&c.fields, &file));
  // The LastYear row, 30827-12-31 23:59:59.999, has no known value here, yet it still shows that
  // the top of the accepted range converts and reads back intact.
  if (c.units) {
    EXPECT_EQ(platform::FromFileTime(file), *c.units);
  }
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
  EXPECT_EQ(back.wYear, c.fields.wYear);
  EXPECT_EQ(back.wMonth, c.fields.wMonth);
  EXPECT_EQ(back.wDay, c.fields.wDay);
  EXPECT_EQ(back.wHour, c.fields.wHour);
  EXPECT_EQ(back.wMinute, c.fields.wMinute);
  EXPECT_EQ(back.wSecond, c.fields.wSecond);
  EXPECT_EQ(back.wMilliseconds, c.fields.wMilliseconds);
  EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
}

// The lambda names each instance after its row, so a failure reads as
// CivilTime/KnownInstants.RoundTripThroughFileTime/LeapDay.
INSTANTIATE_TEST_SUITE_P(CivilTime, KnownInstants, ::testing::ValuesIn(kKnown),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CivilTime, SubMillisecondUnitsAreDroppedNotRounded) {
  // 9'999 units of 100 ns are 0.9999 ms. Truncation gives wMilliseconds 0, where rounding would
  // give 1.
  const FILETIME file = platform::ToFileTime(116'444'736'000'000'000 + 9'999);  // 0.9999 ms after 1970
  SYSTEMTIME fields{};
  ASSERT_TRUE(FileTimeToSystemTime(&file, &fields));
  EXPECT_EQ(fields.wMilliseconds, 0);
  EXPECT_EQ(fields.wYear, 1970);
}

TEST(CivilTime, TheLastFileTimeIsInYear30828) {
  // This is the largest value with bit 63 clear. Its date falls in 30828, past the last year
  // SystemTimeToFileTime accepts, so reading reaches further than writing does.
  const FILETIME last = platform::ToFileTime(0x7FFF'FFFF'FFFF'FFFFull);
  SYSTEMTIME fields{};
  ASSERT_TRUE(FileTimeToSystemTime(&last, &fields));
  EXPECT_EQ(fields.wYear, 30828);
  EXPECT_EQ(fields.wMonth, 9);
  EXPECT_EQ(fields.wDay, 14);
  EXPECT_EQ(fields.wHour, 2);
  EXPECT_EQ(fields.wMinute, 48);
  EXPECT_EQ(fields.wSecond, 5);
  EXPECT_EQ(fields.wMilliseconds, 477);
}

TEST(CivilTime, FileTimesFromBit63OnAreRefusedAndTheOutputKept) {
  // Both the lowest and the highest value with bit 63 set must fail, and the preset year 1999
  // shows that the output is not written.
  for (std::uint64_t units : {0x8000'0000'0000'0000ull, 0xFFFF'FFFF'FFFF'FFFFull}) {
    const FILETIME file = platform::ToFileTime(units);
    SYSTEMTIME fields = Fields(1999, 12, 31);
    // Clearing last-error first proves that the failing call itself sets ERROR_INVALID_PARAMETER.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(FileTimeToSystemTime(&file, &fields));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(fields.wYear, 1999);
  }
}

struct BadFields {
  const char* name;
  SYSTEMTIME fields;
};

// Each row breaks one rule. The month must be 1-12 and the day must exist in the Gregorian
// calendar: 1900 divides by 100 but not by 400, so it has no 29 February. The hour must be below
// 24, minute and second below 60, milliseconds below 1000, and the year 1601 to 30827.
const BadFields kBad[] = {
    {"MonthZero", Fields(2025, 0, 1)},
    {"MonthThirteen", Fields(2025, 13, 1)},
    {"DayZero", Fields(2025, 1, 0)},
    {"April31", Fields(2025, 4, 31)},
    {"Feb29InCommonYear", Fields(2023, 2, 29)},
    {"Feb29In1900", Fields(1900, 2, 29)},
    {"Feb30InLeapYear", Fields(2024, 2, 30)},
    {"Hour24", Fields(2025, 1, 1, 24)},
    {"Minute60", Fields(2025, 1, 1, 0, 60)},
    {"Second60", Fields(2025, 1, 1, 0, 0, 60)},
    {"Millisecond1000", Fields(2025, 1, 1, 0, 0, 0, 1000)},
    {"Year1600", Fields(1600, 12, 31)},
    {"Year30828", Fields(30828, 1, 1)},
};

class InvalidFields : public ::testing::TestWithParam<BadFields> {};

TEST_P(InvalidFields, AreRefusedWithInvalidParameterAndTheOutputKept) {
  // A nonzero FILETIME lets the test see whether a refused conversion writes to its output.
  const FILETIME before{0x1234, 0x5678};
  FILETIME file = before;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SystemTimeToFileTime(&GetParam().fields, &file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(file.dwLowDateTime, before.dwLowDateTime);
  EXPECT_EQ(file.dwHighDateTime, before.dwHighDateTime);
}

INSTANTIATE_TEST_SUITE_P(CivilTime, InvalidFields, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CivilTime, TheDayOfWeekFieldIsIgnoredOnInput) {
  // The last argument of Fields is the weekday. Here 0 and an impossible 9 must give the same
  // FILETIME, so the input weekday is never read.
  const SYSTEMTIME a = Fields(2025, 6, 1, 0, 0, 0, 0, 0);
  const SYSTEMTIME b = Fields(2025, 6, 1, 0, 0, 0, 0, 9);
  FILETIME fa{};
  FILETIME fb{};
  ASSERT_TRUE(SystemTimeToFileTime(&a, &fa));
  ASSERT_TRUE(SystemTimeToFileTime(&b, &fb));
  EXPECT_EQ(CompareFileTime(&fa, &fb), 0);
}

TEST(CivilTime, NullPointersAreRefused) {
  const SYSTEMTIME fields = Fields(2025, 1, 1);
  FILETIME file{};
  SYSTEMTIME out{};
  EXPECT_FALSE(SystemTimeToFileTime(nullptr, &file));
  EXPECT_FALSE(SystemTimeToFileTime(&fields, nullptr));
  EXPECT_FALSE(FileTimeToSystemTime(nullptr, &out));
  EXPECT_FALSE(FileTimeToSystemTime(&file, nullptr));
  // Only the last call's error code is checked; the earlier null calls are checked just for
  // returning FALSE.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// CompareFileTime must treat dwHighDateTime:dwLowDateTime as one unsigned 64-bit number and return
// -1, 0 or 1.
TEST(CompareFileTime, OrdersByTheWhole64BitValue) {
  struct Case {
    FILETIME a;
    FILETIME b;
    LONG expected;
  };
  const Case cases[] = {
      {{1, 0}, {2, 0}, -1},
      {{2, 0}, {1, 0}, 1},
      {{7, 7}, {7, 7}, 0},
      {{0xFFFF'FFFFu, 0}, {0, 1}, -1},  // the high part decides over a larger low part
      {{0, 2}, {0xFFFF'FFFFu, 1}, 1},
      {{0, 0x8000'0000u}, {0, 0x7FFF'FFFFu}, 1},  // compared unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareFileTime(&c.a, &c.b), c.expected)
        << c.a.dwHighDateTime << ":" << c.a.dwLowDateTime << " vs " << c.b.dwHighDateTime << ":" << c.b.dwLowDateTime;
  }
}

}  // namespace

namespace {

// Parsing fills every SYSTEMTIME field, weekday included, with milliseconds zero, so the whole
// struct is compared bytewise. Parts with one digit, such as 2024-2-29 or 0:0, are accepted, and
// FormatTimeOfDay always writes seconds with two digits.
TEST(WrittenForm, ReadsDatesAndTimesAndWritesThemBack) {
  struct Case {
    const char* date;
    const char* time;
    SYSTEMTIME fields;
    const char* written;  // the time as FormatTimeOfDay writes it
  };
  const Case cases[] = {
      {"2031-08-15", "06:45", Fields(2031, 8, 15, 6, 45, 0, 0, 5), "06:45:00"},
      {"2024-2-29", "23:59:59", Fields(2024, 2, 29, 23, 59, 59, 0, 4), "23:59:59"},
      {"1601-01-01", "0:0", Fields(1601, 1, 1, 0, 0, 0, 0, 1), "00:00:00"},
      {"30827-12-31", "23:59:59", Fields(30827, 12, 31, 23, 59, 59, 0, 5), "23:59:59"},
  };
  for (const Case& c : cases) {
    auto parsed = platform::ParseDateAndTime(c.date, c.time);
    ASSERT_TRUE(parsed.ok()) << c.date << " " << c.time << ": " << parsed.error().message;
    EXPECT_EQ(std::memcmp(&*parsed, &c.fields, sizeof(SYSTEMTIME)), 0) << c.date << " " << c.time;
    EXPECT_EQ(platform::FormatTimeOfDay(*parsed), c.written);
  }
  // FormatDate pads the year to four digits but lets a five-digit year run longer.
  EXPECT_EQ(platform::FormatDate(Fields(987, 3, 4)), "0987-03-04");
  EXPECT_EQ(platform::FormatDate(Fields(30827, 12, 31)), "30827-12-31");
}

// Every refusal is ERROR_INVALID_PARAMETER. Text of the right shape for a date or time that does
// not exist says "no such date", while text of the wrong shape quotes the expected pattern. So
// 99999-01-01 is shaped right but out of range, whereas a six-digit year is refused as the wrong
// shape.
TEST(WrittenForm, RefusesAnythingElseSayingWhatIsExpected) {
  struct Case {
    const char* date;
    const char* time;
    const char* says;
  };
  const Case cases[] = {
      {"2025-02-29", "10:00", "no such date"},
      {"1600-12-31", "10:00", "no such date"},
      {"30828-01-01", "00:00", "no such date"},
      {"99999-01-01", "00:00", "no such date"},
      {"2025-13-01", "10:00", "no such date"},
      {"2025-01-01", "24:00", "no such date"},
      {"2025-01-01", "10:60", "no such date"},
      {"2025-01-01", "10:00:60", "no such date"},
      {"123456-01-01", "10:00", "YYYY-MM-DD"},
      {"2025-01", "10:00", "YYYY-MM-DD"},
      {"2025-01-01-01", "10:00", "YYYY-MM-DD"},
      {"2025--01", "10:00", "YYYY-MM-DD"},
      {"-2025-01-01", "10:00", "YYYY-MM-DD"},
      {"2025/01/01", "10:00", "YYYY-MM-DD"},
      {"", "10:00", "YYYY-MM-DD"},
      {"2025-01-01", "10", "HH:MM"},
      {"2025-01-01", "10:00:00:00", "HH:MM"},
      {"2025-01-01", "10:00:", "HH:MM"},
      {"2025-01-01", "100:00", "HH:MM"},
      {"2025-01-01", "+1:00", "HH:MM"},
      {"2025-01-01", "1 0:00", "HH:MM"},
      {"2025-01-01", "", "HH:MM"},
  };
  for (const Case& c : cases) {
    auto parsed = platform::ParseDateAndTime(c.date, c.time);
    ASSERT_FALSE(parsed.ok()) << c.date << " " << c.time;
    EXPECT_EQ(parsed.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_NE(parsed.error().message.find(c.says), std::string::npos)
        << c.date << " " << c.time << ": " << parsed.error().message;
  }
}

}  // namespace
