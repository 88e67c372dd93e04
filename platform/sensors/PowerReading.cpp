/*
 * Turns one power reading into the handheld's status record. BatteryFlagOf picks the level flags
 * from the percentage and the charging state, and StatusOf fills every field, putting the UNKNOWN
 * markers wherever the reading holds no value.
 */
#include "sensors/PowerReading.h"

namespace platform {

BYTE BatteryFlagOf(const PowerReading& reading) {
  if (!reading.batteryPresent) return BATTERY_FLAG_NO_BATTERY;
  // Even when the level is not known, a charging battery still gets the CHARGING flag; otherwise
  // the flag is UNKNOWN.
  if (!reading.percent) return reading.charging ? BATTERY_FLAG_CHARGING : BATTERY_FLAG_UNKNOWN;
  const int percent = *reading.percent;
  BYTE flag = 0;
  // The bands are strict on both edges: 4 is CRITICAL, 5 is LOW, 33 and 66 get no level flag, and
  // 67 is HIGH.
  if (percent < 5) {
    flag = BATTERY_FLAG_CRITICAL;
  } else if (percent < 33) {
    flag = BATTERY_FLAG_LOW;
  } else if (percent > 66) {
    flag = BATTERY_FLAG_HIGH;
  }
  if (reading.charging) flag |= BATTERY_FLAG_CHARGING;
  return flag;
}

SYSTEM_POWER_STATUS_EX2 StatusOf(const PowerReading& reading) {
  SYSTEM_POWER_STATUS_EX2 status{};
  status.ACLineStatus = reading.acLine;
  status.BatteryFlag = BatteryFlagOf(reading);
  // A level is reported only for a present battery, so a percent left in a reading without a
  // battery still reads as unknown.
  status.BatteryLifePercent = reading.batteryPresent && reading.percent ? static_cast<BYTE>(*reading.percent)
                                                                        : static_cast<BYTE>(BATTERY_PERCENTAGE_UNKNOWN);
  status.BatteryLifeTime = reading.lifeSeconds.value_or(BATTERY_LIFE_UNKNOWN);
  status.BatteryFullLifeTime = reading.fullLifeSeconds.value_or(BATTERY_LIFE_UNKNOWN);
  status.BackupBatteryFlag = BATTERY_FLAG_NO_BATTERY;
  status.BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
  status.BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status.BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  if (reading.batteryPresent) {
    // Missing values become 0, not an unknown marker. A negative current keeps its bit pattern in
    // the unsigned field, so casting it back to a signed 32-bit value gives -250 for -250 mA.
    status.BatteryVoltage = static_cast<DWORD>(reading.voltageMv.value_or(0));
    status.BatteryCurrent = static_cast<DWORD>(reading.currentMa.value_or(0));
    // The average current is set equal to the present current.
    status.BatteryAverageCurrent = status.BatteryCurrent;
    status.BatteryTemperature = static_cast<DWORD>(reading.temperatureTenths.value_or(0));
    status.BatteryChemistry = reading.chemistry;
  } else {
    status.BatteryChemistry = BATTERY_CHEMISTRY_UNKNOWN;
  }
  return status;
}

}  // namespace platform
