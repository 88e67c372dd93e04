// Requests to the hardware layer; the soft reset is the device's to carry
// out, through the back end.
#include "platform/Errors.h"
#include "platform/KernelIo.h"
#include "window/WindowManager.h"

BOOL KernelIoControl(DWORD code, LPVOID, DWORD, LPVOID, DWORD, LPDWORD) {
  if (code != IOCTL_HAL_REBOOT || !platform::WindowManager::Instance().Backend()->Reboot()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}
