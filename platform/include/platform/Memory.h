#pragma once
// The handheld's memory status call, from the host's /proc/meminfo.

#include "platform/Types.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;
static_assert(sizeof(MEMORYSTATUS) == 32, "the handheld's layout");

// Fills every field and sets dwLength. Physical memory is the host's
// MemTotal and MemAvailable, the page file its swap, and virtual memory the
// address space a 32-bit process has (2 GB, or less under an address-space
// limit) minus what this process has mapped. Byte counts above the largest
// DWORD are scaled down together so that total and available keep their
// ratio (see docs/architecture.md, "Sensors"). A null pointer does nothing.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
