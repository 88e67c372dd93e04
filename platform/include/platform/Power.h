#pragma once
// The handheld's power status calls. Readings come from the host's
// /sys/class/power_supply, or from a battery script in device.ini that is
// evaluated on the device clock (see platform/sensors/BatteryScript.h).

#include <optional>
#include <string>

#include "platform/Types.h"

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF

#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF

#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFFu

#define BATTERY_CHEMISTRY_ALKALINE 0x01
#define BATTERY_CHEMISTRY_NICD 0x02
#define BATTERY_CHEMISTRY_NIMH 0x03
#define BATTERY_CHEMISTRY_LION 0x04
#define BATTERY_CHEMISTRY_LIPOLY 0x05
#define BATTERY_CHEMISTRY_ZINCAIR 0x06
#define BATTERY_CHEMISTRY_UNKNOWN 0xFF

// Life times are seconds; voltages millivolts; currents milliamperes, as
// signed values stored in a DWORD (negative while discharging); the
// temperature is in tenths of a degree Celsius, also signed in a DWORD.
struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;

struct SYSTEM_POWER_STATUS_EX2 {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
  DWORD BatteryVoltage;
  DWORD BatteryCurrent;
  DWORD BatteryAverageCurrent;
  DWORD BatteryAverageInterval;
  DWORD BatterymAHourConsumed;
  DWORD BatteryTemperature;
  DWORD BackupBatteryVoltage;
  BYTE BatteryChemistry;
};
using PSYSTEM_POWER_STATUS_EX2 = SYSTEM_POWER_STATUS_EX2*;

// The handheld (a 32-bit ARM target) aligns each field naturally and pads
// the record to a multiple of 4; every field here is 1 or 4 bytes, so the
// host's ABI gives the very same offsets and sizes.
static_assert(sizeof(SYSTEM_POWER_STATUS_EX) == 24, "the handheld's layout");
static_assert(sizeof(SYSTEM_POWER_STATUS_EX2) == 56, "the handheld's layout");
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BackupBatteryFullLifeTime) == 20, "the handheld's layout");
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BatteryVoltage) == 24, "the handheld's layout");
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BackupBatteryVoltage) == 48, "the handheld's layout");
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BatteryChemistry) == 52, "the handheld's layout");

// Copies up to length bytes of the current status into status and returns
// how many it copied: min(length, 56); 0 with ERROR_INVALID_PARAMETER for a
// null record. update is accepted and ignored: every call reads afresh.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD length, BOOL update);
// The first 24 bytes of the same status.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);

namespace platform {

// Whether the readings come from a battery script (for the viewer's label).
bool BatteryIsScripted();
// Why the battery script was refused ("device.ini [battery] script, step 2:
// ..."), when it was; the host's readings are used meanwhile.
std::optional<std::string> BatteryScriptProblem();

}  // namespace platform
