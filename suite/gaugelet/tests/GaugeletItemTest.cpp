// The Today item as the Today screen drives it: Gaugelet.dll loaded from
// the device root, its window a child of a Today window that answers the
// colour and watermark requests, its refresh queries, taps and keys on the
// standalone screen. The bank strip's cells are checked on the library's
// own code linked into the test.
#include <gtest/gtest.h>
#include <platform/Dialogs.h>
#include <platform/Files.h>
#include <platform/Modules.h>
#include <platform/Registry.h>
#include <platform/Synch.h>
#include <platform/Today.h>
#include <platform/VirtualKeys.h>
#include <platform/Window.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "BacklightBank.h"
#include "BankStrip.h"
#include "GaugeletContext.h"
#include "GraphStore.h"
#include "PictureLibraries.h"
#include "StoreView.h"
#include "WindowTestKit.h"
#include "root/DeviceRoot.h"

namespace gaugelet {
namespace {

constexpr COLORREF kWatermark = RGB(200, 220, 255);
constexpr int kTodayTop = 26;
constexpr int kItemTop = 20;

// Answers every message box that opens while it lives, and remembers
// their captions.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer()
      : thread_([this] {
          while (!stop_) {
            if (HWND box = FindWindow(nullptr, u"Error"); box != nullptr) {
              ++answered_;
              PostMessage(box, WM_COMMAND, IDOK, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~MessageBoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  int Answered() const { return answered_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::thread thread_;
};

class GaugeletItemTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    windows_ = platform::DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows_);
    std::filesystem::copy_file(GAUGELET_LIBRARY, windows_ / "Gaugelet.dll",
                               std::filesystem::copy_options::overwrite_existing);
    testing::InstallPictureLibraries();
    DWORD disposition = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
    today_ = platform::testing::CreateRecorded(0, WS_VISIBLE, 0, kTodayTop, 240, 294, nullptr,
                                               [](HWND, UINT message, WPARAM, LPARAM lParam) {
                                                 if (message == TODAYM_GETCOLOR)
                                                   return std::optional<LRESULT>(RGB(0, 0, 0));
                                                 if (message == TODAYM_DRAWWATERMARK) {
                                                   auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
                                                   HBRUSH brush = CreateSolidBrush(kWatermark);
                                                   FillRect(info->hdc, &info->rc, brush);
                                                   DeleteObject(brush);
                                                   return std::optional<LRESULT>(TRUE);
                                                 }
                                                 return std::optional<LRESULT>();
                                               });
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    if (module_ != nullptr) FreeLibrary(module_);
    RegCloseKey(key_);
    WindowTest::TearDown();
  }

  void PutDword(const char16_t* name, DWORD value) {
    RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  // Only the given slots show banks.
  void Slots(std::initializer_list<DWORD> kinds) {
    int slot = 0;
    for (DWORD kind : kinds) PutDword((u"D" + std::u16string(1, char16_t(u'0' + slot++))).c_str(), kind);
    for (; slot < kSlotCount; ++slot) PutDword((u"D" + std::u16string(1, char16_t(u'0' + slot))).c_str(), 0);
  }

  // Loads the library and starts the item as the shell does: ordinal 240,
  // then the first refresh query, and the item placed at its height.
  void StartItem() {
    module_ = LoadLibrary(u"\\Windows\\Gaugelet.dll");
    ASSERT_NE(module_, nullptr);
    auto initialize =
        reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(GetProcAddress(module_, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE)));
    ASSERT_NE(initialize, nullptr);
    item_.tlit = tlitCustom;
    window_ = initialize(&item_, today_);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(Query(), TRUE);
    MoveWindow(window_, 0, kItemTop, 240, static_cast<int>(item_.cyp), TRUE);
    platform::testing::Pump();
  }
  LRESULT Query() {
    return SendMessage(window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&item_), 0);
  }
  // A point of the bar on the screen.
  POINT OnScreen(int x, int y) const { return POINT{x, kTodayTop + kItemTop + y}; }

  std::filesystem::path windows_;
  HKEY key_ = nullptr;
  HWND today_ = nullptr;
  HMODULE module_ = nullptr;
  HWND window_ = nullptr;
  TODAYLISTITEM item_{};
};

TEST_F(GaugeletItemTest, TheItemReportsItsHeightOnceAndAgainAfterAnUpdate) {
  StartItem();
  WCHAR name[32] = {};
  GetClassName(window_, name, 32);
  EXPECT_EQ(std::u16string(name), u"GaugeletWnd");
  EXPECT_EQ(item_.cyp, 33u);  // Small
  EXPECT_EQ(Query(), FALSE);
  // Another program saved the options: Tiny.
  PutDword(u"BS", 2);
  PutDword(u"Updated", 1);
  EXPECT_EQ(Query(), TRUE);
  EXPECT_EQ(item_.cyp, 15u);
  EXPECT_NE(RegQueryValueEx(key_, u"Updated", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(Query(), FALSE);
  // Without an item record the window is repainted and nothing reported.
  EXPECT_EQ(SendMessage(window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0), FALSE);
}

TEST_F(GaugeletItemTest, TheBarIsPaintedOverTheTodayWatermark) {
  StartItem();
  // Between the launcher's icon and the shortcuts' icons lies the
  // watermark the Today window painted into the item's background.
  EXPECT_EQ(Screen().Pixel(OnScreen(120, 30)), kWatermark);
}

TEST_F(GaugeletItemTest, AMissingPictureLibraryIsReportedAndTheBarStillWorks) {
  std::filesystem::remove(windows_ / "GaugeletLo.dll");
  std::filesystem::remove(windows_ / "GaugeletHi.dll");
  MessageBoxAnswerer answerer;
  StartItem();
  EXPECT_GE(answerer.Answered(), 1);
  EXPECT_EQ(item_.cyp, 33u);
}

TEST_F(GaugeletItemTest, DraggingTheBacklightKnobSetsTheLevelAndSignalsTheBacklight) {
  Slots({static_cast<DWORD>(BankKind::kBacklight)});
  HKEY backlight = nullptr;
  DWORD disposition = 0;
  RegCreateKeyEx(HKEY_CURRENT_USER, u"ControlPanel\\BackLight", 0, nullptr, 0, 0, nullptr, &backlight, &disposition);
  const DWORD darkest = 3;
  for (const char16_t* value : {u"ACBacklightLuminanceLevel", u"BacklightLuminanceLevel"})
    RegSetValueEx(backlight, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&darkest), sizeof(darkest));
  HANDLE changed = CreateEvent(nullptr, FALSE, FALSE, u"BackLightChangeEvent");
  StartItem();
  // The backlight cell follows the launcher (22 wide); at Small its slider
  // starts 13 in and the knob, at level 0, is centred on its top edge (25).
  const POINT knob = OnScreen(22 + 13 + 1, 25);
  Screen().PenDown(knob);
  platform::testing::Pump();
  Screen().PenMove(OnScreen(200, 25));
  platform::testing::Pump();
  Screen().PenUp(OnScreen(200, 25));
  platform::testing::Pump();
  EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_OBJECT_0);
  DWORD ac = 9, battery = 9, size = sizeof(DWORD);
  RegQueryValueEx(backlight, u"ACBacklightLuminanceLevel", nullptr, nullptr, reinterpret_cast<BYTE*>(&ac), &size);
  size = sizeof(DWORD);
  RegQueryValueEx(backlight, u"BacklightLuminanceLevel", nullptr, nullptr, reinterpret_cast<BYTE*>(&battery), &size);
  // The level of the current power source went to the brightest; the
  // other one stayed.
  EXPECT_EQ(std::min(ac, battery), 0u);
  EXPECT_EQ(std::max(ac, battery), 3u);
  CloseHandle(changed);
  RegCloseKey(backlight);
}

// The worker samples on its own thread while the window thread paints: a
// level the control panel stores reaches the slider at a following tick.
TEST_F(GaugeletItemTest, TheWorkerSamplesAndTheBarRepaintsWhatItRead) {
  Slots({static_cast<DWORD>(BankKind::kBattery), static_cast<DWORD>(BankKind::kBacklight)});
  HKEY backlight = nullptr;
  DWORD disposition = 0;
  RegCreateKeyEx(HKEY_CURRENT_USER, u"ControlPanel\\BackLight", 0, nullptr, 0, 0, nullptr, &backlight, &disposition);
  const auto setLevel = [&](DWORD index) {
    for (const char16_t* value : {u"ACBacklightLuminanceLevel", u"BacklightLuminanceLevel"})
      RegSetValueEx(backlight, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof(index));
  };
  setLevel(3);
  StartItem();
  // The slider of the backlight cell (after the launcher and the battery).
  const RECT slider{22 + 49 + 10, kTodayTop + kItemTop + 18, 22 + 49 + 45, kTodayTop + kItemTop + 32};
  const auto pixels = [&] {
    std::vector<COLORREF> all;
    for (int y = slider.top; y < slider.bottom; ++y)
      for (int x = slider.left; x < slider.right; ++x) all.push_back(Screen().Pixel(POINT{x, y}));
    return all;
  };
  for (int second = 0; second < 12; ++second) {
    Clock().Advance(1000);
    platform::testing::Pump();
  }
  const auto darkest = pixels();
  setLevel(0);
  bool moved = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!moved && std::chrono::steady_clock::now() < deadline) {
    Clock().Advance(1000);
    platform::testing::Pump();
    moved = pixels() != darkest;
  }
  EXPECT_TRUE(moved);
  RegCloseKey(backlight);
}

// The title-bar indicators come with the item's start after BT and MTB,
// follow the settings at a reload, move when the screen turns and go with
// the item.
TEST_F(GaugeletItemTest, TheTitleBarIndicatorsFollowTheItemAndItsSettings) {
  HWND bar = platform::testing::CreateRecorded(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP | WS_VISIBLE, 0, 0, 240, 26);
  const auto indicator = [bar](const char16_t* className) -> HWND {
    for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[32] = {};
      GetClassName(child, name, 32);
      if (std::u16string(name) == className) return child;
    }
    return nullptr;
  };
  StartItem();  // BT 1 and MTB 0 by default
  HWND battery = indicator(u"Q7BattWnd");
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(indicator(u"Q7MemWnd"), nullptr);
  PutDword(u"BT", 0);
  PutDword(u"MTB", 1);
  PutDword(u"Updated", 1);
  Query();
  EXPECT_FALSE(IsWindow(battery));
  HWND memory = indicator(u"Q7MemWnd");
  ASSERT_NE(memory, nullptr);
  RECT rect{};
  GetWindowRect(memory, &rect);
  EXPECT_EQ(rect.left, 240 - 67);
  // Turned to landscape: 320 wide, the memory indicator 67 from its edge.
  Screen().Rotate();
  SendMessage(window_, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
  GetWindowRect(memory, &rect);
  EXPECT_EQ(rect.left, 320 - 67);
  EXPECT_EQ(rect.top, 0);
  DestroyWindow(window_);
  window_ = nullptr;
  EXPECT_FALSE(IsWindow(memory));
  EXPECT_EQ(GetWindow(bar, GW_CHILD), nullptr);
}

TEST_F(GaugeletItemTest, AnotherProgramDrawsTheBatteryGaugeThroughOrdinalOne) {
  module_ = LoadLibrary(u"\\Windows\\Gaugelet.dll");
  ASSERT_NE(module_, nullptr);
  using DrawBattery = int (*)(HDC, int, POINT*, int, COLORREF);
  auto draw = reinterpret_cast<DrawBattery>(GetProcAddress(module_, MAKEINTRESOURCEA(1)));
  ASSERT_NE(draw, nullptr);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(draw(screen, 1, nullptr, 0, 0), 102);
  POINT at{10, 10};
  const int level = draw(screen, 2, &at, 1, 0);
  EXPECT_EQ(at.x, 13);  // Tiny moves the point by (3, -2)
  EXPECT_EQ(at.y, 8);
  EXPECT_TRUE(level >= 0 && level <= 103) << level;
  at = POINT{10, 10};
  draw(screen, 0, &at, 0, 0);
  EXPECT_EQ(at.x, 40);  // Big by 30 to the right
  ReleaseDC(nullptr, screen);
}

// The store view standing alone: a pop-up over the screen below the title
// band, down to the menu bar, whose first button (Done) ends it.
HWND StoreViewAlone() {
  const HWND view = GetForegroundWindow();
  if (view == nullptr || GetDlgItem(view, 609) == nullptr) return nullptr;
  return view;
}

TEST_F(GaugeletItemTest, TheStoreMessageOpensTheViewAloneAndItsDoneEndsIt) {
  StartItem();
  SendMessage(window_, WM_USER + 302, 0, 0);
  platform::testing::Pump();
  const HWND view = StoreViewAlone();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetWindowLong(view, GWL_STYLE) & WS_CHILD, 0);
  RECT frame{};
  GetWindowRect(view, &frame);
  EXPECT_EQ(frame.top, 26);
  EXPECT_EQ(frame.right - frame.left, 240);
  EXPECT_EQ(frame.bottom, 320 - 26);
  // The pages fill the view under the tabs.
  RECT page{};
  GetWindowRect(GetDlgItem(view, kStorePageId), &page);
  EXPECT_EQ(page.bottom - page.top, frame.bottom - frame.top - 30);
  // A second request brings the same view.
  SendMessage(window_, WM_USER + 302, 0, 0);
  EXPECT_EQ(StoreViewAlone(), view);
  Screen().Tap(POINT{10, 320 - 13});
  platform::testing::Pump();
  EXPECT_FALSE(IsWindow(view));
}

// The battery graph of a view opened alone, two tabs to the right of the
// overview it starts on: whether its plot's column 10 is red at a level.
bool BatteryGraphShows(platform::StandaloneScreen& screen, int level) {
  const HWND view = StoreViewAlone();
  if (view == nullptr) return false;
  for (int step = 0; step < 2; ++step) {
    screen.KeyDown(VK_RIGHT);
    screen.KeyUp(VK_RIGHT);
    platform::testing::Pump();
  }
  RECT page{};
  GetWindowRect(GetDlgItem(view, kStorePageId + kFirstGraphPage), &page);
  // The plot: 36 in, 24 down, 91 high.
  const int row = page.top + 24 + 91 - 1 - level * 91 / 100;
  return screen.Pixel(POINT{page.left + 36 + 10, row}) == RGB(255, 0, 0);
}

TEST_F(GaugeletItemTest, AStoreViewOpenedAgainShowsTheLogItReadBefore) {
  // Ten minutes of 60 % in the install folder's battery log.
  HistoryRing ring;
  ring.index = 40;
  ring.samples.fill(60);
  CreateDirectory(u"\\Program Files", nullptr);
  CreateDirectory(u"\\Program Files\\Quillon", nullptr);
  CreateDirectory(u"\\Program Files\\Quillon\\Voltina", nullptr);
  HANDLE file = CreateFile(HistoryLogPath(kDefaultInstallDir, HistoryLog::kBattery).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const auto bytes = ring.Bytes();
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  StartItem();
  SendMessage(window_, WM_USER + 302, 0, 0);
  platform::testing::Pump();
  EXPECT_TRUE(BatteryGraphShows(Screen(), 60));
  SendMessage(StoreViewAlone(), WM_COMMAND, IDOK, 0);
  platform::testing::Pump();
  // The file did not change, so it is not read again; the view kept it.
  SendMessage(window_, WM_USER + 302, 0, 0);
  platform::testing::Pump();
  EXPECT_TRUE(BatteryGraphShows(Screen(), 60));
}

TEST_F(GaugeletItemTest, TheLauncherOpensTheStoreViewAloneWhenTheHubIsMissing) {
  StartItem();
  Screen().Tap(OnScreen(8, 8));
  platform::testing::Pump();
  const HWND view = StoreViewAlone();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetWindowLong(view, GWL_STYLE) & WS_CHILD, 0);
}

// The strip on the library's code, in the test's own process.
class StripTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DWORD disposition = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
  }
  void TearDown() override {
    strip_.reset();
    GaugeletContext::Detach();
    RegCloseKey(key_);
    WindowTest::TearDown();
  }
  void Kinds(std::array<DWORD, kSlotCount> kinds) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::u16string name = u"D" + std::u16string(1, static_cast<char16_t>(u'0' + slot));
      RegSetValueEx(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kinds[slot]), sizeof(DWORD));
    }
  }
  BankStrip& Strip() {
    testing::InstallPictureLibraries();
    GaugeletContext::Attach(GetModuleHandle(nullptr));
    strip_ = std::make_unique<BankStrip>(GaugeletContext::Current());
    strip_->Build(nullptr);
    strip_->LayOut(240);
    return *strip_;
  }

  HKEY key_ = nullptr;
  std::unique_ptr<BankStrip> strip_;
};

TEST_F(StripTest, AllSlotsNoneLeavesTheLauncherAndTheShortcuts) {
  Kinds({0, 0, 0, 0, 0, 0});
  BankStrip& strip = Strip();
  ASSERT_EQ(strip.CellCount(), 2);
  EXPECT_NE(strip.BankAt(0), nullptr);
  EXPECT_NE(strip.BankAt(1), nullptr);
  EXPECT_EQ(strip.Layout().cells[1].whole.left, 22);
  EXPECT_EQ(strip.Height(), 33);
}

TEST_F(StripTest, OneKindInTwoSlotsSharesOneBankWithItsOwnSlots) {
  Kinds({4, 0, 4, 0, 0, 0});
  BankStrip& strip = Strip();
  ASSERT_EQ(strip.CellCount(), 4);
  EXPECT_EQ(strip.BankAt(1), strip.BankAt(2));
  EXPECT_EQ(strip.SlotAt(1), 0);
  EXPECT_EQ(strip.SlotAt(2), 2);
}

TEST_F(StripTest, KindsWithoutABankKeepTheirRoomAndDrawNothing) {
  Kinds({5, 6, 7, 0, 0, 0});  // kinds without a bank in this build
  BankStrip& strip = Strip();
  ASSERT_EQ(strip.CellCount(), 5);
  EXPECT_EQ(strip.BankAt(1), nullptr);
  EXPECT_EQ(strip.Layout().cells[4].whole.left, 22 + 3 * 49);
  EXPECT_FALSE(strip.Layout().rightArrow);
}

TEST_F(StripTest, AWideBarScrollsByOneCellWithItsArrows) {
  Kinds({4, 4, 4, 4, 4, 4});
  BankStrip& strip = Strip();
  ASSERT_EQ(strip.CellCount(), 8);
  ASSERT_TRUE(strip.Layout().rightArrow);
  EXPECT_FALSE(strip.Layout().leftArrow);
  // The right arrow's band: the last 7 pixels, 8 to 23 high at Small.
  EXPECT_TRUE(strip.Tap(POINT{236, 12}));
  EXPECT_EQ(strip.FirstVisible(), 1);
  EXPECT_EQ(strip.Selected(), 1);
  EXPECT_TRUE(strip.Layout().leftArrow);
  EXPECT_TRUE(strip.Tap(POINT{2, 12}));
  EXPECT_EQ(strip.FirstVisible(), 0);
  EXPECT_EQ(strip.Selected(), 0);
}

TEST_F(StripTest, TinyBarsAreFifteenHigh) {
  Kinds({4, 0, 0, 0, 0, 0});
  DWORD tiny = 2;
  RegSetValueEx(key_, u"BS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&tiny), sizeof(tiny));
  BankStrip& strip = Strip();
  EXPECT_EQ(strip.Height(), 15);
  EXPECT_EQ(strip.Layout().cells[1].text.bottom - strip.Layout().cells[1].text.top, 0);
}

TEST_F(StripTest, LeftAndRightWalkTheCellsAndStopAtTheEnds) {
  Kinds({4, 0, 0, 0, 0, 0});
  BankStrip& strip = Strip();
  EXPECT_FALSE(strip.MoveLeft());  // at the launcher
  // The launcher has two areas: gauge, then text.
  EXPECT_TRUE(strip.MoveRight());
  EXPECT_TRUE(strip.TextHalfSelected());
  EXPECT_TRUE(strip.MoveRight());  // the backlight bank: one area
  EXPECT_EQ(strip.Selected(), 1);
  EXPECT_TRUE(strip.MoveRight());  // the shortcuts: gauge
  EXPECT_TRUE(strip.MoveRight());  // and text
  EXPECT_FALSE(strip.MoveRight());
  EXPECT_EQ(strip.Selected(), 2);
  EXPECT_TRUE(strip.MoveLeft());  // back to the gauge half
  EXPECT_FALSE(strip.TextHalfSelected());
  EXPECT_TRUE(strip.MoveLeft());
  EXPECT_EQ(strip.Selected(), 1);
}

}  // namespace
}  // namespace gaugelet
