#include <gtest/gtest.h>

#include <fstream>

#include "SensorFixture.h"
#include "platform/Backlight.h"
#include "platform/Errors.h"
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
  SetLastError(0);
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
  EXPECT_EQ(percent, 50u);
  ASSERT_TRUE(SetBacklightLevel(25));
  std::ifstream in(host.Folder() / "sys/class/backlight/intel_backlight/brightness");
  int written = 0;
  in >> written;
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
  EXPECT_FALSE(GetBacklightLevel(&percent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
}

}  // namespace
}  // namespace platform
