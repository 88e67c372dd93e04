// The shell on a real headless device in a temporary root: the device
// starts it, its windows are where the suite looks for them, a Today item
// draws, App1 runs its command, and the device starts the shell again when
// it is killed.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "device/tests/DeviceHarness.h"
#include "platform/Today.h"
#include "root/DeviceRoot.h"
#include "shell/RegistryValues.h"
#include "shell/TodayItemList.h"

namespace platform::shell {
namespace {

using device::testing::DeviceHarness;
using device::testing::json;

void Prepare(const std::filesystem::path& root) {
  const auto windows = root / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(VOLTORA_SHELL_PROGRAM, windows / "shell.exe");
  std::filesystem::copy_file(VOLTORA_TEST_TODAY_ITEM, windows / "TestTodayItem.dll");
  DeviceRoot::Use(root);
  RegKey item = RegKey::Create(HKEY_LOCAL_MACHINE, std::u16string(TODAY_ITEMS_KEY) + u"\\Probe");
  WriteString(item.Get(), u"DLL", u"\\Windows\\TestTodayItem.dll");
  WriteDword(item.Get(), u"Order", 1);
  WriteDword(item.Get(), u"Enabled", 1);
  WriteDword(item.Get(), u"Type", tlitCustom);
  WriteDword(item.Get(), u"Height", 40);
  RegKey app1 = RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1");
  WriteString(app1.Get(), u"", u"\"\\Program Files\\Test\\Ping.exe\" class=FromApp1");
  WriteDword(app1.Get(), u"Flags", 0);
}

const json* Find(const json& windows, const std::string& className) {
  for (const json& window : windows) {
    if (window["class"] == className) return &window;
  }
  return nullptr;
}

bool HasBar(const json& windows) {
  const json* bar = Find(windows, "ShellTitleBar");
  return bar != nullptr && (*bar)["rect"] == json::array({0, 0, 240, 26}) && (*bar)["visible"] == true &&
         Find(windows, "TodayScreen") != nullptr;
}

// The colour of one pixel of a PNG, as 0xRRGGBB.
std::optional<std::uint32_t> PixelOf(const std::string& png, int x, int y) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return std::nullopt;
  const unsigned char* at = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return (std::uint32_t{at[0]} << 16) | (std::uint32_t{at[1]} << 8) | at[2];
}

TEST(ShellOnDeviceTest, TheDeviceRunsTheShellAndKeepsItRunning) {
  const auto start = std::chrono::steady_clock::now();
  DeviceHarness device(Prepare);
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(device.WaitFor(HasBar));
  const auto firstFrame = std::chrono::steady_clock::now() - start;
  std::printf("device start to the Today screen: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(firstFrame).count()));

  // The item is 40 pixels high below the title bar and the date line, and
  // paints a magenta square at (2,2) of its own.
  bool drawn = false;
  for (int attempt = 0; attempt < 100 && !drawn; ++attempt) {
    if (auto png = device.Screenshot()) drawn = PixelOf(*png, 2 + 5, 26 + 20 + 2 + 5) == 0xFF00FFu;
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(drawn);

  ASSERT_TRUE(device.Post("button", json{{"name", "app1"}}));
  EXPECT_TRUE(device.WaitFor([](const json& windows) { return Find(windows, "FromApp1") != nullptr; }));

  const json bar = device.WindowOf("ShellTitleBar");
  ASSERT_TRUE(bar.is_object());
  const int firstShell = bar["pid"].get<int>();
  ASSERT_EQ(::kill(firstShell, SIGKILL), 0);
  EXPECT_TRUE(device.WaitFor([firstShell](const json& windows) {
    const json* again = Find(windows, "ShellTitleBar");
    return again != nullptr && (*again)["pid"].get<int>() != firstShell && HasBar(windows);
  }));

  // The device's stop ends the shell too.
  const int secondShell = device.WindowOf("ShellTitleBar")["pid"].get<int>();
  EXPECT_EQ(device.Stop(), 0);
  bool ended = false;
  for (int attempt = 0; attempt < 200 && !ended; ++attempt) {
    ended = ::kill(secondShell, 0) != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace platform::shell

namespace platform::shell {
namespace {

// An item that ends the shell as it starts: the device starts the shell
// again each time, and after two such ends the shell skips the item, marks
// it crashed and runs without it.
TEST(ShellOnDeviceTest, AnItemThatCrashesTheShellIsSkippedAfterTwoStarts) {
  DeviceHarness device([](const std::filesystem::path& root) {
    Prepare(root);
    RegKey item = RegKey::Create(HKEY_LOCAL_MACHINE, std::u16string(TODAY_ITEMS_KEY) + u"\\Probe");
    WriteDword(item.Get(), u"Crash", 1);
  });
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(device.WaitFor(HasBar));
  DeviceRoot::Use(device.Root());
  const auto items = ReadTodayItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].crashed);
  EXPECT_FALSE(items[0].enabled);
}

}  // namespace
}  // namespace platform::shell
