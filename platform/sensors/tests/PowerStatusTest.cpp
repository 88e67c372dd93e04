/*
 * Tests the battery status that GetSystemPowerStatusEx2 reports when device.ini scripts the
 * battery, either inline under [battery] or in a file named by [sensors] battery. Each test
 * installs fixture host paths, a manual clock and a device root, so the script is evaluated at
 * times the test sets by advancing the clock. A bad or missing script is reported through
 * BatteryScriptProblem, and the status then comes from the host fixture folder instead. The last
 * test checks how much of the record is copied for a given length and how a null record is
 * rejected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "SensorFixture.h"
#include "platform/Errors.h"
#include "platform/Power.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using platform::testing::ScopedHostPaths;
using platform::testing::ScopedManualClock;

// Filling the record with 0xCD first makes any field the call leaves unwritten show up as 0xCDCD…;
// the full record size is expected back.
SYSTEM_POWER_STATUS_EX2 Status() {
  SYSTEM_POWER_STATUS_EX2 status;
  std::memset(&status, 0xCD, sizeof status);
  EXPECT_EQ(GetSystemPowerStatusEx2(&status, sizeof status, TRUE), sizeof status);
  return status;
}

TEST(PowerStatusTest, AScriptIsEvaluatedOnTheDeviceClock) {
  ScopedHostPaths host;
  ScopedManualClock clock;
  // Each step is a time, a percentage and optional flags; between steps the percentage moves
  // linearly with the clock.
  ScopedDeviceRoot root("[battery]\nscript = 0s 100% ac=off; 600s 20% ac=off; 900s 20% ac=on charging\n");
  EXPECT_TRUE(platform::BatteryIsScripted());
  EXPECT_EQ(platform::BatteryScriptProblem(), std::nullopt);
  SYSTEM_POWER_STATUS_EX2 status = Status();
  EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(status.BatteryLifePercent, 100);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_HIGH);
  // 750 s matches the first leg's drain rate: 80 points over 600 s is 7.5 s a point, and 100
  // points remain.
  EXPECT_EQ(status.BatteryLifeTime, 750u);
  // Advance takes milliseconds, so this is 450 s: 100 − 80 × 450 / 600 = 40%, which is neither
  // high nor low, so the flag is 0.
  clock->Advance(450'000);
  status = Status();
  EXPECT_EQ(status.BatteryLifePercent, 40);
  EXPECT_EQ(status.BatteryFlag, 0);
  // At 600 s the script reaches 20%, which reads as low.
  clock->Advance(150'000);
  EXPECT_EQ(Status().BatteryFlag, BATTERY_FLAG_LOW);
  // At 900 s the third step applies: AC is on and charging, so no remaining time is given.
  clock->Advance(300'000);
  status = Status();
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING);
  EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
  EXPECT_EQ(status.BatteryChemistry, BATTERY_CHEMISTRY_LION);
}

TEST(PowerStatusTest, ABadScriptIsReportedAndTheHostIsRead) {
  ScopedHostPaths host;
  ScopedManualClock clock;
  // The second step's time "600x" has no valid unit, so the whole script is rejected.
  ScopedDeviceRoot root("[battery]\nscript = 0s 100%; 600x 20%\n");
  EXPECT_FALSE(platform::BatteryIsScripted());
  const auto problem = platform::BatteryScriptProblem();
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("device.ini [battery] script, step 2 (\"600x 20%\")"), std::string::npos) << *problem;
  const SYSTEM_POWER_STATUS_EX2 status = Status();
  // The fixture's power_supply folder is empty, which reads as AC online with no battery.
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_NO_BATTERY);
}

TEST(PowerStatusTest, AScriptFileOnTheDevice) {
  ScopedHostPaths host;
  ScopedManualClock clock;
  // The script path is a device path, resolved below the device root.
  ScopedDeviceRoot root("[sensors]\nbattery = \\My Documents\\drain.txt\n");
  std::ofstream(root.Path() / "My Documents" / "drain.txt") << "# drains in ten minutes\n0s 100%\n10m 0%\n";
  root.Root();  // device.ini was read when the root was made; the script is read on first use
  ASSERT_TRUE(platform::BatteryIsScripted()) << platform::BatteryScriptProblem().value_or("");
  // 9 minutes into a 10-minute drain from 100% to 0% leaves 10%, which reads as low.
  clock->Advance(9 * 60'000);
  EXPECT_EQ(Status().BatteryLifePercent, 10);
  EXPECT_EQ(Status().BatteryFlag, BATTERY_FLAG_LOW);
}

TEST(PowerStatusTest, AMissingScriptFileIsReported) {
  ScopedHostPaths host;
  ScopedDeviceRoot root("[sensors]\nbattery = \\My Documents\\none.txt\n");
  EXPECT_FALSE(platform::BatteryIsScripted());
  EXPECT_NE(platform::BatteryScriptProblem().value_or("").find("none.txt"), std::string::npos);
}

TEST(PowerStatusTest, TheRecordIsCopiedUpToTheLengthGiven) {
  ScopedHostPaths host;
  ScopedManualClock clock;
  ScopedDeviceRoot root("[battery]\nscript = 0s 42% voltage=3777mV\n");
  SYSTEM_POWER_STATUS_EX2 status;
  std::memset(&status, 0xCD, sizeof status);
  // 24 bytes covers BatteryLifePercent but stops before BatteryVoltage.
  EXPECT_EQ(GetSystemPowerStatusEx2(&status, 24, FALSE), 24u);
  EXPECT_EQ(status.BatteryLifePercent, 42);
  EXPECT_EQ(status.BatteryVoltage, 0xCDCDCDCDu) << "nothing past the length is written";
  // A length larger than the record returns only the record's 56 bytes.
  EXPECT_EQ(GetSystemPowerStatusEx2(&status, 1000, FALSE), 56u);
  EXPECT_EQ(status.BatteryVoltage, 3777u);
  SYSTEM_POWER_STATUS_EX brief;
  ASSERT_TRUE(GetSystemPowerStatusEx(&brief, TRUE));
  // The shorter record must equal the first bytes of the longer one.
  EXPECT_EQ(std::memcmp(&brief, &status, sizeof brief), 0);
  SetLastError(0);
  // A null record returns 0 and sets ERROR_INVALID_PARAMETER.
  EXPECT_EQ(GetSystemPowerStatusEx2(nullptr, 56, FALSE), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetSystemPowerStatusEx(nullptr, FALSE));
}

}  // namespace
