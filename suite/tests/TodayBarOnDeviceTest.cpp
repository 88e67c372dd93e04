// The Today bar of gauges on a real device with the suite installed: the
// shell loads Gaugelet.dll as a Today item below the date line; a tap on
// the launcher bank opens the hub on its store tab, whose overview and
// battery graph show (the graph drawing a log planted for it); a slot set
// through the registry shows after the item's next refresh; dragging the
// background-light knob sets the backlight level. With
// VOLTORA_UPDATE_GOLDENS set, the Today screen's and the store view's
// pictures are written into docs/images.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "SuitePayload.h"
#include "device/tests/DeviceHarness.h"
#include "device/tests/ScreenPicture.h"

namespace suite_test {
namespace {

using platform::device::testing::DeviceHarness;
using platform::device::testing::json;
using Clock = std::chrono::steady_clock;

constexpr auto kBarPatience = std::chrono::seconds(15);
constexpr auto kBarPoll = std::chrono::milliseconds(20);
constexpr const char* kSettingsKey = "HKEY_CURRENT_USER\\SOFTWARE\\Quillon\\Gaugelet";
constexpr const char* kBacklightKey = "HKEY_CURRENT_USER\\ControlPanel\\BackLight";

class TodayBarOnDevice : public ::testing::Test {
 protected:
  // highResolution: the device's screen is 480 x 640 at 192 dpi.
  // highResolution: the device's screen is 480 x 640 at 192 dpi; battery:
  // a battery script for the device.
  explicit TodayBarOnDevice(bool highResolution = false, const char* battery = nullptr)
      : device_([this, highResolution, battery](const std::filesystem::path& root) {
          installProblem_ = InstallSuite(root);
          if (highResolution) UseHighResolution(root / "device.ini");
          if (battery != nullptr)
            std::ofstream(root / "device.ini", std::ios::app) << "\n[battery]\nscript = " << battery << "\n";
        }) {}

  // Changes the screen of the installed device.ini.
  static void UseHighResolution(const std::filesystem::path& ini) {
    std::ifstream in(ini);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] :
         {std::pair{"width=240", "width=480"}, std::pair{"height=320", "height=640"}, std::pair{"dpi=96", "dpi=192"}})
      if (const auto at = text.find(from); at != std::string::npos) text.replace(at, std::strlen(from), to);
    std::ofstream(ini, std::ios::trunc) << text;
  }

  void SetUp() override {
    ASSERT_EQ(installProblem_, "") << "the suite did not install";
    ASSERT_TRUE(device_.Started()) << "the device did not start";
  }

  // The bar's rectangle once the item reported its height and painted:
  // the launcher's icon at the left and the shortcuts' icons at the right
  // of a bar below the title bar (26) and the date line (20), scaled. The
  // item is a child of the Today screen, so it is found on the screen.
  // shortcutsLeft: where the shortcuts bank starts at 96 dpi (the right
  // edge with the default slots, which fill the width).
  std::optional<RECT> WaitForBar(int scale, int shortcutsLeft = 219) {
    const int top = 46 * scale;
    const int width = 240 * scale;
    const RECT launcher{0, top, 22 * scale, top + 33 * scale};
    const RECT shortcuts{shortcutsLeft * scale, top, (shortcutsLeft + 21) * scale, top + 33 * scale};
    const auto drawn = [](platform::device::testing::Rgb c) {
      using namespace platform::device::testing;
      return RedOf(c) + GreenOf(c) + BlueOf(c) < 500;
    };
    const auto deadline = Clock::now() + kBarPatience;
    while (Clock::now() < deadline) {
      if (auto png = device_.Screenshot()) {
        // The Today screen is up (its watermark below the bar is light)
        // and both ends of the bar are drawn.
        auto shot = platform::device::testing::ScreenPicture::FromPng(*png);
        if (shot && !drawn(shot->Pixel(width / 2, top + 60 * scale)) &&
            shot->Count(launcher, drawn) > 20 * scale * scale && shot->Count(shortcuts, drawn) > 10 * scale * scale)
          return RECT{0, top, width, top + 33 * scale};
      }
      std::this_thread::sleep_for(kBarPoll);
    }
    return std::nullopt;
  }

  bool WaitForWindow(const char* className) {
    return device_.WaitFor([&](const json& windows) {
      for (const json& window : windows)
        if (window["class"] == className) return true;
      return false;
    });
  }

  void Pen(const char* action, int x, int y) { device_.Post("pen", json{{"action", action}, {"x", x}, {"y", y}}); }

  void Set(const char* key, const char* value, int number) {
    const auto result = device_.Cli({"reg", "set", key, value, "--dword", std::to_string(number)});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  std::string Query(const char* key, const char* value) { return device_.Cli({"reg", "query", key, value}).out; }

  // Sets BT and MTB and expects both title-bar indicators on the shell's
  // bar, at their default places from the screen's right edge (scale: 2 at
  // 192 dpi) and on the bar's colour; a tap on the battery indicator opens
  // the hub.
  void ExpectIndicatorsOnTheTitleBar(int scale) {
    using platform::device::testing::Rgb;
    Set(kSettingsKey, "BT", 1);
    Set(kSettingsKey, "MTB", 1);
    Set(kSettingsKey, "Updated", 1);
    const int width = 240 * scale;
    // Battery: the outline 29 x 12 on the bar's bottom edge; memory: a
    // 10-pixel icon, 2 pixels and a 30-pixel meter, 12 high, at the top.
    const RECT battery{width - 57 * scale, 14 * scale, width - 28 * scale, 26 * scale};
    const RECT memory{width - 67 * scale, 0, width - 25 * scale, 12 * scale};
    constexpr Rgb kBar = 0x002878;        // the shell's bar, RGB(0, 40, 120)
    constexpr Rgb kOutline = 0xe8ecf0;    // the battery outline's shell
    constexpr Rgb kChipFrame = 0x2a323c;  // the memory icon's frame
    const auto is = [](Rgb colour) { return [colour](Rgb c) { return c == colour; }; };
    bool shown = false;
    std::optional<platform::device::testing::ScreenPicture> shot;
    const auto deadline = Clock::now() + kBarPatience;
    while (!shown && Clock::now() < deadline) {
      if (auto png = device_.Screenshot()) shot = platform::device::testing::ScreenPicture::FromPng(*png);
      shown = shot && shot->Count(battery, is(kOutline)) > 40 * scale * scale &&
              shot->Count(memory, is(kChipFrame)) > 20 * scale * scale;
      if (!shown) std::this_thread::sleep_for(kBarPoll);
    }
    ASSERT_TRUE(shown) << device_.Windows().dump();
    // Outside their pictures the bar's own colour shows: the corner right
    // of the outline's top, the column left of the memory icon.
    EXPECT_EQ(shot->Pixel(battery.right - 1, battery.top), kBar);
    EXPECT_EQ(shot->Pixel(memory.left, memory.top), kBar);
    device_.Post("tap", json{{"x", battery.left + 10 * scale}, {"y", battery.top + 5 * scale}});
    EXPECT_TRUE(WaitForWindow("VIMO")) << device_.Windows().dump();
  }

  // Writes the screen into docs/images when asked to.
  void KeepPicture(const char* name) {
    if (std::getenv("VOLTORA_UPDATE_GOLDENS") == nullptr) return;
    // The banks read nothing in the device's first ten seconds.
    std::this_thread::sleep_for(std::chrono::seconds(11));
    auto png = device_.Screenshot();
    ASSERT_TRUE(png);
    std::ofstream(std::string(VOLTORA_DOCS_IMAGES) + "/" + name, std::ios::binary) << *png;
  }

  std::string installProblem_;
  DeviceHarness device_;
};

TEST_F(TodayBarOnDevice, TheBarShowsBelowTheDateLineAndItsLauncherOpensTheHub) {
  const auto bar = WaitForBar(1);
  ASSERT_TRUE(bar) << device_.Windows().dump();
  KeepPicture("today-96dpi.png");
  device_.Post("tap", json{{"x", bar->left + 10}, {"y", bar->top + 10}});
  EXPECT_TRUE(WaitForWindow("VIMO")) << device_.Windows().dump();
}

TEST_F(TodayBarOnDevice, ABacklightSlotShowsAfterARefreshAndItsKnobSetsTheLevel) {
  ASSERT_TRUE(WaitForBar(1));
  Set(kBacklightKey, "ACBacklightLuminanceLevel", 3);
  Set(kBacklightKey, "BacklightLuminanceLevel", 3);
  Set(kSettingsKey, "D0", 4);
  for (const char* slot : {"D1", "D2", "D3"}) Set(kSettingsKey, slot, 0);
  Set(kSettingsKey, "Updated", 1);
  // The shell asks its items every two seconds; the item takes the new
  // slots at that query and deletes the flag.
  const auto deadline = Clock::now() + kBarPatience;
  while (Clock::now() < deadline && Query(kSettingsKey, "Updated").find("Updated") != std::string::npos)
    std::this_thread::sleep_for(kBarPoll);
  ASSERT_EQ(Query(kSettingsKey, "Updated").find("dword"), std::string::npos) << "the item never took the update";
  // Launcher, background light, shortcuts.
  const auto bar = WaitForBar(1, 22 + 49);
  ASSERT_TRUE(bar);
  // The knob at level 0 stands at the slider's left end: 13 into the
  // backlight cell (after the 22-pixel launcher), centred on y 25.
  const int x = bar->left + 22 + 13 + 2;
  const int y = bar->top + 25;
  Pen("down", x, y);
  Pen("move", x + 40, y);
  Pen("move", bar->left + 200, y);
  Pen("up", bar->left + 200, y);
  bool brightest = false;
  const auto until = Clock::now() + kBarPatience;
  while (!brightest && Clock::now() < until) {
    const std::string ac = Query(kBacklightKey, "ACBacklightLuminanceLevel");
    const std::string battery = Query(kBacklightKey, "BacklightLuminanceLevel");
    brightest =
        ac.find("dword:0x00000000") != std::string::npos || battery.find("dword:0x00000000") != std::string::npos;
    if (!brightest) std::this_thread::sleep_for(kBarPoll);
  }
  EXPECT_TRUE(brightest) << Query(kBacklightKey, "");
  // The device's backlight took the level: full brightness, which the
  // viewer shows undimmed.
  bool full = false;
  const auto shown = Clock::now() + kBarPatience;
  while (!full && Clock::now() < shown) {
    const auto backlight = device_.Get("backlight");
    full = backlight && backlight->value("percent", -1) == 100;
    if (!full) std::this_thread::sleep_for(kBarPoll);
  }
  EXPECT_TRUE(full) << device_.Get("backlight").value_or(json{}).dump();
}

TEST_F(TodayBarOnDevice, BothTitleBarIndicatorsShowOnTheShellsBar) {
  ASSERT_TRUE(WaitForBar(1));
  ExpectIndicatorsOnTheTitleBar(1);
}

// A battery scripted to fall fast from 30 % and to be plugged in at 32 s.
class BatteryOnDevice : public TodayBarOnDevice {
 protected:
  BatteryOnDevice() : TodayBarOnDevice(false, "0s 30% ac=off; 20s 20% ac=off; 32s 20% ac=on charging") {}

  // The pixels of a rectangle of the newest screenshot, for comparing.
  std::vector<platform::device::testing::Rgb> Area(const RECT& r) {
    std::vector<platform::device::testing::Rgb> pixels;
    auto png = device_.Screenshot();
    if (!png) return pixels;
    auto shot = platform::device::testing::ScreenPicture::FromPng(*png);
    if (!shot) return pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(shot->Pixel(x, y));
    return pixels;
  }
  // Waits until the area differs from what it was.
  bool WaitForChange(const RECT& r, const std::vector<platform::device::testing::Rgb>& before,
                     std::chrono::seconds patience) {
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
      if (Area(r) != before) return true;
      std::this_thread::sleep_for(kBarPoll);
    }
    return false;
  }
  // The lines of the device's sound log that name a sound.
  int SoundsLogged(const std::string& sound) {
    std::ifstream log(device_.Root() / ".run" / "sound.log");
    int count = 0;
    for (std::string line; std::getline(log, line);)
      if (line.find("\t" + sound + "\t") != std::string::npos) ++count;
    return count;
  }
};

TEST_F(BatteryOnDevice, TheGaugeFallsItsTextsCycleTheChargeMarkShowsAndLowIsSpokenOnce) {
  const auto bar = WaitForBar(1);
  ASSERT_TRUE(bar);
  // The battery cell follows the launcher: its gauge from y 0 to 21, its
  // text line below.
  const RECT gauge{22, bar->top, 71, bar->top + 21};
  const RECT text{22, bar->top + 21, 71, bar->top + 33};
  // The text shows the percentage after one tap on it.
  device_.Post("tap", json{{"x", 46}, {"y", bar->top + 27}});
  ASSERT_TRUE(device_.WaitFor([&](const json&) {
    return Query(kSettingsKey, "BD0").find("dword:0x00000001") != std::string::npos;
  })) << Query(kSettingsKey, "");
  // The level falls: the percentage changes.
  const auto earlier = Area(text);
  EXPECT_TRUE(WaitForChange(text, earlier, std::chrono::seconds(25)));
  // Plugged in at 32 s: the charge mark comes over the gauge.
  const auto unplugged = Area(gauge);
  EXPECT_TRUE(WaitForChange(gauge, unplugged, std::chrono::seconds(25)));
  // Below 25 % from the first reading on; without a repeat it was said once.
  EXPECT_EQ(SoundsLogged("SystemExclamation"), 1);
  EXPECT_EQ(SoundsLogged("\\BIL.wav"), 1);
  // Two more taps: time on battery ("Charging" now), then time remaining.
  device_.Post("tap", json{{"x", 46}, {"y", bar->top + 27}});
  device_.Post("tap", json{{"x", 46}, {"y", bar->top + 27}});
  EXPECT_TRUE(device_.WaitFor([&](const json&) {
    return Query(kSettingsKey, "BD0").find("dword:0x00000000") != std::string::npos;
  })) << Query(kSettingsKey, "");
}

class TodayBarOnHighResolutionDevice : public TodayBarOnDevice {
 protected:
  TodayBarOnHighResolutionDevice() : TodayBarOnDevice(true) {}
};

TEST_F(TodayBarOnHighResolutionDevice, TheBarIsDrawnAtTwiceTheSize) {
  const auto bar = WaitForBar(2);
  ASSERT_TRUE(bar) << device_.Windows().dump();
  KeepPicture("today-192dpi.png");
}

// The hub's store tab, opened from the bar's launcher, on a battery at a
// steady 76 %. The battery log the graph draws is planted in a folder of
// its own: the Today item replaces the logs of the install folder with its
// own young rings 30 s after it starts.
class StoreOnDevice : public TodayBarOnDevice {
 protected:
  explicit StoreOnDevice(bool highResolution = false) : TodayBarOnDevice(highResolution, "0s 76%") {}

  static constexpr const char* kLogFolder = "StoreLogs";
  // A day of battery falling from 100 % to 40 %, the newest sample last.
  static int PlantedLevel(int slot) { return 100 - 60 * slot / 5760; }

  void PlantBatteryLog() {
    std::filesystem::create_directories(device_.Root() / kLogFolder);
    std::vector<char> bytes(8 + 5760);
    const std::uint32_t header[2] = {1, 5759};  // wrapped, newest at the end
    std::memcpy(bytes.data(), header, sizeof(header));
    for (int slot = 0; slot < 5760; ++slot)
      bytes[8 + static_cast<std::size_t>(slot)] = static_cast<char>(PlantedLevel(slot));
    std::ofstream(device_.Root() / kLogFolder / "LogBatt.dat", std::ios::binary).write(bytes.data(), bytes.size());
    // The item keeps the folder it read at its start; the hub's store tab
    // reads the one stored now. The graph starts at its longest span.
    const auto set = device_.Cli({"reg", "set", kSettingsKey, "InstallDir", "--sz", "\\StoreLogs"});
    ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
    Set(kSettingsKey, "GBS", 7);
  }

  // The hub window's top-left corner on the screen; nothing before it shows.
  std::optional<POINT> Hub() {
    for (const json& window : device_.Windows())
      if (window["class"] == "VIMO") return POINT{window["rect"][0].get<int>(), window["rect"][1].get<int>()};
    return std::nullopt;
  }

  // Waits until a screenshot passes `done`.
  bool WaitForShot(const std::function<bool(const platform::device::testing::ScreenPicture&)>& done) {
    const auto deadline = Clock::now() + kBarPatience;
    while (Clock::now() < deadline) {
      if (auto png = device_.Screenshot())
        if (auto shot = platform::device::testing::ScreenPicture::FromPng(*png); shot && done(*shot)) return true;
      std::this_thread::sleep_for(kBarPoll);
    }
    return false;
  }

  // Opens the store from the launcher, sees its overview page, then taps
  // the battery tab and sees the planted log in red: at the middle column
  // of the day-long plot (slot 2864) the series crosses its row, while the
  // rows well above and below it stay clear.
  void OpenStoreAndSeeTheGraph(int scale, const char* overviewPicture, const char* graphPicture) {
    const auto bar = WaitForBar(scale);
    ASSERT_TRUE(bar) << device_.Windows().dump();
    PlantBatteryLog();
    device_.Post("tap", json{{"x", bar->left + 10 * scale}, {"y", bar->top + 10 * scale}});
    std::optional<POINT> hub;
    ASSERT_TRUE(device_.WaitFor([&](const json&) { return (hub = Hub()).has_value(); })) << device_.Windows().dump();
    // The overview page: the main battery's meter (6 in, 20 down; its fill
    // 2 further in, 116 wide at 100 %) filled to 76 %.
    const POINT page{hub->x + 3 * scale, hub->y + 25 * scale};
    const int meterRow = page.y + (20 + 2 + 4) * scale;
    ASSERT_TRUE(WaitForShot([&](const auto& shot) {
      return shot.Pixel(page.x + (8 + 70) * scale, meterRow) == 0x36A844u &&
             shot.Pixel(page.x + (8 + 100) * scale, meterRow) == 0xEEF1F4u;
    })) << "the overview never showed the main battery at 76 %";
    KeepPicture(overviewPicture);
    // The battery tab follows the two overview tabs, 29 wide each.
    device_.Post("tap", json{{"x", hub->x + 70 * scale}, {"y", hub->y + 10 * scale}});
    const int plotLeft = page.x + 36 * scale;
    const int plotHeight = 91 * scale;
    const int bottomRow = page.y + 24 * scale + plotHeight - 1;
    const int column = 90 * scale;
    const int row = bottomRow - PlantedLevel(2864) * plotHeight / 100;
    const auto red = [](platform::device::testing::Rgb c) { return c == 0xFF0000u; };
    EXPECT_TRUE(WaitForShot([&](const auto& shot) {
      return red(shot.Pixel(plotLeft + column, row)) && !red(shot.Pixel(plotLeft + column, row - 10 * scale)) &&
             !red(shot.Pixel(plotLeft + column, row + 10 * scale));
    })) << "the battery graph never showed the planted log";
    KeepPicture(graphPicture);
  }
};

TEST_F(StoreOnDevice, TheLauncherOpensTheStoreTabAndItsBatteryGraphDrawsTheLog) {
  OpenStoreAndSeeTheGraph(1, "store-overview-96dpi.png", "store-battery-96dpi.png");
}

class StoreOnHighResolutionDevice : public StoreOnDevice {
 protected:
  StoreOnHighResolutionDevice() : StoreOnDevice(true) {}
};

TEST_F(StoreOnHighResolutionDevice, TheStoreTabIsDrawnAtTwiceTheSize) {
  OpenStoreAndSeeTheGraph(2, "store-overview-192dpi.png", "store-battery-192dpi.png");
}

TEST_F(TodayBarOnHighResolutionDevice, BothTitleBarIndicatorsShowAtTwiceTheSize) {
  ASSERT_TRUE(WaitForBar(2));
  ExpectIndicatorsOnTheTitleBar(2);
}

}  // namespace
}  // namespace suite_test
