// The device's time: the offset rule, the validation of SetSystemTime and
// SetLocalTime, and what becomes of an offset file that cannot be used.
#include "clock/DeviceTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/DeviceBoot.h"
#include "clock/tests/TimeFields.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "root/DeviceRoot.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace {

using platform::testing::Fields;

using platform::FileTimeOf;
using platform::kFileTimeLimit;
using platform::testing::ScopedDeviceRoot;
using platform::testing::ScopedManualClock;

// The table also uses the negation of this value, because the int64 minimum itself is refused by
// ParseClockOffset.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// The device's UTC now in FILETIME units, read through the public call so tests see what programs
// see.
std::uint64_t SystemNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return platform::FromFileTime(now);
}

// Local now, turned into units straight from its fields with no zone applied, so it can be
// compared with the local fields that were set.
std::uint64_t LocalNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return platform::SystemTimeToFileTimeUnits(local).value();
}

std::uint64_t UnitsOf(const SYSTEMTIME& time) { return platform::SystemTimeToFileTimeUnits(time).value(); }

// Every offset, including both ends of ±kLargest, must come back unchanged from FormatClockOffset
// followed by ParseClockOffset.
TEST(ClockOffset, ReadsBackWhatItWrites) {
  for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, kLargest, -kLargest,
                                    std::int64_t{-131'000'000'000'000'000}}) {
    auto parsed = platform::ParseClockOffset(platform::FormatClockOffset(offset));
    ASSERT_TRUE(parsed.ok()) << offset << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, offset);
  }
}

// Each malformed text must fail with ERROR_INVALID_DATA. The message may give only the text's
// length in bytes and never its contents, which is why the cases carry a marker word to look for.
TEST(ClockOffset, RefusesAnythingElseQuotingNothing) {
  // The embedded NUL case is built with an explicit length of 24 so the bytes after the NUL reach
  // the parser. The int64 minimum is refused because its magnitude is one past kLargest.
  const std::string cases[] = {
      "",
      "secret",
      "[clock]\n",
      "[clock]\noffset=\n",
      "[clock]\noffset=12secret\n",
      "[clock]\noffset=1.5\n",
      "[clock]\noffset= secret\n",
      "[clock]\noffset=99999999999999999999\n",
      "[clock]\noffset=-9223372036854775808\n",
      "[other]\noffset=5\n",
      std::string("[clock]\noffset=5\0secret\n", 24),
  };
  for (const std::string& text : cases) {
    auto parsed = platform::ParseClockOffset(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error().code, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(parsed.error().message.find("secret"), std::string::npos) << parsed.error().message;
    // The exact form "(N bytes)" is required, so for the empty text it looks for "(0 bytes)".
    EXPECT_NE(parsed.error().message.find("(" + std::to_string(text.size()) + " bytes)"), std::string::npos)
        << parsed.error().message;
  }
}

// ApplyClockOffset adds a signed offset to the base and holds the sum between 0 and kFileTimeLimit
// - 1. A base above the range is first held to the range.
TEST(ClockOffset, MovesTheBaseAndHoldsItToTheFileTimeRange) {
  struct Case {
    std::uint64_t base;
    std::int64_t offset;
    std::uint64_t device;
  };
  const std::uint64_t y2025 = FileTimeOf(2025, 1, 1);
  const std::uint64_t y2030 = FileTimeOf(2030, 6, 1, 12);
  // For example, kFileTimeLimit - 10 plus 10 would be kFileTimeLimit, so it is clamped to
  // kFileTimeLimit - 1. The uint64 maximum is first held to kFileTimeLimit - 1, and the offset of
  // -1 then gives kFileTimeLimit - 2.
  const Case cases[] = {
      {y2025, 0, y2025},
      {y2025, static_cast<std::int64_t>(y2030 - y2025), y2030},
      {y2030, -static_cast<std::int64_t>(y2030 - y2025), y2025},
      {y2025, -static_cast<std::int64_t>(y2025), 0},
      {y2025, -static_cast<std::int64_t>(y2025) - 1, 0},
      {y2025, -kLargest, 0},
      {kFileTimeLimit - 10, 5, kFileTimeLimit - 5},
      {kFileTimeLimit - 10, 10, kFileTimeLimit - 1},
      {y2025, kLargest, kFileTimeLimit - 1},
      {kFileTimeLimit + 5, 0, kFileTimeLimit - 1},
      {std::numeric_limits<std::uint64_t>::max(), -1, kFileTimeLimit - 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ApplyClockOffset(c.base, c.offset), c.device) << c.base << " + " << c.offset;
  }
}

// Each test gets its own device root whose owner zone is UTC and a manual clock stopped at
// 2025-03-01 08:00. Device times are therefore fixed, and local time equals UTC unless a test
// installs another root.
class DeviceTime : public ::testing::Test {
 protected:
  ScopedDeviceRoot root_{"[owner]\ntimezone=UTC\n"};
  ScopedManualClock clock_{FileTimeOf(2025, 3, 1, 8)};
};

// After SetSystemTime the device time is the set time plus however far the clock beneath has moved
// since. For example, 23:59:30.250 plus 45 s is 00:00:15.250 the next day, and a further
// one-minute jump of the clock beneath gives 00:01:15.250.
TEST_F(DeviceTime, ASetTimeRunsOnWithTheClockBeneathIt) {
  const DWORD ticks = GetTickCount();
  const SYSTEMTIME set = Fields(2031, 7, 4, 23, 59, 30, 250);
  ASSERT_TRUE(SetSystemTime(&set));
  EXPECT_EQ(SystemNow(), UnitsOf(set));
  EXPECT_EQ(GetTickCount(), ticks);  // setting the time leaves the tick count alone
  clock_->Advance(45'000);
  EXPECT_EQ(SystemNow(), FileTimeOf(2031, 7, 5, 0, 0, 15) + 250 * platform::kFileTimePerMs);
  // A jump of the clock beneath (the host's being set) moves the device's too.
  clock_->SetUtc(clock_->UtcNow() + platform::kFileTimePerMinute);
  EXPECT_EQ(SystemNow(), FileTimeOf(2031, 7, 5, 0, 1, 15) + 250 * platform::kFileTimePerMs);
  SYSTEMTIME read{};
  GetSystemTime(&read);
  EXPECT_EQ(read.wYear, 2031);
  EXPECT_EQ(read.wDayOfWeek, 6);  // Saturday
}

// Each out-of-range row, including the all-65535 one, must fail both SetSystemTime and
// SetLocalTime with ERROR_INVALID_PARAMETER.
TEST_F(DeviceTime, FieldsOutOfRangeAreRefusedAndChangeNothing) {
  const SYSTEMTIME cases[] = {
      Fields(1600, 12, 31, 23, 59, 59, 999),
      Fields(30828, 1, 1),
      Fields(0, 1, 1),
      Fields(2025, 0, 1),
      Fields(2025, 13, 1),
      Fields(2025, 2, 29),
      Fields(2025, 4, 31),
      Fields(2025, 1, 0),
      Fields(2025, 1, 1, 24),
      Fields(2025, 1, 1, 0, 60),
      Fields(2025, 1, 1, 0, 0, 60),
      Fields(2025, 1, 1, 0, 0, 0, 1000),
      Fields(65535, 65535, 65535, 65535, 65535, 65535, 65535),
  };
  const std::uint64_t before = SystemNow();
  for (const SYSTEMTIME& time : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetSystemTime(&time)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetLocalTime(&time));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The null cases are checked only for returning FALSE.
  EXPECT_FALSE(SetSystemTime(nullptr));
  EXPECT_FALSE(SetLocalTime(nullptr));
  EXPECT_EQ(SystemNow(), before);
  // The clock file does not exist, so nothing was stored by any of the refused calls.
  EXPECT_FALSE(std::filesystem::exists(root_.Root()->ClockFile()));
}

// 1601-01-01 00:00 is FILETIME 0, the lowest time that can be set. 30827-12-31 23:59:59.999 is the
// highest, yet reading must carry on past it into 30828 rather than fail.
TEST_F(DeviceTime, TheFirstAndLastTimesAreAcceptedAndKept) {
  SYSTEMTIME first = Fields(1601, 1, 1);
  first.wDayOfWeek = 9;  // ignored on input
  ASSERT_TRUE(SetSystemTime(&first));
  SYSTEMTIME read{};
  GetSystemTime(&read);
  EXPECT_EQ(UnitsOf(read), 0u);
  EXPECT_EQ(read.wDayOfWeek, 1);  // 1601 began on a Monday

  const SYSTEMTIME last = Fields(30827, 12, 31, 23, 59, 59, 999);
  ASSERT_TRUE(SetSystemTime(&last));
  GetSystemTime(&read);
  EXPECT_EQ(UnitsOf(read), UnitsOf(last));
  clock_->Advance(1);  // the clock runs on past the last SYSTEMTIME year
  GetSystemTime(&read);
  EXPECT_EQ(read.wYear, 30828);
  EXPECT_EQ(read.wMonth, 1);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(local.wYear, 30828);
  // Far on, the device's time stops at the last FILETIME instead of wrapping.
  clock_->SetUtc(kFileTimeLimit - 1);
  EXPECT_EQ(SystemNow(), kFileTimeLimit - 1);
}

// SetLocalTime applies the offset the owner's zone has at the target instant, not the one in force
// at the clock's current March time.
TEST_F(DeviceTime, LocalTimeIsSetThroughTheOwnersZoneAtThatTime) {
  struct Case {
    const char* zone;
    SYSTEMTIME local;
    std::uint64_t utc;
    std::uint64_t shown;  // the local time read back; 0 when it is the one set
  };
  constexpr std::uint64_t kHour = 60 * platform::kFileTimePerMinute;
  // The clock beneath is in March, before Europe's summer time: a July time
  // is set with the summer offset, not the one in force now.
  const Case cases[] = {
      {"Asia/Tokyo", Fields(2030, 6, 1, 9), FileTimeOf(2030, 6, 1, 0), 0},
      {"Europe/Berlin", Fields(2030, 7, 1, 12), FileTimeOf(2030, 7, 1, 10), 0},
      {"Europe/Berlin", Fields(2030, 1, 15, 12), FileTimeOf(2030, 1, 15, 11), 0},
      // 02:00 to 03:00 is skipped on 31 March 2030: 02:30 is read before the change.
      {"Europe/Berlin", Fields(2030, 3, 31, 2, 30), FileTimeOf(2030, 3, 31, 1, 30), FileTimeOf(2030, 3, 31, 3, 30)},
      // 02:00 to 03:00 comes twice on 27 October 2030: 02:30 is the first.
      {"Europe/Berlin", Fields(2030, 10, 27, 2, 30), FileTimeOf(2030, 10, 27, 0, 30), 0},
      {"America/New_York", Fields(2030, 1, 15, 22), FileTimeOf(2030, 1, 16, 3), 0},
      {"America/New_York", Fields(30827, 12, 31, 23), FileTimeOf(30827, 12, 31, 23) + 5 * kHour, 0},
      {"America/New_York", Fields(1601, 1, 1), FileTimeOf(1601, 1, 1, 4, 56, 2), 0},
  };
  for (const Case& c : cases) {
    const ScopedDeviceRoot zoned(("[owner]\ntimezone=" + std::string(c.zone) + "\n").c_str());
    const std::string name = std::string(c.zone) + " " + platform::FormatDate(c.local);
    // For Berlin in July the offset is +2 h, so 12:00 local becomes 10:00 UTC. For New York in
    // 1601 the expected UTC is 04:56:02, an offset of -4:56:02.
    ASSERT_TRUE(SetLocalTime(&c.local)) << name;
    EXPECT_EQ(SystemNow(), c.utc) << name;
    // In the skipped hour, 02:30 is taken with the winter offset to give 01:30 UTC, which reads
    // back as 03:30 summer time; hence the separate shown value.
    EXPECT_EQ(LocalNow(), c.shown != 0 ? c.shown : UnitsOf(c.local)) << name;
  }
}

// Tokyo is UTC+9, so 1601-01-01 03:00 local would be 18:00 on 31 December 1600 UTC, before
// FILETIME 0. The call must fail and leave the time where it was.
TEST_F(DeviceTime, ALocalTimeWhoseUtcIsOutOfRangeIsRefused) {
  const ScopedDeviceRoot tokyo("[owner]\ntimezone=Asia/Tokyo\n");
  const std::uint64_t before = SystemNow();
  const SYSTEMTIME first = Fields(1601, 1, 1, 3);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetLocalTime(&first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SystemNow(), before);
}

// The offset file is read again at each query, so a change written by another program shows at the
// next call. Removing the file brings back the raw clock.
TEST_F(DeviceTime, ATimeSetElsewhereIsReadAtTheNextCall) {
  EXPECT_EQ(SystemNow(), FileTimeOf(2025, 3, 1, 8));
  // As another program of the device writes it.
  const std::int64_t day = 24 * 60 * platform::kFileTimePerMinute;
  ASSERT_TRUE(platform::ReplaceHostFile(root_.Root()->ClockFile(), platform::FormatClockOffset(day)).ok());
  EXPECT_EQ(SystemNow(), FileTimeOf(2025, 3, 2, 8));
  ASSERT_TRUE(platform::ReplaceHostFile(root_.Root()->ClockFile(), platform::FormatClockOffset(-day)).ok());
  EXPECT_EQ(SystemNow(), FileTimeOf(2025, 2, 28, 8));
  std::filesystem::remove(root_.Root()->ClockFile());
  EXPECT_EQ(SystemNow(), FileTimeOf(2025, 3, 1, 8));
}

// BootDeviceClock followed by DeviceRoot::Use stands in here for a soft reset, and the set time
// must come through both.
TEST_F(DeviceTime, ASoftResetKeepsTheTime) {
  const SYSTEMTIME set = Fields(2040, 2, 29, 6, 30);
  ASSERT_TRUE(SetSystemTime(&set));
  ASSERT_TRUE(platform::BootDeviceClock().ok());
  platform::DeviceRoot::Use(root_.Path());  // every program starts again on the root
  EXPECT_EQ(SystemNow(), UnitsOf(set));
}

// An offset file that cannot be parsed is reported on stderr, counted as offset 0, and left on
// disk as it is until a successful set replaces it with a valid offset. The report names the path
// and byte count but not the contents.
TEST_F(DeviceTime, AGarbageOffsetIsReportedOnceCountsAsZeroAndIsKeptUntilATimeIsSet) {
  const auto file = root_.Root()->ClockFile();
  const std::string garbage = "[clock]\noffset=hunter2 of the owner\n";
  ASSERT_TRUE(platform::ReplaceHostFile(file, garbage).ok());
  ::testing::internal::CaptureStderr();
  const std::uint64_t first = SystemNow();
  platform::DeviceRoot::Use(root_.Path());  // read again, as a new time zone makes it
  const std::uint64_t second = SystemNow();
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, FileTimeOf(2025, 3, 1, 8));
  EXPECT_EQ(second, first);
  EXPECT_NE(report.find(file.string()), std::string::npos) << report;
  EXPECT_NE(report.find("(" + std::to_string(garbage.size()) + " bytes)"), std::string::npos) << report;
  EXPECT_EQ(report.find("hunter2"), std::string::npos) << report;
  // Exactly one newline, at the very end, shows a single report across both reads even though the
  // root was taken up again in between.
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line only: " << report;
  EXPECT_EQ(platform::ReadHostFile(file).value(), garbage);

  const SYSTEMTIME set = Fields(2026, 12, 24, 18);
  ASSERT_TRUE(SetSystemTime(&set));
  EXPECT_EQ(SystemNow(), UnitsOf(set));
  EXPECT_TRUE(platform::ParseClockOffset(platform::ReadHostFile(file).value()).ok());
}

// When the clock file's path is a symlink, a directory or a FIFO, reads report "not a regular
// file" and use offset 0. Sets then fail with ERROR_ACCESS_DENIED rather than write through the
// entry or replace it.
TEST_F(DeviceTime, SomethingElseWhereTheOffsetIsKeptIsNeitherReadNorReplaced) {
  const auto file = root_.Root()->ClockFile();
  const auto secret = root_.Path() / "Temp" / "secret.ini";
  ASSERT_TRUE(platform::ReplaceHostFile(secret, platform::FormatClockOffset(123'456'789)).ok());
  const auto makeLink = [&] { std::filesystem::create_symlink(secret, file); };
  const auto makeFolder = [&] { std::filesystem::create_directory(file); };
  const auto makeFifo = [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
  for (const auto& make :
       {std::function<void()>(makeLink), std::function<void()>(makeFolder), std::function<void()>(makeFifo)}) {
    make();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SystemNow(), FileTimeOf(2025, 3, 1, 8));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("not a regular file"), std::string::npos) << report;
    const SYSTEMTIME set = Fields(2026, 1, 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetSystemTime(&set));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SystemNow(), FileTimeOf(2025, 3, 1, 8));
    // symlink_status looks at the path itself, so the link still counts as not regular even though
    // its target is a regular file. This shows the set did not replace the link.
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    // This removes the entry itself, not the link's target, and frees the path for the next kind.
    std::filesystem::remove(file);
  }
  // The link's target, holding a valid offset, must be untouched after all three rounds.
  EXPECT_EQ(platform::ReadHostFile(secret).value(), platform::FormatClockOffset(123'456'789));
}

}  // namespace
