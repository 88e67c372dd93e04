#pragma once
// The OS version programs see: device.ini's [system] os_version
// (major.minor.build), 4.21.1088 when it is missing or malformed.

#include "platform/Errors.h"
#include "platform/Types.h"

#define VER_PLATFORM_WIN32_CE 3

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using OSVERSIONINFOW = OSVERSIONINFO;
using LPOSVERSIONINFO = OSVERSIONINFO*;
using LPOSVERSIONINFOW = OSVERSIONINFO*;

// Fills info with the device's version; dwPlatformId is VER_PLATFORM_WIN32_CE
// and szCSDVersion is empty. The caller sets dwOSVersionInfoSize to
// sizeof(OSVERSIONINFO) first; any other size (or a null pointer) fails with
// FALSE and ERROR_INVALID_PARAMETER, leaving the rest of the structure as
// it was, since a caller that got the size wrong has a structure of a
// different layout.
BOOL GetVersionEx(LPOSVERSIONINFO info);
