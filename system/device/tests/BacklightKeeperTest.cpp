// The device's backlight: the settings' luminance levels applied to the
// host's backlight or to the device's own brightness, in this process with
// fixture host folders, and through the real device when a program sets
// "BackLightChangeEvent".
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "device/BacklightKeeper.h"
#include "device/tests/DeviceHarness.h"
#include "platform/Backlight.h"
#include "registry/DwordSetting.h"
#include "sensors/tests/SensorFixture.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::device::testing {
namespace {

using platform::testing::ScopedDeviceRoot;
using platform::testing::ScopedHostPaths;

// Battery fixtures that differ only in whether AC power is on, which decides whether the AC or the
// battery level applies.
constexpr const char* kOnBattery = "[battery]\nscript = 0s 50% ac=off\n";
constexpr const char* kOnAc = "[battery]\nscript = 0s 50% ac=on\n";

// Writes the AC level first and the battery level second; a failed ASSERT only returns from this
// helper.
void WriteLevels(DWORD ac, DWORD battery) {
  ASSERT_EQ(WriteDwordSetting({HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"ACBacklightLuminanceLevel"}, ac),
            ERROR_SUCCESS);
  ASSERT_EQ(WriteDwordSetting({HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"BacklightLuminanceLevel"}, battery),
            ERROR_SUCCESS);
}

TEST(BacklightKeeper, WithoutAHostBacklightTheDeviceKeepsTheBrightness) {
  ScopedHostPaths host;
  ScopedDeviceRoot root(kOnBattery);
  // On battery the second level, 2, applies; the test expects it to give 45 percent.
  WriteLevels(0, 2);
  int changes = 0;
  BacklightKeeper keeper([&] { ++changes; });
  keeper.Apply();
  EXPECT_EQ(keeper.Now(), (BacklightKeeper::Brightness{45, false}));
  EXPECT_EQ(keeper.ViewerPercent(), 45u);
  EXPECT_EQ(changes, 1);
  DWORD level = 0;
  ASSERT_TRUE(GetBacklightLevel(&level));
  EXPECT_EQ(level, 45u) << "the control panel reads what the device shows";
  // Applying the same levels again must not call the change callback.
  keeper.Apply();
  EXPECT_EQ(changes, 1) << "nothing changed, nobody is told";
}

TEST(BacklightKeeper, AWritableHostBacklightTakesTheLevel) {
  ScopedHostPaths host;
  ScopedDeviceRoot root(kOnAc);
  // With a maximum of 200, the AC level 3 expected as 20 percent must be written as 40.
  host.Write("sys/class/backlight/panel/max_brightness", "200\n");
  host.Write("sys/class/backlight/panel/brightness", "200\n");
  WriteLevels(3, 0);
  BacklightKeeper keeper({});
  keeper.Apply();
  EXPECT_EQ(keeper.Now(), (BacklightKeeper::Brightness{20, true}));
  EXPECT_EQ(keeper.ViewerPercent(), 100u) << "the host's screen dims, not the picture";
  std::ifstream written(host.Folder() / "sys/class/backlight/panel/brightness");
  int brightness = 0;
  written >> brightness;
  EXPECT_EQ(brightness, 40);
}

TEST(BacklightKeeper, AHostBacklightThatCannotBeWrittenIsReportedAndThePictureDims) {
  ScopedHostPaths host;
  ScopedDeviceRoot root(kOnBattery);
  host.Write("sys/class/backlight/panel/max_brightness", "100\n");
  // A folder where the brightness file should be: nobody can write it.
  std::filesystem::create_directories(host.Folder() / "sys/class/backlight/panel/brightness");
  WriteLevels(0, 3);
  BacklightKeeper keeper({});
  ::testing::internal::CaptureStderr();
  keeper.Apply();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the host's backlight cannot be set"), std::string::npos) << said;
  // After the failed write the device keeps the brightness itself and the picture dims to 20
  // percent.
  EXPECT_EQ(keeper.Now(), (BacklightKeeper::Brightness{20, false}));
  EXPECT_EQ(keeper.ViewerPercent(), 20u);
}

// The real device: a program writes the levels and sets the event, and the
// device's brightness follows the level of the power source in use.
TEST(BacklightKeeper, TheDeviceAppliesTheLevelsWhenAProgramSetsTheEvent) {
  struct Case {
    const char* config;
    DWORD atStart;  // the defaults: 0 on AC, 1 on battery
    const char* levels;
    DWORD applied;
  };
  // On battery the second level of "backlight=0,3" applies, 3, expected as 20; on AC the first of
  // "2,0" applies, 2, expected as 45.
  for (const Case& c : {Case{kOnBattery, 70, "backlight=0,3", 20}, Case{kOnAc, 100, "backlight=2,0", 45}}) {
    DeviceHarness device(
        [&](const std::filesystem::path& rootFolder) { std::ofstream(rootFolder / "device.ini") << c.config; });
    ASSERT_TRUE(device.Started());
    auto light = device.Call(ApiVerb::kBacklight);
    ASSERT_TRUE(light);
    EXPECT_EQ((*light)["percent"], c.atStart) << c.config;
    const pid_t setter = device.Launch(std::string(c.levels) + " exit=0");
    ASSERT_NE(setter, 0);
    EXPECT_EQ(device.WaitForExit(setter), 0);
    bool reached = false;
    // Polls up to 500 times, 20 milliseconds apart, for about ten seconds in all.
    for (int i = 0; i < 500 && !reached; ++i) {
      light = device.Call(ApiVerb::kBacklight);
      reached = light && (*light)["percent"] == c.applied;
      if (!reached) ::usleep(20'000);
    }
    EXPECT_TRUE(reached) << c.config << " " << c.levels << ": " << (light ? light->dump() : "no answer");
    // "shown" is checked only when the host's backlight is not used, since only then does the
    // picture itself dim.
    if (light && !(*light)["host"].get<bool>()) {
      EXPECT_EQ((*light)["shown"], c.applied);
    }
  }
}

// The levels are in the registry, so a device started on it applies them
// from its start, without waiting for the event.
TEST(BacklightKeeper, ADeviceAppliesTheStoredLevelsAtItsStart) {
  std::filesystem::path registry;
  {
    DeviceHarness first(
        [](const std::filesystem::path& rootFolder) { std::ofstream(rootFolder / "device.ini") << kOnBattery; });
    ASSERT_TRUE(first.Started());
    const pid_t setter = first.Launch("backlight=0,2 exit=0");
    ASSERT_NE(setter, 0);
    ASSERT_EQ(first.WaitForExit(setter), 0);
    first.Stop();
    registry = first.Root();
    // The registry.db files are copied into a folder of their own that outlives the first
    // harness's scope.
    char pattern[] = "/tmp/voltora-backlight-registry-XXXXXX";
    const std::filesystem::path kept = ::mkdtemp(pattern);
    for (const auto& entry : std::filesystem::directory_iterator(registry)) {
      if (entry.path().filename().string().starts_with("registry.db")) {
        std::filesystem::copy_file(entry.path(), kept / entry.path().filename());
      }
    }
    registry = kept;
  }
  // The second device's setup copies the stored registry into its new root before it starts.
  DeviceHarness second([&](const std::filesystem::path& rootFolder) {
    std::ofstream(rootFolder / "device.ini") << kOnBattery;
    for (const auto& entry : std::filesystem::directory_iterator(registry)) {
      std::filesystem::copy_file(entry.path(), rootFolder / entry.path().filename());
    }
  });
  // The temporary folder is removed once the second root holds the copies.
  std::filesystem::remove_all(registry);
  ASSERT_TRUE(second.Started());
  const auto light = second.Call(ApiVerb::kBacklight);
  ASSERT_TRUE(light);
  // The battery level 2 stored by the first device is expected as 45 percent at start, without the
  // event.
  EXPECT_EQ((*light)["percent"], 45u) << light->dump();
}

}  // namespace
}  // namespace platform::device::testing
