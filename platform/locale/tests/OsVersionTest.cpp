/*
 * Tests the OS version parser and GetVersionEx, which answers from the os_version key in the
 * [system] section of device.ini. ParseOsVersion must accept exactly three dot-separated unsigned
 * numbers, each up to 4294967295, with surrounding spaces allowed. Anything else must be refused
 * with ERROR_INVALID_DATA. The GetVersionEx cases install each config through ScopedDeviceRoot,
 * then check the reported numbers, the platform id, the cleared service-pack text and how many
 * lines were logged to stderr.
 */
#include "locale/OsVersion.h"

#include <gtest/gtest.h>

#include "platform/Version.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::OsVersion;
using platform::ParseOsVersion;
using platform::testing::ScopedDeviceRoot;

TEST(OsVersion, ParsesMajorMinorBuild) {
  struct Case {
    const char* text;
    OsVersion expected;
  };
  const Case cases[] = {
      {"4.21.1088", {4, 21, 1088}},
      {"5.1.195", {5, 1, 195}},
      {" 5.2.21234 ", {5, 2, 21234}},
      {"0.0.0", {0, 0, 0}},
      {"4294967295.0.4294967295", {4294967295u, 0, 4294967295u}},
  };
  for (const Case& c : cases) {
    auto parsed = ParseOsVersion(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed.value(), c.expected) << c.text;
  }
}

TEST(OsVersion, RefusesWhatIsNotAVersion) {
  for (const char* text : {"", "4", "4.21", "4.21.1088.1", "4..1088", ".21.1088", "4.21.", "v4.21.1088", "4.21.-1",
                           "4.21.+1", "4.21.1088b", "4.2 1.1088", "4294967296.0.0", "4,21,1088"}) {
    auto parsed = ParseOsVersion(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error().code, static_cast<DWORD>(ERROR_INVALID_DATA)) << text;
  }
}

// A missing or empty os_version falls back to 4.21.1088 with nothing logged; a malformed or
// incomplete value gives the same fallback plus one stderr line.
TEST(OsVersion, GetVersionExAnswersDeviceIni) {
  struct Case {
    const char* config;
    DWORD major;
    DWORD minor;
    DWORD build;
    bool diagnosed;
  };
  const Case cases[] = {
      {"[system]\nos_version=5.1.195\n", 5, 1, 195, false},
      {"[system]\nmodel=Test Device\n", 4, 21, 1088, false},  // not set
      {"[system]\nos_version=\n", 4, 21, 1088, false},        // set to nothing
      {"[system]\nos_version=five\n", 4, 21, 1088, true},     // malformed
      {"[system]\nos_version=5.1\n", 4, 21, 1088, true},      // incomplete
  };
  for (const Case& c : cases) {
    ScopedDeviceRoot root(c.config);
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Pre-filled so the test can see that GetVersionEx clears szCSDVersion.
    info.szCSDVersion[0] = u'x';
    ::testing::internal::CaptureStderr();
    // Two calls share one stderr capture, so the expected count of one line shows a bad value is
    // reported once and not on every call.
    ASSERT_EQ(GetVersionEx(&info), TRUE) << c.config;
    ASSERT_EQ(GetVersionEx(&info), TRUE) << c.config;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.config;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << c.config;
    EXPECT_EQ(info.dwBuildNumber, c.build) << c.config;
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
    EXPECT_EQ(info.szCSDVersion[0], u'\0');
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.diagnosed ? 1 : 0) << c.config << log;
  }
}

// Zero, one byte short and eight bytes over are all refused; dwMajorVersion is preset to 77 so the
// test can see that a refused call leaves the struct untouched.
TEST(OsVersion, GetVersionExRefusesAWrongSize) {
  ScopedDeviceRoot root("[system]\nos_version=5.1.195\n");
  for (DWORD size :
       {0u, static_cast<DWORD>(sizeof(OSVERSIONINFO) - 1), static_cast<DWORD>(sizeof(OSVERSIONINFO) + 8)}) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = size;
    info.dwMajorVersion = 77;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetVersionEx(&info), FALSE) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << size;
    EXPECT_EQ(info.dwMajorVersion, 77u) << "a refused call writes nothing";
  }
  SetLastError(ERROR_SUCCESS);
  // A null pointer is refused with the same error as a wrong size.
  EXPECT_EQ(GetVersionEx(nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
