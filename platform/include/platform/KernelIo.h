#pragma once
// Requests to the handheld's hardware layer. The only one the device
// carries out is the soft reset.

#include "platform/Types.h"

// The handheld's control code layout: device type, function, method and
// access, as the hardware layer numbers its requests.
#define VOLTORA_HAL_CONTROL_CODE(function) ((0x0101u << 16) | ((function) << 2))
// Soft reset: every program of the device ends, the shell with its Today
// items, the tick count starts again at 0 and the shell starts anew.
#define IOCTL_HAL_REBOOT VOLTORA_HAL_CONTROL_CODE(15u)

// IOCTL_HAL_REBOOT (the buffers are ignored) ends the calling program with
// every other one and does not return under the device; on a screen of
// the process's own, with no device to reset, it fails with
// ERROR_NOT_SUPPORTED, as does every other code.
BOOL KernelIoControl(DWORD code, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer, DWORD outSize, LPDWORD returned);
