// The suite on a real headless device: the package installed into a fresh
// root, the hub started through the control API as `voltora launch` starts
// it, and what the screen shows read from the device's screenshots: Vimo
// Light's surface and its warning light, a second start handing its switch
// to the running hub, and the landscape pane after a rotation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "SuitePayload.h"
#include "device/tests/DeviceHarness.h"
#include "device/tests/ScreenPicture.h"

namespace suite_test {
namespace {

using platform::device::testing::BlueOf;
using platform::device::testing::DeviceHarness;
using platform::device::testing::GreenOf;
using platform::device::testing::json;
using platform::device::testing::RedOf;
using platform::device::testing::Rgb;
using platform::device::testing::ScreenPicture;
using Clock = std::chrono::steady_clock;

// Real time another process needs to show something; generous, since the
// build machine may be loaded. Nothing waits longer than needed.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(10);

bool Dark(Rgb c) { return RedOf(c) + GreenOf(c) + BlueOf(c) < 150; }
bool Light(Rgb c) { return RedOf(c) + GreenOf(c) + BlueOf(c) > 600; }
bool IsRed(Rgb c) { return c == 0xFF0000u; }
// The active tab's orange, blended over the pane's gradient: warm where the
// gradient is neutral (its red and green are equal).
bool Warm(Rgb c) { return RedOf(c) - GreenOf(c) >= 20 && RedOf(c) - BlueOf(c) >= 60; }

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

class SuiteOnDeviceTest : public ::testing::Test {
 protected:
  SuiteOnDeviceTest() : device_([this](const std::filesystem::path& root) { installProblem_ = InstallSuite(root); }) {}

  void SetUp() override {
    ASSERT_EQ(installProblem_, "") << "the suite did not install";
    ASSERT_TRUE(device_.Started()) << "the device did not start";
    // The device has booted when its shell shows the title bar and the
    // Today screen; programs are started after that, as a user would.
    ASSERT_TRUE(device_.WaitFor([](const json& windows) {
      int shown = 0;
      for (const json& window : windows) {
        if (window["class"] == "ShellTitleBar" || window["class"] == "TodayScreen") ++shown;
      }
      return shown == 2;
    })) << device_.Windows().dump();
  }

  // The newest screenshot, decoded; nothing when the device sent none.
  std::optional<ScreenPicture> Shot() {
    auto png = device_.Screenshot();
    if (!png) return std::nullopt;
    return ScreenPicture::FromPng(*png);
  }

  // Polls screenshots until done holds for one; false when none did within
  // the patience.
  bool WaitForScreen(const std::function<bool(const ScreenPicture&)>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (auto shot = Shot(); shot && done(*shot)) return true;
      std::this_thread::sleep_for(kPoll);
    }
    return false;
  }

  // The hub's windows on the device (class "VIMO").
  std::vector<json> Hubs() {
    std::vector<json> hubs;
    for (const json& window : device_.Windows()) {
      if (window["class"] == "VIMO") hubs.push_back(window);
    }
    return hubs;
  }

  // The hub window's top-left corner on the screen, which is its client
  // area's (it has no frame).
  POINT HubOrigin() {
    auto hubs = Hubs();
    if (hubs.empty()) return POINT{0, 0};
    return POINT{hubs[0]["rect"][0].get<int>(), hubs[0]["rect"][1].get<int>()};
  }

  // The feature area: the hub's client (0, 0) to (240, 214) at 96 dpi.
  RECT FeatureArea() {
    const POINT hub = HubOrigin();
    return RECT{hub.x, hub.y, hub.x + 240, hub.y + 214};
  }

  // The band of the Light surface where its reminder is drawn: 100 pixels
  // below its top, two lines of Tahoma.
  RECT ReminderBand() {
    const RECT area = FeatureArea();
    return RECT{area.left, area.top + 100, area.right, area.top + 130};
  }

  // The Light surface in its steady state: white, with dark reminder text.
  bool ShowsLightSurface(const ScreenPicture& shot) {
    const RECT area = FeatureArea();
    return shot.Pixel(area.left + 4, area.top + 4) == 0xFFFFFFu && shot.Count(ReminderBand(), Dark) > 40;
  }

  // Starts the hub with a command line; its process id.
  pid_t StartHub(const std::string& commandLine) {
    auto answer = device_.Post("launch", json{{"path", kHub}, {"args", commandLine}});
    return answer ? answer->value("pid", 0) : 0;
  }

  // Starts the hub with -vl and waits until its first complete frame: the
  // Light surface and the pane with the Light tab active.
  pid_t StartHubOnLight() {
    const auto start = Clock::now();
    const pid_t hub = StartHub("-vl");
    if (hub == 0) return 0;
    const bool shown = WaitForScreen([&](const ScreenPicture& shot) {
      return Hubs().size() == 1 && ShowsLightSurface(shot) && ActivePortraitTab(shot) == 5;
    });
    if (!shown) return 0;
    std::printf("hub start to its first complete frame: %lld ms\n", MillisecondsSince(start));
    return hub;
  }

  // The tab whose cell is orange among the visible tabs: cells is the pane's
  // cells in screen coordinates, first the tab firstVisible. -1 when no cell
  // is clearly warmer than every other.
  static int ActiveTab(const ScreenPicture& shot, const std::vector<RECT>& cells) {
    int best = -1;
    int bestCount = 0;
    int secondCount = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int count = shot.Count(cells[i], Warm);
      if (count > bestCount) {
        secondCount = bestCount;
        bestCount = count;
        best = static_cast<int>(i);
      } else if (count > secondCount) {
        secondCount = count;
      }
    }
    // The blended background covers most of a cell; an icon's own warm
    // colours cover far less.
    return bestCount > 2 * secondCount + 200 ? best : -1;
  }

  // Portrait: the pane at the hub's client (0, 214), three columns of two
  // tabs 72 pixels apart (cells from x 11, 40 high), tabs 0-5 visible.
  int ActivePortraitTab(const ScreenPicture& shot) {
    const POINT hub = HubOrigin();
    std::vector<RECT> cells;
    for (int v = 0; v < 6; ++v) {
      const int column = v / 2;
      const int row = v % 2;
      cells.push_back(Offset(RECT{11 + 72 * column, 40 * row, 83 + 72 * column, 40 * (row + 1)}, hub.x, hub.y + 214));
    }
    return ActiveTab(shot, cells);
  }

  // Landscape: the pane at the hub's client (240, 0), one column of five
  // tabs 40 pixels apart from y 10, tabs 0-4 visible.
  int ActiveLandscapeTab(const ScreenPicture& shot) {
    const POINT hub = HubOrigin();
    std::vector<RECT> cells;
    for (int v = 0; v < 5; ++v) cells.push_back(Offset(RECT{0, 10 + 40 * v, 80, 44 + 40 * v}, hub.x + 240, hub.y));
    return ActiveTab(shot, cells);
  }

  std::string installProblem_;
  DeviceHarness device_;
};

// Vimo Light in the hub: the white surface with its reminder; its Switch
// starts the warning light, which shows black with white text at the first
// tick and red with black text at the second.
TEST_F(SuiteOnDeviceTest, TheSwitchTurnsTheLightBlackThenRed) {
  ASSERT_NE(StartHubOnLight(), 0) << device_.Windows().dump();
  auto steady = Shot();
  ASSERT_TRUE(steady);

  // The Switch is the surface's only dark thing below the reminder: its
  // frame and its label.
  const RECT area = FeatureArea();
  const RECT button = steady->Bounds(RECT{area.left, area.top + 135, area.right, area.bottom}, Dark);
  ASSERT_GT(button.right - button.left, 30);
  ASSERT_LT(button.right - button.left, 120);
  ASSERT_GT(button.bottom - button.top, 10);
  ASSERT_LT(button.bottom - button.top, 40);

  const auto tapped = Clock::now();
  ASSERT_TRUE(
      device_.Post("tap", json{{"x", (button.left + button.right) / 2}, {"y", (button.top + button.bottom) / 2}}));

  // Every background colour the surface shows from the tap on, in order.
  std::vector<Rgb> seen;
  long long blackAfter = -1;
  long long redAfter = -1;
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline && redAfter < 0) {
    auto shot = Shot();
    if (!shot) continue;
    const Rgb background = shot->Pixel(area.left + 4, area.top + 4);
    if (seen.empty() || seen.back() != background) seen.push_back(background);
    if (background == 0x000000u && blackAfter < 0) {
      blackAfter = MillisecondsSince(tapped);
      EXPECT_GT(shot->Count(ReminderBand(), Light), 40) << "the black light shows no white text";
    }
    if (IsRed(background) && redAfter < 0) {
      redAfter = MillisecondsSince(tapped);
      EXPECT_GT(shot->Count(ReminderBand(), Dark), 40) << "the red light shows no black text";
    }
    std::this_thread::sleep_for(kPoll);
  }
  std::printf("tap on Switch to black: %lld ms, to red: %lld ms\n", blackAfter, redAfter);
  EXPECT_EQ(seen, (std::vector<Rgb>{0xFFFFFFu, 0x000000u, 0xFF0000u}));
}

// A second start with -val finds the running hub, which comes to the front
// and opens Vimo Alert; the new process ends at once with 0.
TEST_F(SuiteOnDeviceTest, ASecondStartSwitchesTheRunningHubAndEnds) {
  const pid_t first = StartHubOnLight();
  ASSERT_NE(first, 0) << device_.Windows().dump();

  const pid_t second = StartHub("-val");
  ASSERT_NE(second, 0);
  EXPECT_EQ(device_.WaitForExit(second), 0);
  const auto hubs = Hubs();
  ASSERT_EQ(hubs.size(), 1u) << device_.Windows().dump();
  EXPECT_EQ(hubs[0]["pid"].get<int>(), first);
  EXPECT_TRUE(hubs[0]["foreground"].get<bool>());

  // Vimo Alert's library is not installed, so its feature area shows the
  // bare hub window: the Light surface has gone, and the Alert tab (3) is
  // the orange one.
  EXPECT_TRUE(WaitForScreen([&](const ScreenPicture& shot) {
    return ActivePortraitTab(shot) == 3 && shot.Count(ReminderBand(), Dark) == 0 &&
           shot.Pixel(FeatureArea().left + 4, FeatureArea().top + 4) == 0xFFFFFFu;
  }));
}

// The Today bars' picture libraries come with the package and sit in
// \Windows, where the bars look for them.
TEST_F(SuiteOnDeviceTest, TheBarsPictureLibrariesAreInWindows) {
  for (const char* library : {"GaugeletLo.dll", "GaugeletHi.dll", "TapstripLo.dll", "TapstripHi.dll"}) {
    const std::filesystem::path installed = device_.Root() / "Windows" / library;
    EXPECT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(installed, error), 0u) << installed;
  }
}

// The support libraries sit in the suite's folder, where outside programs
// load them, and the spoken warnings' phrases at the top of the root, where
// the bar plays them from.
TEST_F(SuiteOnDeviceTest, TheSupportLibrariesAndTheSpeechFilesAreInstalled) {
  const std::filesystem::path suite = device_.Root() / "Program Files" / "Quillon" / "Voltina";
  const std::filesystem::path installed[] = {suite / "DevAssist.dll",    suite / "VLCmn.dll",
                                             device_.Root() / "BIL.wav", device_.Root() / "BFC.wav",
                                             device_.Root() / "MIL.wav", device_.Root() / "SCL.wav"};
  for (const auto& file : installed) {
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(file, error), 0u) << file;
  }
}

// Rotating to landscape re-lays the hub out: it fills the turned screen below
// the title bar, and its pane is one column at the right edge with Vimo Time
// active.
TEST_F(SuiteOnDeviceTest, RotationShowsTheLandscapePane) {
  ASSERT_NE(StartHubOnLight(), 0) << device_.Windows().dump();
  auto turned = device_.Post("rotate", json::object());
  ASSERT_TRUE(turned);
  ASSERT_EQ((*turned)["width"], 320);

  EXPECT_TRUE(device_.WaitFor([&](const json&) {
    auto hubs = Hubs();
    return hubs.size() == 1 && hubs[0]["rect"][0] == 0 && hubs[0]["rect"][1] == 26 && hubs[0]["rect"][2] == 320;
  })) << device_.Windows().dump();
  EXPECT_TRUE(WaitForScreen([&](const ScreenPicture& shot) {
    const POINT hub = HubOrigin();
    // The pane's gradient is neutral at its top right, where no tab is.
    const Rgb top = shot.Pixel(hub.x + 240 + 76, hub.y + 3);
    return shot.Width() == 320 && ActiveLandscapeTab(shot) == 1 && RedOf(top) == GreenOf(top) &&
           BlueOf(top) < RedOf(top);
  }));
}

}  // namespace
}  // namespace suite_test
