#pragma once
// Memory (applet 4): tab 1 the program memory (GlobalMemoryStatus) and the
// storage memory of the device root (GetDiskFreeSpaceEx), refreshed every
// two seconds of device time; tab 2 the running programs.

#include "cplmain/PageFrame.h"

namespace platform::cplmain {

inline constexpr UINT kMemoryRefreshMs = 2000;

const PageDescription& MemoryPage();

}  // namespace platform::cplmain
