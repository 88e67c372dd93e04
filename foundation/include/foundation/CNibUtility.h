#pragma once
// Where the running program lives, where the suite was installed, which
// generation of the platform this is, and the difference of two times of
// day. The drawing operations of the suite's toolkit are members too.

#include <platform/Types.h>
#include <platform/Version.h>

#include <memory>

class CNibString;

class CNibUtility {
 public:
  static CNibUtility* Instance();
  static void DeleteInstance();

  CNibUtility();
  virtual ~CNibUtility();
  CNibUtility(const CNibUtility&) = delete;
  CNibUtility& operator=(const CNibUtility&) = delete;

  // The folder of the running program's executable with its trailing
  // backslash (for a DLL, the program that loaded it). Cached on first use.
  BOOL GetModuleDir(LPWSTR out);
  // The folder the platform's installer recorded; out untouched on failure.
  BOOL GetInstallDir(LPWSTR out) const;
  // 0-4: the generation of the platform by its version.
  int GetPlatformClass();
  // a - b in milliseconds, by time of day only (the dates are ignored).
  static double TimeDiffMs(const SYSTEMTIME& a, const SYSTEMTIME& b);

  static constexpr int kModuleDirLength = 256;
  static constexpr int kInstallDirLength = 260;

 private:
  CNibString* strings;
  WCHAR moduleDir[kModuleDirLength] = {};
  HMODULE soundLibrary = nullptr;
  void* playEventSoundScript = nullptr;
  void* stopEventSounds = nullptr;
  std::unique_ptr<OSVERSIONINFO> version;
};
