/*
 * A single process-wide helper, created lazily under a mutex and destroyed only through
 * DeleteInstance, that answers questions about the running program and the device. It reports the
 * folder of the running executable (cached after the first success), the install folder read from
 * the registry, a coarse platform class from the OS version (also cached), and the difference in
 * milliseconds between two times of day. Every string it returns goes through the shared string
 * helper. Construction tries to bind two functions of a system sound library and keeps either both
 * of them or neither.
 */
#include "foundation/CNibUtility.h"

#include <platform/Errors.h>
#include <platform/Modules.h>
#include <platform/Registry.h>

#include <mutex>

#include "contracts/SuiteRegistry.h"
#include "foundation/CNibString.h"

namespace {
std::mutex utilityLock;
CNibUtility* utility = nullptr;
}  // namespace

// The lock makes concurrent first calls create only one object. Any pointer obtained here must be
// dropped before DeleteInstance runs.
CNibUtility* CNibUtility::Instance() {
  std::lock_guard lock(utilityLock);
  if (utility == nullptr) utility = new CNibUtility();
  return utility;
}

void CNibUtility::DeleteInstance() {
  std::lock_guard lock(utilityLock);
  delete utility;
  // Resetting the pointer lets a later Instance call build a new object instead of returning the
  // deleted one.
  utility = nullptr;
}

CNibUtility::CNibUtility() : strings(CNibString::Instance()) {
  // The platform's sound service is looked up for completeness; the suite
  // plays its sounds through other calls and works without it.
  soundLibrary = LoadLibrary(u"\\windows\\ossvcs.dll");
  if (soundLibrary == nullptr) {
    OutputDebugString(u"**NibUtility: Unable to load ossvcs.dll\r\n");
    return;
  }
  playEventSoundScript = reinterpret_cast<void*>(GetProcAddress(soundLibrary, "PlayEventSoundScript"));
  stopEventSounds = reinterpret_cast<void*>(GetProcAddress(soundLibrary, "StopEventSounds"));
  // If either lookup fails, the library is released and both pointers are cleared, so callers can
  // test either pointer alone.
  if (playEventSoundScript == nullptr || stopEventSounds == nullptr) {
    FreeLibrary(soundLibrary);
    soundLibrary = nullptr;
    playEventSoundScript = nullptr;
    stopEventSounds = nullptr;
    OutputDebugString(u"**NibUtility: Unable to load Function in ossvcs.dll\r\n");
  }
}

CNibUtility::~CNibUtility() {
  if (soundLibrary != nullptr) FreeLibrary(soundLibrary);
}

BOOL CNibUtility::GetModuleDir(LPWSTR out) {
  if (out == nullptr) return FALSE;
  // After the first success the cached folder is copied, and the module name is not looked up
  // again.
  if (!strings->IsEmpty(moduleDir)) return strings->Copy(out, moduleDir);
  WCHAR path[kModuleDirLength] = {};
  const DWORD length = GetModuleFileName(nullptr, path, kModuleDirLength);
  if (length == 0) return FALSE;
  // GetModuleFileName may fill the buffer without a terminator when the name is truncated.
  path[kModuleDirLength - 1] = u'\0';
  int slash = strings->Len(path) - 1;
  while (slash >= 0 && path[slash] != u'\\') --slash;
  if (slash < 0) return FALSE;
  // The folder keeps its trailing backslash, so "\Apps\Suite\run.exe" gives "\Apps\Suite\".
  path[slash + 1] = u'\0';
  strings->Copy(moduleDir, path);
  return strings->Copy(out, moduleDir);
}

BOOL CNibUtility::GetInstallDir(LPWSTR out) const {
  if (out == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSuiteInstallKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return FALSE;
  }
  WCHAR folder[kInstallDirLength] = {};
  // The size excludes the last WCHAR, so the value can never overwrite the terminator written
  // below.
  DWORD size = (kInstallDirLength - 1) * sizeof(WCHAR);
  DWORD type = REG_NONE;
  // A missing or unusable value leaves the folder empty.
  if (RegQueryValueEx(key, kSuiteInstallDirValue, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    folder[0] = u'\0';
  }
  folder[kInstallDirLength - 1] = u'\0';
  RegCloseKey(key);
  return strings->Copy(out, folder);
}

int CNibUtility::GetPlatformClass() {
  if (!version) {
    version = std::make_unique<OSVERSIONINFO>();
    version->dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    // These defaults stand when GetVersionEx fails, and they give class 1.
    version->dwMajorVersion = 3;
    version->dwMinorVersion = 0;
    version->dwBuildNumber = 0;
    OSVERSIONINFO asked = *version;
    if (GetVersionEx(&asked)) *version = asked;
  }
  const DWORD major = version->dwMajorVersion;
  const DWORD minor = version->dwMinorVersion;
  if (major < 3) return 0;
  // For example, 3.0 with build 10999 gives 1, 3.0 with build 11000 gives 2, 4.20 gives 3, and
  // 4.21 or 5.x gives 4.
  if (major == 3) return (minor == 0 && version->dwBuildNumber < 11000) ? 1 : 2;
  if (major == 4 && minor < 21) return 3;
  return 4;
}

// Dates are ignored and each field difference may be negative. For example, 10:00:01.200 minus
// 09:59:59.900 gives -58000 - 3540000 + 3600000 - 700 = 1300.
double CNibUtility::TimeDiffMs(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const int seconds = static_cast<int>(a.wSecond) - static_cast<int>(b.wSecond);
  const int minutes = static_cast<int>(a.wMinute) - static_cast<int>(b.wMinute);
  const int hours = static_cast<int>(a.wHour) - static_cast<int>(b.wHour);
  const int millis = static_cast<int>(a.wMilliseconds) - static_cast<int>(b.wMilliseconds);
  return static_cast<double>(seconds) * 1000.0 + static_cast<double>(minutes) * 60000.0 +
         static_cast<double>(hours) * 3600000.0 + static_cast<double>(millis);
}
