/*
 * Tests CNibUtility against a faked device: the time-of-day difference between two SYSTEMTIMEs,
 * the platform class picked from the configured os_version, the program's folder taken from the
 * program path and kept after the first call, and the install folder read from the installer's
 * registry key. Each test creates a ScopedDeviceRoot before the utility, so the utility reads only
 * that test's configuration and registry.
 */
#include "foundation/CNibUtility.h"

#include <gtest/gtest.h>
#include <platform/Registry.h>

#include <cstdlib>
#include <string>

#include "contracts/SuiteRegistry.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

// Year and month are fixed and the day is only an argument, so tests can show that the day never
// counts.
SYSTEMTIME At(WORD hour, WORD minute, WORD second, WORD millis, WORD day = 1) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = millis;
  return t;
}

TEST(CNibUtility, TimeDiffComparesTimesOfDayOnly) {
  // The first argument minus the second: 10:00:00.000 less 9:59:59.500 is 500 ms.
  EXPECT_EQ(CNibUtility::TimeDiffMs(At(10, 0, 0, 0), At(9, 59, 59, 500)), 500.0);
  // 00:00:01 is 1000 ms into the day and 23:59:59 is 86399000 ms, so the result is -86398000 even
  // though the first time falls on the next day.
  EXPECT_EQ(CNibUtility::TimeDiffMs(At(0, 0, 1, 0, 2), At(23, 59, 59, 0, 1)), -86398000.0);
  EXPECT_EQ(CNibUtility::TimeDiffMs(At(12, 0, 0, 0, 5), At(12, 0, 0, 0, 9)), 0.0);
}

TEST(CNibUtility, PlatformClassFollowsTheVersion) {
  struct Case {
    const char* version;
    int expected;
  };
  // The cases put the boundaries between classes: 3.0 builds below 11171 give 1, 3.0.11171 and 3.1
  // give 2, 4.20 gives 3, and 4.21 and 5.1 give 4.
  const Case cases[] = {{"2.11.0", 0},    {"3.0.9348", 1},  {"3.0.11171", 2}, {"3.1.0", 2},
                        {"4.20.1081", 3}, {"4.21.1088", 4}, {"5.1.195", 4}};
  for (const Case& c : cases) {
    const std::string config = std::string("[system]\nos_version=") + c.version + "\n";
    // A new root on each pass, with its own os_version, is torn down at the end of the loop body
    // before the next case builds its own.
    platform::testing::ScopedDeviceRoot root(config.c_str());
    CNibUtility utility;
    EXPECT_EQ(utility.GetPlatformClass(), c.expected) << c.version;
  }
}

TEST(CNibUtility, ModuleDirIsTheProgramsFolderAndIsCached) {
  platform::testing::ScopedDeviceRoot root;
  ::setenv("VOLTORA_PROGRAM_PATH", "\\Program Files\\Suite\\Vimo.exe", 1);
  CNibUtility utility;
  WCHAR dir[CNibUtility::kModuleDirLength] = {};
  ASSERT_TRUE(utility.GetModuleDir(dir));
  EXPECT_EQ(std::u16string(dir), u"\\Program Files\\Suite\\");
  dir[1] = u'X';  // the caller's copy is its own
  ::setenv("VOLTORA_PROGRAM_PATH", "\\Windows\\Other.exe", 1);
  // The same utility returns the first folder after the program path changes, so the result is
  // kept inside the instance.
  ASSERT_TRUE(utility.GetModuleDir(dir));
  EXPECT_EQ(std::u16string(dir), u"\\Program Files\\Suite\\");
  ::unsetenv("VOLTORA_PROGRAM_PATH");
}

TEST(CNibUtility, InstallDirComesFromTheInstallersKey) {
  platform::testing::ScopedDeviceRoot root;
  CNibUtility utility;
  WCHAR dir[CNibUtility::kInstallDirLength] = u"untouched";
  // Without the key the call fails and leaves the caller's buffer as it was.
  EXPECT_FALSE(utility.GetInstallDir(dir));
  EXPECT_EQ(std::u16string(dir), u"untouched");

  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, kSuiteInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_TRUE(utility.GetInstallDir(dir));  // the key without the value gives an empty folder
  EXPECT_EQ(std::u16string(dir), u"");
  const std::u16string folder = u"\\Program Files\\Quillon\\Voltina";
  // The size is in bytes and counts the terminator: two bytes for each UTF-16 unit plus one more
  // unit.
  RegSetValueEx(key, u"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                static_cast<DWORD>((folder.size() + 1) * 2));
  RegCloseKey(key);
  // The same utility that returned an empty folder now sees the new value, so the install folder
  // is read again on each call.
  EXPECT_TRUE(utility.GetInstallDir(dir));
  EXPECT_EQ(std::u16string(dir), folder);
}

}  // namespace
