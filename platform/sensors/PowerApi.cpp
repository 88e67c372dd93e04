// The handheld's power status calls, over the power source.
#include <algorithm>
#include <cstring>

#include "platform/Errors.h"
#include "platform/Power.h"
#include "sensors/PowerSource.h"

// Copies at most length bytes of a fresh record, so a caller with a shorter buffer gets only its
// leading fields. The byte count is returned, and 0 means failure. The BOOL argument is ignored.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD length, BOOL) {
  if (status == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const SYSTEM_POWER_STATUS_EX2 now = platform::StatusOf(platform::CurrentPowerReading());
  const DWORD copied = std::min<DWORD>(length, sizeof now);
  std::memcpy(status, &now, copied);
  return copied;
}

// Fills the shorter record from the leading bytes of a full EX2 one. The update flag is passed on
// but changes nothing.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update) {
  if (status == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SYSTEM_POWER_STATUS_EX2 full;
  GetSystemPowerStatusEx2(&full, sizeof full, update);
  std::memcpy(status, &full, sizeof *status);
  return TRUE;
}

namespace platform {

bool BatteryIsScripted() { return CurrentPowerSetup()->script != nullptr; }

std::optional<std::string> BatteryScriptProblem() { return CurrentPowerSetup()->problem; }

}  // namespace platform
