// voltora-cli time: the device's time seen and set from the host, by a
// second process of the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/DeviceTime.h"
#include "platform/Clock.h"
#include "registry/tests/ChildProcess.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::FileTimeOf;
using platform::testing::ScopedDeviceRoot;
using registry_test::BuiltProgram;
using registry_test::ProcessResult;

// Reads this test process's own clock through the platform API and turns the FILETIME into one
// 64-bit count. Because the child changes the device's clock, this shows what another program on
// the device now sees.
std::uint64_t SystemNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return platform::FromFileTime(now);
}

// The device root's owner timezone is Asia/Tokyo (UTC+9), so local times given to time set are
// read in that zone. Every Run puts "voltora-cli time" before its arguments.
class TimeCommand : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"voltora-cli", "time"});
    return registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}});
  }
  ScopedDeviceRoot root_{"[owner]\ntimezone=Asia/Tokyo\n"};
};

TEST_F(TimeCommand, ATimeSetFromTheHostIsTheTimeOfARunningProgram) {
  // The clock is read once before the change, so the test shows the jump is seen by a program
  // already running, not only by new ones.
  EXPECT_LT(SystemNow(), FileTimeOf(2040, 1, 1));  // this program has read the clock already
  // 2040-02-29 is a leap day. 21:30 in Tokyo is 12:30 UTC, so this process's clock must then fall
  // between 12:30 and 12:31 UTC. The output is matched only up to "21:3" because time passes while
  // the command runs.
  const ProcessResult set = Run({"set", "2040-02-29", "21:30"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_NE(set.out.find("2040-02-29 21:3"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("Asia/Tokyo (UTC 2040-02-29 12:3"), std::string::npos) << set.out;
  const std::uint64_t now = SystemNow();
  EXPECT_GE(now, FileTimeOf(2040, 2, 29, 12, 30));
  EXPECT_LT(now, FileTimeOf(2040, 2, 29, 12, 31));

  // With --utc the time is taken as UTC itself, and seconds may be given.
  const ProcessResult utc = Run({"set", "2040-02-29", "21:30:15", "--utc"});
  ASSERT_EQ(utc.exitCode, 0) << utc.err;
  EXPECT_GE(SystemNow(), FileTimeOf(2040, 2, 29, 21, 30, 15));
  EXPECT_LT(SystemNow(), FileTimeOf(2040, 2, 29, 21, 31));
}

// With no arguments the command shows the device time. While no offset is set, it says the
// device's clock is the host's.
TEST_F(TimeCommand, ShowsTheTimeAProgramSetAndItsOffset) {
  const ProcessResult host = Run({});
  ASSERT_EQ(host.exitCode, 0) << host.err;
  EXPECT_NE(host.out.find("the device's clock is the host's\n"), std::string::npos) << host.out;

  // This process sets the system time to 1999-12-31 23:59 UTC, and the child must see it. In Tokyo
  // that is 2000-01-01 08:59, and since it lies before the host's time, the offset is shown with a
  // minus sign.
  SYSTEMTIME set{};
  set.wYear = 1999;
  set.wMonth = 12;
  set.wDay = 31;
  set.wHour = 23;
  set.wMinute = 59;
  ASSERT_TRUE(SetSystemTime(&set));
  const ProcessResult shown = Run({});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("2000-01-01 08:59:"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("(UTC 1999-12-31 23:59:"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("the device's clock is the host's -"), std::string::npos) << shown.out;

  // reset takes the offset away; this process checks the result through DeviceClockOffset.
  const ProcessResult reset = Run({"reset"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_EQ(platform::DeviceClockOffset(), 0);
  EXPECT_NE(reset.out.find("the device's clock is the host's\n"), std::string::npos) << reset.out;
}

// A date or time that is well formed but impossible exits 1, and wrong arguments exit 2.
// 2025-02-30 does not exist, and 30828 and 1600 are outside the years a date may have. 1601-01-01
// 00:00 in Tokyo is 1600-12-31 15:00 UTC, before the range begins. Every refusal happens before
// anything is written, so the clock file never appears.
TEST_F(TimeCommand, BadTimesAreRefusedAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"set", "2025-02-30", "10:00"}, 1, "no such date"},
      {{"set", "30828-01-01", "00:00", "--utc"}, 1, "no such date"},
      {{"set", "1600-12-31", "23:59:59", "--utc"}, 1, "no such date"},
      {{"set", "1601-01-01", "00:00"}, 1, "outside the range"},  // before 1601 in UTC
      {{"set", "15.3.2025", "10:00"}, 1, "YYYY-MM-DD"},
      {{"set", "2025-03-15", "10"}, 1, "HH:MM"},
      {{"set", "2025-03-15", "10:00:00:00"}, 1, "HH:MM"},
      {{"set", "2025-03-15"}, 2, "usage"},
      {{"set", "2025-03-15", "10:00", "--local"}, 2, "usage"},
      {{"reset", "now"}, 2, "usage"},
      {{"later"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(root_.Root()->ClockFile()));
}

// A clock file whose text is not an offset is reported on standard error by its size alone, 38
// bytes, without quoting what it says. The device clock stays the host's, and the file is left
// exactly as it was.
TEST_F(TimeCommand, AGarbageOffsetIsReportedAndLeftUntilATimeIsSet) {
  const auto file = root_.Root()->ClockFile();
  ASSERT_TRUE(platform::ReplaceHostFile(file, "offset: a week from now, said someone\n").ok());
  const ProcessResult shown = Run({});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("the device's clock is the host's\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.err.find("(38 bytes)"), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.find("someone"), std::string::npos) << shown.err;
  EXPECT_EQ(platform::ReadHostFile(file).value(), "offset: a week from now, said someone\n");

  // A later set replaces the unreadable file, and the clock then follows the new offset.
  const ProcessResult set = Run({"set", "2030-01-01", "00:00", "--utc"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_GE(SystemNow(), FileTimeOf(2030, 1, 1));
}

}  // namespace
