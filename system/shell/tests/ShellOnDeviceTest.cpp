// The shell on a real headless device in a temporary root: the device
// starts it, its windows are where the suite looks for them, a Today item
// draws, App1 runs its command, and the device starts the shell again when
// it is killed.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "clock/DeviceBoot.h"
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
  // The title bar shows before the items load, so the first shell's bar
  // says nothing yet: the item's record does, once the second end is
  // counted.
  DeviceRoot::Use(device.Root());
  std::vector<TodayItemEntry> items;
  for (int attempt = 0; attempt < 600; ++attempt) {
    items = ReadTodayItems();
    if (items.size() == 1 && items[0].crashed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].crashed);
  EXPECT_FALSE(items[0].enabled);
  // And the shell runs on without it.
  EXPECT_TRUE(device.WaitFor(HasBar));
}

}  // namespace
}  // namespace platform::shell

namespace platform::shell {
namespace {

std::size_t CountOf(const json& windows, const std::string& className) {
  std::size_t count = 0;
  for (const json& window : windows) count += window["class"] == className ? 1 : 0;
  return count;
}

bool HasTitle(const json& windows, const std::string& className, const std::string& title) {
  const json* window = Find(windows, className);
  return window != nullptr && (*window)["title"] == title;
}

// The shell holds App1-App4 as hot keys: App1 runs its command while
// another program is in front. A program that borrows the button (as the
// button launcher does, with modifier 8) gets it, and when it ends the
// button is the shell's again.
TEST(ShellOnDeviceTest, TheShellHoldsTheButtonsWhileAProgramIsInFrontAndLendsThem) {
  DeviceHarness device(Prepare);
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(device.WaitFor(HasBar));
  ASSERT_NE(device.Launch("class=Front rect=0,26,240,320"), 0);
  ASSERT_TRUE(device.WaitFor([](const json& windows) {
    const json* front = Find(windows, "Front");
    return front != nullptr && (*front)["foreground"].get<bool>();
  }));
  ASSERT_TRUE(device.Post("button", json{{"name", "App1"}}));
  ASSERT_TRUE(device.WaitFor([](const json& windows) { return CountOf(windows, "FromApp1") == 1; }))
      << device.Windows().dump();
  EXPECT_EQ(device.WindowOf("Front")["title"], "Front");

  const pid_t borrower = device.Launch("class=Borrower rect=0,300,10,310 hotkey=8,193 borrow=1");
  ASSERT_NE(borrower, 0);
  ASSERT_TRUE(device.WaitFor([](const json& w) { return HasTitle(w, "Borrower", "keys: hotkey ok"); }))
      << device.Windows().dump();
  ASSERT_TRUE(device.Post("button", json{{"name", "App1"}}));
  EXPECT_TRUE(device.WaitFor([](const json& w) { return HasTitle(w, "Borrower", "keys: hotkey ok H193/8 U193"); }))
      << device.Windows().dump();
  EXPECT_EQ(CountOf(device.Windows(), "FromApp1"), 1u);

  ASSERT_EQ(::kill(borrower, SIGKILL), 0);
  ASSERT_TRUE(device.WaitFor([](const json& windows) { return Find(windows, "Borrower") == nullptr; }));
  ASSERT_TRUE(device.Post("button", json{{"name", "App1"}}));
  EXPECT_TRUE(device.WaitFor([](const json& windows) { return CountOf(windows, "FromApp1") == 2; }))
      << device.Windows().dump();
}

std::int64_t BootInstant(const std::filesystem::path& root) {
  std::ifstream in(root / ".run" / "boot-clock");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto record = ParseBootRecord(text);
  return record ? record->monotonicNs : -1;
}

bool Gone(pid_t pid) { return ::kill(pid, 0) != 0; }

// KernelIoControl(IOCTL_HAL_REBOOT) from a program: every program ends,
// the caller too, the shell with its Today item as well; the device's boot
// instant moves to now (the tick count starts again) and a new shell comes.
TEST(ShellOnDeviceTest, ASoftResetEndsEveryProgramAndStartsTheShellAgain) {
  DeviceHarness device(Prepare);
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(device.WaitFor(HasBar));
  const std::int64_t bootBefore = BootInstant(device.Root());
  ASSERT_GT(bootBefore, 0);
  const int firstShell = device.WindowOf("ShellTitleBar")["pid"].get<int>();
  // One after the other: two programs started at once may show their
  // windows in either order, and the resetter must be the one in front.
  const pid_t other = device.Launch("class=Other rect=0,26,240,100");
  ASSERT_NE(other, 0);
  ASSERT_TRUE(device.WaitFor([](const json& w) { return Find(w, "Other") != nullptr; }));
  const pid_t resetter = device.Launch("class=Resetter rect=0,100,240,320 tap=reset");
  ASSERT_NE(resetter, 0);
  ASSERT_TRUE(device.WaitFor([](const json& w) {
    const json* resetter = Find(w, "Resetter");
    return Find(w, "Other") != nullptr && resetter != nullptr && (*resetter)["visible"].get<bool>() &&
           (*resetter)["foreground"].get<bool>();
  }));

  ASSERT_TRUE(device.Post("tap", json{{"x", 120}, {"y", 200}}));
  EXPECT_TRUE(device.WaitFor([firstShell](const json& windows) {
    const json* bar = Find(windows, "ShellTitleBar");
    return Find(windows, "Other") == nullptr && Find(windows, "Resetter") == nullptr && bar != nullptr &&
           (*bar)["pid"].get<int>() != firstShell && HasBar(windows);
  })) << device.Windows().dump();
  EXPECT_TRUE(Gone(other));
  EXPECT_TRUE(Gone(resetter));
  EXPECT_TRUE(Gone(firstShell));
  EXPECT_GT(BootInstant(device.Root()), bootBefore);
}

}  // namespace
}  // namespace platform::shell

namespace platform::shell {
namespace {

using device::testing::WaitUntilEnded;

bool IsForeground(const json& windows, const std::string& className) {
  const json* window = Find(windows, className);
  return window != nullptr && (*window)["foreground"].get<bool>();
}

std::size_t ForegroundCount(const json& windows) {
  std::size_t count = 0;
  for (const json& window : windows) count += window["foreground"].get<bool>() ? 1 : 0;
  return count;
}

// When the program in front goes, whether it is killed or closes its
// window, the foreground passes to the next program in z-order, and when
// no program is left to the Today screen: never to the title bar, which is
// never activated. Keys go to the new front window.
TEST(ShellOnDeviceTest, WhenTheFrontProgramGoesTheNextProgramOrTheTodayScreenComesToTheFront) {
  struct Case {
    const char* name;
    const char* frontArgs;
    bool killed;  // else a tap makes it close its window and end
  } cases[] = {
      {"killed", "class=Front rect=0,26,240,320", true},
      {"closing its window", "class=Front rect=0,26,240,320 tap=close", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness device(Prepare);
    ASSERT_TRUE(device.Started());
    ASSERT_TRUE(device.WaitFor(HasBar));
    const pid_t back = device.Launch("class=Back rect=0,26,240,320");
    ASSERT_NE(back, 0);
    ASSERT_TRUE(device.WaitFor([](const json& w) { return IsForeground(w, "Back"); })) << device.Windows().dump();
    const pid_t front = device.Launch(c.frontArgs);
    ASSERT_NE(front, 0);
    ASSERT_TRUE(device.WaitFor([](const json& w) {
      const json* window = Find(w, "Front");
      return IsForeground(w, "Front") && (*window)["visible"].get<bool>();
    })) << device.Windows().dump();

    if (c.killed) {
      ASSERT_EQ(::kill(front, SIGKILL), 0);
    } else {
      ASSERT_TRUE(device.Post("tap", json{{"x", 120}, {"y", 200}}));
    }
    EXPECT_TRUE(device.WaitFor([](const json& w) {
      return Find(w, "Front") == nullptr && IsForeground(w, "Back") && ForegroundCount(w) == 1;
    })) << device.Windows().dump();
    ASSERT_TRUE(device.Post("key", json{{"name", "up"}}));
    EXPECT_TRUE(device.WaitFor([](const json& w) { return HasTitle(w, "Back", "keys: U38"); }))
        << device.Windows().dump();

    ASSERT_EQ(::kill(back, SIGKILL), 0);
    EXPECT_TRUE(device.WaitFor([](const json& w) {
      return Find(w, "Back") == nullptr && IsForeground(w, "TodayScreen") && ForegroundCount(w) == 1;
    })) << device.Windows().dump();
    EXPECT_FALSE(IsForeground(device.Windows(), "ShellTitleBar"));
  }
}

// Killing the device (as a crash would) leaves nothing behind: the shell
// and the programs lose their connection and end.
TEST(ShellOnDeviceTest, KillingTheDeviceEndsTheShellAndItsPrograms) {
  DeviceHarness device(Prepare);
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(device.WaitFor(HasBar));
  const pid_t shell = device.WindowOf("ShellTitleBar")["pid"].get<int>();
  const pid_t program = device.Launch("class=Orphan rect=0,26,240,320");
  ASSERT_NE(program, 0);
  ASSERT_TRUE(device.WaitFor([](const json& w) { return Find(w, "Orphan") != nullptr; }));

  EXPECT_EQ(device.Kill(), 128 + SIGKILL);
  for (const pid_t pid : {shell, program}) {
    const bool ended = WaitUntilEnded(pid);
    EXPECT_TRUE(ended) << "process " << pid << " outlived its device";
    if (!ended) ::kill(pid, SIGKILL);  // the test's own leftover
  }
}

}  // namespace
}  // namespace platform::shell
