// The store view as the hub shows it: Gaugelet.dll loaded from a device
// root, its view a child of a hub window on the standalone screen, history
// logs written into the install folder as the Today item writes them, the
// pages' timers run by the manual clock, taps and keys on the screen, and
// the graphs checked in the screen's pixels.
#include <gtest/gtest.h>
#include <platform/CommonControls.h>
#include <platform/Dialogs.h>
#include <platform/Files.h>
#include <platform/Modules.h>
#include <platform/Registry.h>
#include <platform/VirtualKeys.h>
#include <platform/Window.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GaugeletSettings.h"
#include "GraphStore.h"
#include "MemoryBank.h"
#include "PictureLibraries.h"
#include "StoreView.h"
#include "WindowTestKit.h"
#include "contracts/PluginContract.h"
#include "root/DeviceRoot.h"
#include "window/WindowManager.h"

namespace gaugelet {
namespace {

constexpr int kHubTop = 26;
constexpr char16_t kLogFolder[] = u"\\Logs";
constexpr COLORREF kRedSeries = RGB(255, 0, 0);
constexpr COLORREF kGreenSeries = RGB(0, 224, 0);
constexpr COLORREF kBlueSeries = RGB(0, 0, 255);
// The graph's plot in its page, at 96 dpi.
constexpr int kPlotLeft = 36;
constexpr int kPlotTop = 24;
constexpr int kPlotHeight = 91;

// A ring written shortly after start: `count` samples of `value`.
HistoryRing Flat(int count, int value) {
  HistoryRing ring;
  ring.index = count - 1;
  for (int slot = 0; slot < count; ++slot)
    ring.samples[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(value);
  return ring;
}

// A battery at 57 %, quiet speakers, and the host's temporary folder as the
// storage card.
class StoreViewTest : public platform::testing::WindowTest {
 protected:
  StoreViewTest()
      : config_("[battery]\nscript = 0s 57%\n[sound]\nplayer = none\n[storage]\ncard1 = " +
                std::filesystem::temp_directory_path().string() + "\n") {}
  const char* DeviceConfig() const override { return config_.c_str(); }
  // Screen pixels per pixel at 96 dpi.
  virtual int Scale() const { return 1; }

  void SetUp() override {
    WindowTest::SetUp();
    const std::filesystem::path windows = platform::DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    for (const char* library : {GAUGELET_LIBRARY, NOTE_PRJ_MODULE})
      std::filesystem::copy_file(library, windows / std::filesystem::path(library).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    testing::InstallPictureLibraries();
    DWORD disposition = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
    RegSetValueEx(key_, u"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(kLogFolder), sizeof(kLogFolder));
    CreateDirectory(kLogFolder, nullptr);
    hub_ = platform::testing::CreateRecorded(0, WS_VISIBLE, 0, kHubTop * Scale(), 240 * Scale(), 294 * Scale());
  }
  void TearDown() override {
    // The library ends its view as it unloads.
    if (module_ != nullptr) FreeLibrary(module_);
    RegCloseKey(key_);
    WindowTest::TearDown();
  }

  void PutDword(const char16_t* name, DWORD value) {
    RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  std::optional<DWORD> Stored(const char16_t* name) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
      return std::nullopt;
    return value;
  }
  // The log file as the Today item writes it: the ring's bytes, whole.
  void WriteLog(HistoryLog log, const HistoryRing& ring) {
    const std::u16string path = HistoryLogPath(kLogFolder, log);
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const auto bytes = ring.Bytes();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(file);
  }

  // Loads the library and makes the view, placed and shown as the hub does.
  void Open() {
    module_ = LoadLibrary(u"\\Windows\\Gaugelet.dll");
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<VmoCreateProc>(GetProcAddress(module_, kVmoCreate));
    ASSERT_NE(create_, nullptr);
    view_ = create_(hub_, 1);
    ASSERT_NE(view_, nullptr);
    MoveWindow(view_, 0, 0, 240 * Scale(), 214 * Scale(), TRUE);
    ShowWindow(view_, SW_SHOW);
    platform::testing::Pump();
  }
  HWND Page(int index) const { return GetDlgItem(view_, kStorePageId + index); }
  HWND Tabs() const { return GetDlgItem(view_, 609); }
  RECT OnScreen(HWND window) const {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  }
  void TapTab(int index) {
    RECT item{};
    SendMessage(Tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(Tabs(), &at);
    Screen().Tap(at);
    platform::testing::Pump();
  }
  void Press(BYTE key) {
    Screen().KeyDown(key);
    Screen().KeyUp(key);
    platform::testing::Pump();
  }
  int Shown() const {
    int shown = -1;
    for (int index = 0; index < kStorePages; ++index)
      if (IsWindowVisible(Page(index))) shown = shown < 0 ? index : 99;
    return shown;
  }
  // The screen rows of a plot column (0-180) that show a colour.
  std::vector<int> RowsWith(int page, int column, COLORREF colour) {
    const RECT rect = OnScreen(Page(page));
    std::vector<int> rows;
    for (int y = rect.top + kPlotTop * Scale(); y < rect.top + (kPlotTop + kPlotHeight) * Scale(); ++y)
      if (Screen().Pixel(POINT{rect.left + kPlotLeft * Scale() + column, y}) == colour) rows.push_back(y);
    return rows;
  }
  // Whether a plot column shows a series of `colour` at `value`: its pen
  // (2 pixels at 96 dpi) crosses the row value x height / 100 above the
  // plot's bottom row, and nothing of that colour stands further than the
  // pen's width away.
  ::testing::AssertionResult Shows(int page, int column, COLORREF colour, int value) {
    const int height = kPlotHeight * Scale();
    const int row = OnScreen(Page(page)).top + kPlotTop * Scale() + height - 1 - value * height / 100;
    const std::vector<int> rows = RowsWith(page, column, colour);
    bool crosses = false;
    for (int y : rows) {
      if (y < row - Scale() || y > row + Scale())
        return ::testing::AssertionFailure()
               << "column " << column << " shows the colour at row " << y << ", expected around " << row;
      crosses = crosses || y == row;
    }
    if (!crosses) return ::testing::AssertionFailure() << "column " << column << " does not cross row " << row;
    return ::testing::AssertionSuccess();
  }

  std::string config_;
  HKEY key_ = nullptr;
  HWND hub_ = nullptr;
  HMODULE module_ = nullptr;
  VmoCreateProc create_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(StoreViewTest, TheViewIsAChildOfTheHubWithFivePagesUnderItsTabs) {
  Open();
  WCHAR className[32] = {};
  GetClassName(view_, className, 32);
  EXPECT_EQ(std::u16string(className), u"Dialog");
  EXPECT_EQ(GetParent(view_), hub_);
  EXPECT_EQ(create_(hub_, 1), view_) << "a second call brings the same view";
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(TabCtrl_GetItemCount(Tabs()), kStorePages);
  const char16_t* titles[3] = {u"Battery", u"Memory", u"Networking"};
  for (int index = 0; index < 3; ++index) {
    WCHAR text[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    ASSERT_TRUE(TabCtrl_GetItem(Tabs(), kFirstGraphPage + index, &item));
    EXPECT_EQ(std::u16string(text), titles[index]);
  }
  // Every tab fits the view's width.
  RECT last{};
  SendMessage(Tabs(), TCM_GETITEMRECT, kStorePages - 1, reinterpret_cast<LPARAM>(&last));
  EXPECT_LE(last.right, 240);
  EXPECT_EQ(Shown(), 0);
  for (int index = 0; index < kStorePages; ++index) {
    const RECT page = OnScreen(Page(index));
    EXPECT_EQ(page.left, 3);
    EXPECT_EQ(page.top, kHubTop + 25);
    EXPECT_EQ(page.right - page.left, 240 - 6);
    EXPECT_EQ(page.bottom - page.top, 214 - 30);
  }
}

TEST_F(StoreViewTest, TheBatteryGraphShowsItsLogInRedUpToTheNewestSample) {
  // 21 samples of 50 %: at ten minutes, columns up to 95 show slot 0-20.
  WriteLog(HistoryLog::kBattery, Flat(21, 50));
  Open();
  TapTab(2);
  EXPECT_EQ(Shown(), 2);
  EXPECT_TRUE(Shows(2, 10, kRedSeries, 50));
  EXPECT_TRUE(Shows(2, 90, kRedSeries, 50));
  EXPECT_TRUE(RowsWith(2, 100, kRedSeries).empty());
  EXPECT_TRUE(RowsWith(2, 170, kRedSeries).empty());
}

TEST_F(StoreViewTest, ANewLogShowsAtTheGraphsNextTimerAndAnUnchangedOneRepaintsNothing) {
  Open();
  TapTab(3);
  constexpr COLORREF kMemoryGreen = RGB(0, 255, 0);
  EXPECT_TRUE(RowsWith(3, 10, kMemoryGreen).empty()) << "nothing before a log was read";
  WriteLog(HistoryLog::kMemory, Flat(30, 80));
  Clock().Advance(kGraphMs - 1);
  platform::testing::Pump();
  EXPECT_TRUE(RowsWith(3, 10, kMemoryGreen).empty());
  Clock().Advance(1);
  platform::testing::Pump();
  EXPECT_TRUE(Shows(3, 10, kMemoryGreen, 80));
  // The file did not change: the timer reads nothing and paints nothing.
  SendMessage(Page(3), WM_TIMER, kGraphTimer, 0);
  EXPECT_FALSE(GetUpdateRect(Page(3), nullptr, FALSE));
}

TEST_F(StoreViewTest, TheNetworkGraphDrawsItsThreeSeriesInTheirColours) {
  WriteLog(HistoryLog::kDownload, Flat(40, 25));
  WriteLog(HistoryLog::kUpload, Flat(40, 50));
  WriteLog(HistoryLog::kTotal, Flat(40, 75));
  Open();
  TapTab(4);
  EXPECT_TRUE(Shows(4, 20, kBlueSeries, 25));
  EXPECT_TRUE(Shows(4, 20, kGreenSeries, 50));
  EXPECT_TRUE(Shows(4, 20, kRedSeries, 75));
}

// 101 samples: slots 0-59 at 20 %, 60-100 at 70 %. Ten minutes show only
// the 70s; half an hour starts at slot 0.
HistoryRing TwoLevels() {
  HistoryRing ring = Flat(101, 70);
  for (int slot = 0; slot < 60; ++slot) ring.samples[static_cast<std::size_t>(slot)] = 20;
  return ring;
}

TEST_F(StoreViewTest, UpAndDownZoomTheGraphAndStoreItsIndex) {
  // An index outside 0-7 is the shortest span.
  PutDword(u"GBS", 12);
  WriteLog(HistoryLog::kBattery, TwoLevels());
  Open();
  TapTab(2);
  EXPECT_TRUE(Shows(2, 10, kRedSeries, 70));
  RegDeleteValue(key_, kUpdatedValue);
  Press(VK_UP);
  EXPECT_EQ(Stored(u"GBS"), 1u);
  EXPECT_EQ(Stored(kUpdatedValue), 1u) << "the Today item takes the new zoom";
  EXPECT_TRUE(Shows(2, 10, kRedSeries, 20));
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Stored(u"GBS"), 7u);
  EXPECT_EQ(Stored(u"GMS"), 0u);
  EXPECT_EQ(Stored(u"GNS"), 0u);
}

TEST_F(StoreViewTest, TapsOnTheZoomButtonsZoomLongerOnTheLeftAndShorterOnTheRight) {
  WriteLog(HistoryLog::kBattery, TwoLevels());
  Open();
  TapTab(2);
  // The buttons (32 x 16) stand 4 pixels from the page's right edge, 2
  // from its top.
  const RECT page = OnScreen(Page(2));
  const POINT longer{page.right - 4 - 32 + 8, page.top + 2 + 8};
  const POINT shorter{page.right - 4 - 8, page.top + 2 + 8};
  Screen().Tap(longer);
  platform::testing::Pump();
  EXPECT_EQ(Stored(u"GBS"), 1u);
  EXPECT_TRUE(Shows(2, 10, kRedSeries, 20));
  Screen().Tap(shorter);
  Screen().Tap(shorter);
  platform::testing::Pump();
  EXPECT_EQ(Stored(u"GBS"), 7u);
}

TEST_F(StoreViewTest, LeftAndRightMoveRoundTheFiveTabs) {
  Open();
  const RECT page = OnScreen(Page(0));
  Screen().Tap(POINT{page.left + 100, page.bottom - 5});
  platform::testing::Pump();
  Press(VK_LEFT);
  EXPECT_EQ(Shown(), 4);
  EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 4);
  Press(VK_RIGHT);
  EXPECT_EQ(Shown(), 0);
  Press(VK_RIGHT);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), 1);
}

TEST_F(StoreViewTest, TheOverviewFillsTheMainBatterysMeterToItsLevel) {
  Open();
  Clock().Advance(kOverviewMs);
  platform::testing::Pump();
  // The meter stands 6 pixels in, 20 down; its fill 2 pixels further in,
  // 116 wide at 100 %: 66 at 57 %.
  const RECT page = OnScreen(Page(0));
  const int row = page.top + 20 + 2 + 4;
  EXPECT_EQ(Screen().Pixel(POINT{page.left + 8 + 60, row}), RGB(0x36, 0xa8, 0x44));
  EXPECT_EQ(Screen().Pixel(POINT{page.left + 8 + 70, row}), RGB(0xee, 0xf1, 0xf4));
}

class StoreViewAt192Dpi : public StoreViewTest {
 protected:
  platform::ScreenInfo ScreenSize() const override { return platform::ScreenInfo{480, 640, 192}; }
  int Scale() const override { return 2; }
  // The tests after this one meet the default screen, whose dpi the test
  // program's own scaling reads when it first scales.
  void TearDown() override {
    StoreViewTest::TearDown();
    platform::WindowManager::Instance().UseBackend(
        std::make_shared<platform::StandaloneScreen>(platform::ScreenInfo{240, 320, 96}));
  }
};

TEST_F(StoreViewAt192Dpi, ThePlotIsTwiceAsLargeAndEachSeriesStandsAtItsHeight) {
  WriteLog(HistoryLog::kDownload, Flat(40, 25));
  WriteLog(HistoryLog::kUpload, Flat(40, 50));
  WriteLog(HistoryLog::kTotal, Flat(40, 75));
  Open();
  const RECT page = OnScreen(Page(0));
  EXPECT_EQ(page.left, 6);
  EXPECT_EQ(page.top, (kHubTop + 25) * 2);
  EXPECT_EQ(page.right - page.left, 468);
  EXPECT_EQ(page.bottom - page.top, 368);
  TapTab(4);
  EXPECT_TRUE(Shows(4, 40, kBlueSeries, 25));
  EXPECT_TRUE(Shows(4, 40, kGreenSeries, 50));
  EXPECT_TRUE(Shows(4, 361, kRedSeries, 75));
}

TEST_F(StoreViewTest, TheCardsPageShowsTheCardWithItsMeterFilledToItsUse) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", &available, &total, &free));
  const int used = UsedPercent(free.QuadPart, total.QuadPart, 1);
  Open();
  TapTab(1);
  EXPECT_EQ(Shown(), 1);
  // The card bank reads nothing in the device's first ten seconds; the
  // overview's timer reads the card after them.
  Clock().Advance(10000);
  platform::testing::Pump();
  // The first row: the meter 42 pixels in, 21 down, its frame dark; its
  // fill 2 pixels further in, 116 wide at 100 %.
  const RECT page = OnScreen(Page(1));
  const int row = page.top + 21 + 2 + 4;
  EXPECT_EQ(Screen().Pixel(POINT{page.left + 42 + 60, page.top + 21}), RGB(0x2a, 0x32, 0x3c));
  const int fillEnd = page.left + 44 + 116 * used / 100;
  if (used > 0) {
    EXPECT_EQ(Screen().Pixel(POINT{fillEnd - 1, row}), RGB(0x36, 0xa8, 0x44)) << used << " % used";
  }
  if (used < 100) {
    EXPECT_EQ(Screen().Pixel(POINT{fillEnd, row}), RGB(0xee, 0xf1, 0xf4)) << used << " % used";
  }
}

}  // namespace
}  // namespace gaugelet
