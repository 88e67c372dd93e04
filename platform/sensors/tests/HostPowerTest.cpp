/*
 * Checks how power supply folders under the scoped host root become a PowerReading and then a
 * status record. A host with no supplies reads as mains powered without a battery. Energy or
 * charge counters give the level and the life times. Peripheral batteries and unreadable values
 * are ignored. The level flag thresholds are checked on their edges, and the last test only checks
 * that the real host's values are consistent.
 */
#include "sensors/HostPower.h"

#include <gtest/gtest.h>

#include "SensorFixture.h"

namespace platform {
namespace {

using testing::ScopedHostPaths;

TEST(HostPowerTest, AHostWithoutSuppliesIsAMainsPoweredDeviceWithoutBattery) {
  ScopedHostPaths host;
  const SYSTEM_POWER_STATUS_EX2 status = StatusOf(ReadHostPower(host.Paths().powerSupply));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_NO_BATTERY);
  EXPECT_EQ(status.BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);
  EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
  EXPECT_EQ(status.BatteryFullLifeTime, BATTERY_LIFE_UNKNOWN);
  EXPECT_EQ(status.BackupBatteryFlag, BATTERY_FLAG_NO_BATTERY);
  EXPECT_EQ(status.BatteryChemistry, BATTERY_CHEMISTRY_UNKNOWN);
  // A power supply folder that does not exist reads the same as an empty one.
  EXPECT_EQ(StatusOf(ReadHostPower(host.Folder() / "does-not-exist")).ACLineStatus, AC_LINE_ONLINE);
}

TEST(HostPowerTest, ALaptopDischargingOnEnergyCounters) {
  ScopedHostPaths host;
  host.Write("sys/class/power_supply/AC/type", "Mains\n");
  host.Write("sys/class/power_supply/AC/online", "0\n");
  const std::string bat = "sys/class/power_supply/BAT0/";
  host.Write(bat + "type", "Battery\n");
  host.Write(bat + "present", "1\n");
  host.Write(bat + "status", "Discharging\n");
  host.Write(bat + "capacity", "25\n");
  host.Write(bat + "energy_now", "10000000\n");   // 10 Wh
  host.Write(bat + "energy_full", "40000000\n");  // 40 Wh
  host.Write(bat + "power_now", "5000000\n");     // 5 W
  host.Write(bat + "voltage_now", "11400000\n");
  host.Write(bat + "current_now", "438000\n");
  host.Write(bat + "temp", "312\n");
  host.Write(bat + "technology", "Li-poly\n");
  // 10 Wh at 5 W lasts 2 h, or 7200 s, and a full 40 Wh lasts 28800 s. A capacity of 25 is below
  // 33, so the flag is LOW.
  const SYSTEM_POWER_STATUS_EX2 status = StatusOf(ReadHostPower(host.Paths().powerSupply));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_LOW);
  EXPECT_EQ(status.BatteryLifePercent, 25);
  EXPECT_EQ(status.BatteryLifeTime, 7200u);
  EXPECT_EQ(status.BatteryFullLifeTime, 28800u);
  // voltage_now and current_now both come out divided by 1000: 11400000 gives 11400 and 438000
  // gives 438.
  EXPECT_EQ(status.BatteryVoltage, 11400u);
  EXPECT_EQ(static_cast<std::int32_t>(status.BatteryCurrent), -438) << "a drain is negative";
  // temp 312 passes through unchanged as tenths of a degree.
  EXPECT_EQ(status.BatteryTemperature, 312u);
  EXPECT_EQ(status.BatteryChemistry, BATTERY_CHEMISTRY_LIPOLY);
}

TEST(HostPowerTest, ChargingOnChargeCountersWithUsbPower) {
  ScopedHostPaths host;
  host.Write("sys/class/power_supply/usb/type", "USB\n");
  host.Write("sys/class/power_supply/usb/online", "1\n");
  const std::string bat = "sys/class/power_supply/battery/";
  host.Write(bat + "type", "Battery\n");
  host.Write(bat + "status", "Charging\n");
  host.Write(bat + "charge_now", "2700000\n");
  host.Write(bat + "charge_full", "3000000\n");
  host.Write(bat + "current_now", "-900000\n");
  host.Write(bat + "technology", "Li-ion\n");
  const SYSTEM_POWER_STATUS_EX2 status = StatusOf(ReadHostPower(host.Paths().powerSupply));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  // 2700000 of 3000000 is 90 %.
  EXPECT_EQ(status.BatteryLifePercent, 90) << "the level comes from the charge counters without capacity";
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING);
  // current_now of -900000 becomes +900.
  EXPECT_EQ(static_cast<std::int32_t>(status.BatteryCurrent), 900) << "charging is positive whatever the driver says";
  // In this charging case the life time stays unknown.
  EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
  EXPECT_EQ(status.BatteryChemistry, BATTERY_CHEMISTRY_LION);
}

TEST(HostPowerTest, PeripheralBatteriesAndUnreadableValuesAreIgnored) {
  ScopedHostPaths host;
  // scope Device marks hid-mouse as a peripheral, so its 5 % is not taken as the level.
  host.Write("sys/class/power_supply/hid-mouse/type", "Battery\n");
  host.Write("sys/class/power_supply/hid-mouse/scope", "Device\n");
  host.Write("sys/class/power_supply/hid-mouse/capacity", "5\n");
  host.Write("sys/class/power_supply/zbat/type", "Battery\n");
  host.Write("sys/class/power_supply/zbat/status", "Discharging\n");
  // zbat's capacity "lots" and its empty voltage_now cannot be parsed, so both fields stay empty
  // while the battery still counts as present.
  host.Write("sys/class/power_supply/zbat/capacity", "lots\n");
  host.Write("sys/class/power_supply/zbat/voltage_now", "\n");
  const PowerReading reading = ReadHostPower(host.Paths().powerSupply);
  EXPECT_TRUE(reading.batteryPresent);
  EXPECT_FALSE(reading.percent.has_value());
  EXPECT_FALSE(reading.voltageMv.has_value());
  EXPECT_EQ(reading.acLine, AC_LINE_OFFLINE) << "no mains supply: the battery's status decides";
  EXPECT_EQ(StatusOf(reading).BatteryFlag, BATTERY_FLAG_UNKNOWN);
  EXPECT_EQ(StatusOf(reading).BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);
}

TEST(HostPowerTest, AnAbsentBatteryIsNoBattery) {
  ScopedHostPaths host;
  host.Write("sys/class/power_supply/BAT1/type", "Battery\n");
  host.Write("sys/class/power_supply/BAT1/present", "0\n");
  // present 0 makes the battery absent even though its folder exists.
  EXPECT_EQ(StatusOf(ReadHostPower(host.Paths().powerSupply)).BatteryFlag, BATTERY_FLAG_NO_BATTERY);
}

TEST(HostPowerTest, LevelFlags) {
  struct Case {
    int percent;
    bool charging;
    BYTE flag;
  } cases[] = {{100, false, BATTERY_FLAG_HIGH},
               {67, false, BATTERY_FLAG_HIGH},
               {66, false, 0},
               {33, false, 0},
               {32, false, BATTERY_FLAG_LOW},
               {5, false, BATTERY_FLAG_LOW},
               {4, false, BATTERY_FLAG_CRITICAL},
               {0, true, BATTERY_FLAG_CRITICAL | BATTERY_FLAG_CHARGING},
               {50, true, BATTERY_FLAG_CHARGING}};
  // The rows hit each edge (67/66, 33/32 and 5/4), and a charging 50 % gets only the CHARGING bit.
  for (const Case& c : cases) {
    PowerReading reading;
    reading.batteryPresent = true;
    reading.percent = c.percent;
    reading.charging = c.charging;
    EXPECT_EQ(BatteryFlagOf(reading), c.flag) << c.percent;
  }
}

TEST(HostPowerTest, TheRealHostReadsConsistently) {
  // A default HostPaths reads the machine running the test, so only ranges are checked, never
  // exact values.
  const SYSTEM_POWER_STATUS_EX2 status = StatusOf(ReadHostPower(HostPaths{}.powerSupply));
  if (status.BatteryFlag == BATTERY_FLAG_NO_BATTERY) {
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);
  } else if (status.BatteryLifePercent != BATTERY_PERCENTAGE_UNKNOWN) {
    EXPECT_LE(status.BatteryLifePercent, 100);
  }
  EXPECT_TRUE(status.ACLineStatus == AC_LINE_ONLINE || status.ACLineStatus == AC_LINE_OFFLINE ||
              status.ACLineStatus == AC_LINE_UNKNOWN);
}

}  // namespace
}  // namespace platform
