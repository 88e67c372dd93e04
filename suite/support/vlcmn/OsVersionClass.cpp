/*
 * Reads the device's OS version into a record preset to 3.0, so that a failed GetVersionEx leaves
 * 3.0 build 0, and sorts any record into one of four generations.
 */
#include "OsVersionClass.h"

namespace vlcmn {

namespace {

constexpr DWORD kFirstLateBuild = 11000;

}  // namespace

OSVERSIONINFO QueryOsVersion() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = 3;
  info.dwMinorVersion = 0;
  GetVersionEx(&info);
  return info;
}

PPCVERSION ClassifyOsVersion(const OSVERSIONINFO& info) {
  if (info.dwMajorVersion < 3) return kPpcBefore3;
  if (info.dwMajorVersion > 3) return kPpc4AndLater;
  if (info.dwMinorVersion == 0 && info.dwBuildNumber < kFirstLateBuild) return kPpc30EarlyBuild;
  return kPpc3;
}

}  // namespace vlcmn
