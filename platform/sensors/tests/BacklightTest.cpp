/*
 * Checks the backlight calls in two modes. With no host backlight folder, the level lives in the
 * registry and starts at 100 %. With a sysfs backlight under the scoped host folder, the level is
 * read and written in that backlight's own brightness steps. Host file failures surface through
 * the last-error value. The wanted brightness comes from the luminance level of whichever power
 * source the battery script sets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "SensorFixture.h"
#include "platform/Backlight.h"
#include "platform/Errors.h"
#include "registry/DwordSetting.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform {
namespace {

using testing::ScopedDeviceRoot;
using testing::ScopedHostPaths;

TEST(BacklightTest, WithoutAHostBacklightTheRegistryKeepsTheLevel) {
  ScopedHostPaths host;
  ScopedDeviceRoot root;
  EXPECT_FALSE(BacklightIsHardware());
  DWORD percent = 0;
  ASSERT_TRUE(GetBacklightLevel(&percent));
  EXPECT_EQ(percent, 100u);
  ASSERT_TRUE(SetBacklightLevel(40));
  ASSERT_TRUE(GetBacklightLevel(&percent));
  EXPECT_EQ(percent, 40u);
  // The error is cleared first, so the check below sees only what the failed call sets.
  SetLastError(0);
  // 101 is one past the 0-100 range.
  EXPECT_FALSE(SetBacklightLevel(101));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetBacklightLevel(nullptr));
}

TEST(BacklightTest, AHostBacklightIsReadAndWrittenInItsOwnSteps) {
  ScopedHostPaths host;
  ScopedDeviceRoot root;
  host.Write("sys/class/backlight/intel_backlight/max_brightness", "937\n");
  host.Write("sys/class/backlight/intel_backlight/brightness", "468\n");
  ASSERT_TRUE(BacklightIsHardware());
  DWORD percent = 0;
  ASSERT_TRUE(GetBacklightLevel(&percent));
  // 468 of 937 steps is about 49.9 %, which reads as 50.
  EXPECT_EQ(percent, 50u);
  ASSERT_TRUE(SetBacklightLevel(25));
  std::ifstream in(host.Folder() / "sys/class/backlight/intel_backlight/brightness");
  int written = 0;
  in >> written;
  // 25 % of 937 is 234.25, written as 234 steps; read back, 234 of 937 is about 24.97 %, which
  // reads as 25.
  EXPECT_EQ(written, 234);
  ASSERT_TRUE(GetBacklightLevel(&percent));
  EXPECT_EQ(percent, 25u);
}

TEST(BacklightTest, AHostBacklightThatCannotBeWrittenFails) {
  ScopedHostPaths host;
  ScopedDeviceRoot root;
  host.Write("sys/class/backlight/panel/max_brightness", "100\n");
  // A folder where the brightness file should be: no user, root included,
  // can write it.
  std::filesystem::create_directories(host.Folder() / "sys/class/backlight/panel/brightness");
  SetLastError(0);
  EXPECT_FALSE(SetBacklightLevel(10));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD percent = 0;
  // The same folder also makes reading fail, but with a different error code than the write.
  EXPECT_FALSE(GetBacklightLevel(&percent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
}

// The luminance levels of the settings, and the brightness the power source
// in use asks for: the battery script decides the AC line.
TEST(BacklightTest, TheWantedBrightnessIsTheLevelOfThePowerSourceInUse) {
  // config is the device.ini text; ac and battery are registry luminance levels to write, and
  // nullopt leaves that setting unwritten.
  struct Case {
    const char* config;
    std::optional<DWORD> ac;
    std::optional<DWORD> battery;
    DWORD wanted;
  };
  // For example, with ac=on and AC level 2 the wanted brightness is 45, and with ac=off and
  // battery level 3 it is 20. Level 9 on battery is out of range and gives 70, the same as the
  // battery default.
  const Case cases[] = {
      {"[battery]\nscript = 0s 50% ac=on\n", std::nullopt, std::nullopt, 100},  // AC default 0
      {"[battery]\nscript = 0s 50% ac=off\n", std::nullopt, std::nullopt, 70},  // battery default 1
      {"[battery]\nscript = 0s 50% ac=on\n", 2, 0, 45},
      {"[battery]\nscript = 0s 50% ac=off\n", 0, 3, 20},
      {"[battery]\nscript = 0s 50% ac=off\n", 0, 9, 70},  // out of range: the default
  };
  for (const Case& c : cases) {
    // These are built inside the loop, so each case starts from its own host folder and device
    // root.
    ScopedHostPaths host;
    ScopedDeviceRoot root(c.config);
    const DwordSetting ac{HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"ACBacklightLuminanceLevel"};
    const DwordSetting battery{HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"BacklightLuminanceLevel"};
    if (c.ac) {
      ASSERT_EQ(WriteDwordSetting(ac, *c.ac), ERROR_SUCCESS);
    }
    if (c.battery) {
      ASSERT_EQ(WriteDwordSetting(battery, *c.battery), ERROR_SUCCESS);
    }
    EXPECT_EQ(WantedBacklightPercent(), c.wanted)
        << c.config << " ac " << c.ac.value_or(99) << " battery " << c.battery.value_or(99);
  }
}

TEST(BacklightTest, LuminanceLevelsMapToPercents) {
  // Levels 3 and 4 both map to 20 %.
  const DWORD expected[] = {100, 70, 45, 20, 20};
  for (DWORD level = 0; level < 5; ++level) EXPECT_EQ(LuminancePercent(level), expected[level]) << level;
}

}  // namespace
}  // namespace platform
