// VLCmn.dll's entry point and its one export (contracts/VLCmnContract.h).
// The version is read once, when the library is loaded; GetOSVersion
// classifies that record and never asks the device again.
#include <platform/Modules.h>

#include "OsVersionClass.h"

namespace {

OSVERSIONINFO versionInfo{};

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) versionInfo = vlcmn::QueryOsVersion();
  return TRUE;
}

VOLTORA_EXPORT PPCVERSION GetOSVersion() { return vlcmn::ClassifyOsVersion(versionInfo); }
