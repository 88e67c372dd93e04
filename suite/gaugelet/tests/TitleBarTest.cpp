// The title-bar indicators: their rules as tables, and the surface on the
// library's code in the test process, with a stand-in for the shell's
// title bar (a top-level window of the bar's rectangle in a colour of the
// test's), the real picture library, a scripted battery and the manual
// clock.
#include <gtest/gtest.h>
#include <platform/Gdi.h>
#include <platform/Registry.h>
#include <platform/Window.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "BatteryBank.h"
#include "CardFolders.h"
#include "FixedBanks.h"
#include "GaugeletContext.h"
#include "PictureLibraries.h"
#include "TitleBarRules.h"
#include "TitleBarSurface.h"
#include "WindowTestKit.h"
#include "root/DeviceRoot.h"

namespace gaugelet {
namespace {

MemoryReading Memory(std::uint64_t storageTotal, std::uint64_t storageFree, std::uint64_t programTotal,
                     std::uint64_t programFree) {
  MemoryReading memory;
  memory.storageTotalKb = storageTotal;
  memory.storageFreeKb = storageFree;
  memory.programTotalKb = programTotal;
  memory.programFreeKb = programFree;
  return memory;
}

CardReading Cards(std::initializer_list<std::pair<int, int>> usedAndIcon) {
  CardReading cards;
  for (auto [used, icon] : usedAndIcon) {
    CardRecord& record = cards.records[static_cast<std::size_t>(cards.count++)];
    record.used = used;
    record.icon = icon;
  }
  return cards;
}

TEST(TitleBarRules, MemoryLevel) {
  struct {
    const char* what;
    MemoryReading memory;
    int level;
  } cases[] = {
      {"nothing read yet: both totals 0", Memory(0, 0, 0, 0), kUnknownLevel},
      {"half of each", Memory(1000, 500, 1000, 500), 50},
      {"all free", Memory(1000, 1000, 3000, 3000), 0},
      // 335 and 665 per mille round up to 34 and 67: a full memory is 100.
      {"full, both shares rounding up", Memory(335, 0, 665, 0), 100},
      // 5 per mille of each rounds up to 1 %: 2, where the 10 per mille
      // of both together would make 1.
      {"each share rounded on its own", Memory(1000, 990, 1000, 990), 2},
      {"storage only", Memory(2000, 500, 0, 0), 75},
      {"program only", Memory(0, 0, 4000, 1000), 75},
      // Totals of terabytes in KB: the shares are taken in 64 bits.
      {"totals of terabytes", Memory(3'000'000'000, 1'500'000'000, 1'000'000'000, 0), 63},
      {"totals beyond 32 bits", Memory(30'000'000'000, 15'000'000'000, 10'000'000'000, 0), 63},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoryLevel(c.memory), c.level) << c.what;
}

TEST(TitleBarRules, TapsStepFromMemoryThroughTheCardsThatExist) {
  const CardReading none;
  const CardReading one = Cards({{40, 4}});
  const CardReading two = Cards({{40, 4}, {70, 2}});
  struct {
    const char* what;
    int shown;
    const CardReading& cards;
    int next;
  } cases[] = {
      {"no card: memory stays", kShowMemory, none, kShowMemory},
      {"memory to card 0", kShowMemory, two, 0},
      {"card 0 to card 1", 0, two, 1},
      {"the last card back to memory", 1, two, kShowMemory},
      {"one card: back to memory", 0, one, kShowMemory},
  };
  for (const auto& c : cases) EXPECT_EQ(NextMemorySource(c.shown, c.cards), c.next) << c.what;
  // A card taken out: its source falls back to memory.
  EXPECT_EQ(ValidMemorySource(1, one), kShowMemory);
  EXPECT_EQ(ValidMemorySource(0, one), 0);
}

TEST(TitleBarRules, AFaceChangesOnlyWithWhatItShows) {
  const IndicatorFace battery = BatteryFace(80, 0, 45 * 60);
  EXPECT_TRUE(battery.LooksLike(BatteryFace(80, 0, 45 * 60 + 10)));  // still "45m"
  EXPECT_FALSE(battery.LooksLike(BatteryFace(80, 0, 46 * 60)));
  EXPECT_FALSE(battery.LooksLike(BatteryFace(79, 0, 45 * 60)));
  EXPECT_FALSE(battery.LooksLike(BatteryFace(80, 1, 45 * 60)));  // "80%"
  // Unknown, charging with an unknown level and no battery look alike.
  EXPECT_TRUE(BatteryFace(102, 1, 0).LooksLike(BatteryFace(103, 1, 0)));
  EXPECT_EQ(BatteryFace(102, 1, 0).level, kUnknownLevel);
  // Memory shows its level with icon 0; a card its used percent with its
  // icon + 1; a card gone shows memory again.
  const MemoryReading memory = Memory(1000, 500, 1000, 500);
  const CardReading cards = Cards({{50, 4}});
  const IndicatorFace onMemory = MemoryFace(kShowMemory, memory, cards, 1);
  const IndicatorFace onCard = MemoryFace(0, memory, cards, 1);
  EXPECT_EQ(onMemory.icon, 0);
  EXPECT_EQ(onCard.icon, 5);
  EXPECT_EQ(onCard.level, 50);
  EXPECT_FALSE(onMemory.LooksLike(onCard));
  EXPECT_TRUE(MemoryFace(3, memory, cards, 1).LooksLike(onMemory));
}

TEST(TitleBarRules, TheTitleBarsRectangle) {
  EXPECT_TRUE(IsTitleBarRect(RECT{0, 0, 240, 26}, 240, 26));
  EXPECT_TRUE(IsTitleBarRect(RECT{0, 0, 480, 52}, 480, 52));
  EXPECT_FALSE(IsTitleBarRect(RECT{0, 0, 480, 26}, 480, 52));  // unscaled on a 192-dpi screen
  EXPECT_FALSE(IsTitleBarRect(RECT{0, 0, 240, 25}, 240, 26));
  EXPECT_FALSE(IsTitleBarRect(RECT{0, 0, 239, 26}, 240, 26));
  EXPECT_FALSE(IsTitleBarRect(RECT{1, 0, 241, 26}, 240, 26));
  EXPECT_FALSE(IsTitleBarRect(RECT{0, 1, 240, 27}, 240, 26));
}

constexpr COLORREF kBarBlue = RGB(0, 40, 120);
constexpr COLORREF kBarPlum = RGB(120, 30, 60);
// Colours of the 96-dpi pictures: the battery outline's shell, the
// battery meter's filled and empty segments.
constexpr COLORREF kOutline = RGB(0xe8, 0xec, 0xf0);
constexpr COLORREF kFilled = RGB(0x2f, 0x9c, 0x3c);
constexpr COLORREF kEmpty = RGB(0x46, 0x52, 0x5f);
// Where the indicators stand by default on a 240-pixel screen: battery at
// 240 - 57 on the bar's bottom edge (26 less a 12-pixel meter frame),
// 29 x 12; memory at 240 - 67 and y 0, 10 + 2 + 30 wide.
constexpr RECT kBatteryRect{183, 14, 212, 26};
constexpr RECT kMemoryRect{173, 0, 215, 12};

class TitleBarTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DWORD disposition = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
  }
  void TearDown() override {
    surface_.reset();
    launcher_.reset();
    if (GaugeletContext::Exists()) GaugeletContext::Detach();
    RegCloseKey(key_);
    WindowTest::TearDown();
  }

  void PutDword(const char16_t* name, DWORD value) {
    RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  void Show(DWORD battery, DWORD memory) {
    PutDword(u"BT", battery);
    PutDword(u"MTB", memory);
  }

  // A stand-in for the shell's title bar, painted in barColour_.
  HWND MakeBar(RECT rect = RECT{0, 0, 240, 26}) {
    return platform::testing::CreateRecorded(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP | WS_VISIBLE, rect.left,
                                             rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                             [this](HWND window, UINT message, WPARAM, LPARAM) {
                                               if (message != WM_PAINT) return std::optional<LRESULT>();
                                               PAINTSTRUCT paint{};
                                               HDC dc = BeginPaint(window, &paint);
                                               HBRUSH brush = CreateSolidBrush(barColour_);
                                               FillRect(dc, &paint.rcPaint, brush);
                                               DeleteObject(brush);
                                               EndPaint(window, &paint);
                                               return std::optional<LRESULT>(0);
                                             });
  }
  void RepaintBar(HWND bar, COLORREF colour) {
    barColour_ = colour;
    InvalidateRect(bar, nullptr, FALSE);
    platform::testing::Pump();
  }

  // The surface as the item makes it: the settings loaded, the positions
  // read for a 240-pixel screen.
  TitleBarSurface& Surface() {
    testing::InstallPictureLibraries();
    GaugeletContext::Attach(GetModuleHandle(nullptr));
    launcher_ = std::make_unique<LauncherBank>(GaugeletContext::Current());
    surface_ = std::make_unique<TitleBarSurface>(GaugeletContext::Current(), nullptr, *launcher_);
    surface_->LoadPositions(240);
    return *surface_;
  }
  static RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  }
  COLORREF At(int x, int y) { return Screen().Pixel(POINT{x, y}); }

  HKEY key_ = nullptr;
  COLORREF barColour_ = kBarBlue;
  std::unique_ptr<LauncherBank> launcher_;
  std::unique_ptr<TitleBarSurface> surface_;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(TitleBarTest, TheBarIsFoundAmongWindowsOfOtherRectangles) {
  HWND bar = MakeBar();
  // In front of it: windows that start elsewhere, or are a pixel too
  // narrow or too low, and a full-screen one.
  for (RECT decoy :
       {RECT{0, 0, 240, 25}, RECT{0, 0, 239, 26}, RECT{1, 0, 241, 26}, RECT{0, 1, 240, 27}, RECT{0, 0, 240, 320}})
    MakeBar(decoy);
  EXPECT_EQ(FindShellTitleBar(), bar);
  DestroyWindow(bar);
  EXPECT_EQ(FindShellTitleBar(), nullptr);
}

TEST_F(TitleBarTest, IndicatorsComeAndGoWithTheirSettings) {
  HWND bar = MakeBar();
  PutDword(u"VBBY", 18);  // the battery's y is the bar's, whatever is stored
  TitleBarSurface& surface = Surface();
  struct {
    DWORD battery, memory;
  } steps[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
  for (auto step : steps) {
    Show(step.battery, step.memory);
    GaugeletContext::Current().Settings().Load();
    surface.MatchSettings();
    const std::string at = std::to_string(step.battery) + "/" + std::to_string(step.memory);
    EXPECT_EQ(IsWindow(surface.BatteryWindow()) != FALSE, step.battery != 0) << at;
    EXPECT_EQ(IsWindow(surface.MemoryWindow()) != FALSE, step.memory != 0) << at;
  }
  HWND battery = surface.BatteryWindow();
  HWND memory = surface.MemoryWindow();
  EXPECT_EQ(GetParent(battery), bar);
  EXPECT_EQ(GetParent(memory), bar);
  WCHAR name[32] = {};
  GetClassName(battery, name, 32);
  EXPECT_EQ(std::u16string(name), kBatteryIndicatorClass);
  GetClassName(memory, name, 32);
  EXPECT_EQ(std::u16string(name), kMemoryIndicatorClass);
  EXPECT_TRUE(SameRect(RectOf(battery), kBatteryRect));
  EXPECT_TRUE(SameRect(RectOf(memory), kMemoryRect));
  EXPECT_EQ(GaugeletContext::Current().Settings().values.titleBatteryY, 14u);
  // A wider screen: both move to their places from its right edge.
  surface.MoveTo(320);
  EXPECT_TRUE(SameRect(RectOf(battery), RECT{263, 14, 292, 26}));
  EXPECT_TRUE(SameRect(RectOf(memory), RECT{253, 0, 295, 12}));
  // Gone with the surface, and their classes with them.
  surface_.reset();
  EXPECT_FALSE(IsWindow(battery));
  EXPECT_FALSE(IsWindow(memory));
  WNDCLASS info{};
  EXPECT_FALSE(GetClassInfo(GetModuleHandle(nullptr), kBatteryIndicatorClass, &info));
  EXPECT_FALSE(GetClassInfo(GetModuleHandle(nullptr), kMemoryIndicatorClass, &info));
}

TEST_F(TitleBarTest, StoredPositionsPlaceTheMemoryIndicator) {
  MakeBar();
  Show(0, 1);
  PutDword(u"VBMX", 100);
  PutDword(u"VBMY", 3);
  TitleBarSurface& surface = Surface();
  surface.MatchSettings();
  EXPECT_TRUE(SameRect(RectOf(surface.MemoryWindow()), RECT{100, 3, 142, 15}));
}

TEST_F(TitleBarTest, WithoutABarNothingIsMadeUntilAReloadFindsOne) {
  Show(1, 1);
  TitleBarSurface& surface = Surface();
  surface.MatchSettings();
  EXPECT_EQ(surface.TitleBar(), nullptr);
  EXPECT_EQ(surface.BatteryWindow(), nullptr);
  EXPECT_EQ(surface.MemoryWindow(), nullptr);
  HWND bar = MakeBar();
  surface.MatchSettings();
  EXPECT_EQ(surface.TitleBar(), bar);
  EXPECT_EQ(GetParent(surface.BatteryWindow()), bar);
  EXPECT_EQ(GetParent(surface.MemoryWindow()), bar);
}

// The battery indicator lies below the point whose colour it takes: it
// follows the bar into another colour.
TEST_F(TitleBarTest, TheBatteryIndicatorTakesTheBarsColour) {
  HWND bar = MakeBar();
  Show(1, 0);
  Surface().MatchSettings();
  platform::testing::Pump();
  // The outline's corner right of its top lies outside the picture: the
  // bar's colour shows there; the outline's shell next to it.
  EXPECT_EQ(At(kBatteryRect.left + 28, kBatteryRect.top), kBarBlue);
  EXPECT_EQ(At(kBatteryRect.left + 1, kBatteryRect.top), kOutline);
  RepaintBar(bar, kBarPlum);
  surface_->Invalidate();
  platform::testing::Pump();
  EXPECT_EQ(At(kBatteryRect.left + 28, kBatteryRect.top), kBarPlum);
  EXPECT_EQ(At(kBatteryRect.left + 1, kBatteryRect.top), kOutline);
}

// The memory indicator lies over the point: it has the colour the bar had
// when the surface found it, whatever that colour is.
TEST_F(TitleBarTest, TheMemoryIndicatorTakesTheBarsColourWhereverItLies) {
  for (COLORREF colour : {kBarBlue, kBarPlum}) {
    barColour_ = colour;
    HWND bar = MakeBar();
    platform::testing::Pump();
    Show(0, 1);
    Surface().MatchSettings();
    platform::testing::Pump();
    // Left of the icon, and between the icon and the meter.
    EXPECT_EQ(At(kMemoryRect.left, kMemoryRect.top), colour);
    EXPECT_EQ(At(kMemoryRect.left + 11, kMemoryRect.top + 5), colour);
    // Nothing read yet: the meter's unknown frame.
    EXPECT_NE(At(kMemoryRect.left + 12 + 3, kMemoryRect.top + 5), colour);
    surface_.reset();
    GaugeletContext::Detach();
    DestroyWindow(bar);
  }
}

class ScriptedBatteryTest : public TitleBarTest {
 protected:
  const char* DeviceConfig() const override {
    return "[battery]\nscript = 0s 80%; 30s 80%; 31s 30%\n[sound]\nplayer = none\n";
  }
};

// The timer looks at the battery every 5 s and repaints only what changed:
// a mark drawn over the indicator stays while the level does.
TEST_F(ScriptedBatteryTest, TheBatteryIndicatorRepaintsWhenTheLevelChanges) {
  MakeBar();
  Show(1, 0);
  PutDword(u"TBB", 3);  // bars only
  TitleBarSurface& surface = Surface();
  auto* battery = static_cast<BatteryBank*>(GaugeletContext::Current().BankOf(BankKind::kBattery, nullptr));
  ASSERT_NE(battery, nullptr);
  const auto run = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      Clock().Advance(1000);
      battery->Sample();
      platform::testing::Pump();
    }
  };
  run(11);  // the first reading, 80 %
  surface.MatchSettings();
  platform::testing::Pump();
  // The meter is 2 pixels into the outline, 24 wide: at 80 % its
  // segment 12 pixels in is filled.
  const POINT segment{kBatteryRect.left + 2 + 12, kBatteryRect.top + 2 + 4};
  EXPECT_EQ(At(segment.x, segment.y), kFilled);
  HDC dc = GetDC(surface.BatteryWindow());
  SetPixel(dc, 1, 0, RGB(255, 0, 255));
  ReleaseDC(surface.BatteryWindow(), dc);
  run(10);  // two looks at an unchanged level
  EXPECT_EQ(At(kBatteryRect.left + 1, kBatteryRect.top), RGB(255, 0, 255));
  run(25);  // 30 % read at 41 s, seen by the next look
  EXPECT_EQ(At(segment.x, segment.y), kEmpty);
  EXPECT_EQ(At(kBatteryRect.left + 1, kBatteryRect.top), kOutline);
}

TEST_F(TitleBarTest, TappingTheMemoryIndicatorWithoutCardsKeepsMemory) {
  MakeBar();
  Show(0, 1);
  TitleBarSurface& surface = Surface();
  surface.MatchSettings();
  platform::testing::Pump();
  Screen().Tap(POINT{kMemoryRect.left + 20, kMemoryRect.top + 5});
  platform::testing::Pump();
  EXPECT_EQ(surface.MemorySource(), kShowMemory);
}

// Two cards as host folders of the device.
class TwoCardsTest : public TitleBarTest {
 protected:
  void SetUp() override {
    TitleBarTest::SetUp();
    std::filesystem::copy_file(NOTE_PRJ_MODULE, platform::DeviceRoot::Current()->Path() / "Windows" / "Note_prj.dll",
                               std::filesystem::copy_options::overwrite_existing);
  }
  const char* DeviceConfig() const override { return config_.c_str(); }

  testing::TwoCardFolders cards_;
  const std::string config_ = cards_.Config() + "[sound]\nplayer = none\n";
};

TEST_F(TwoCardsTest, TappingTheMemoryIndicatorCyclesMemoryAndBothCards) {
  MakeBar();
  Show(0, 1);
  PutDword(u"TBM", 1);
  TitleBarSurface& surface = Surface();
  surface.MatchSettings();
  // The memory indicator has the card bank sampled, as a cell would.
  EXPECT_TRUE(GaugeletContext::Current().Shown(BankKind::kStorageCard));
  Bank* cards = GaugeletContext::Current().BankOf(BankKind::kStorageCard, nullptr);
  ASSERT_NE(cards, nullptr);
  Clock().Advance(11000);  // past the first ten seconds
  cards->Sample();
  ASSERT_EQ(static_cast<StorageCardBank*>(cards)->Current().count, 2);
  platform::testing::Pump();
  const POINT icon{kMemoryRect.left + 5, kMemoryRect.top + 5};
  const COLORREF memoryIcon = At(icon.x, icon.y);
  const POINT tap{kMemoryRect.left + 20, kMemoryRect.top + 5};
  for (int expected : {0, 1, kShowMemory, 0}) {
    Screen().Tap(tap);
    platform::testing::Pump();
    EXPECT_EQ(surface.MemorySource(), expected);
    // A card shows its icon in place of memory's.
    EXPECT_EQ(At(icon.x, icon.y) == memoryIcon, expected == kShowMemory) << expected;
  }
  // The shown card goes: the indicator shows memory again at its next look.
  std::filesystem::remove_all(cards_ / "a");
  std::filesystem::remove_all(cards_ / "b");
  cards->Sample();
  Clock().Advance(5000);
  platform::testing::Pump();
  EXPECT_EQ(surface.MemorySource(), kShowMemory);
  EXPECT_EQ(At(icon.x, icon.y), memoryIcon);
  surface_.reset();
  EXPECT_FALSE(GaugeletContext::Current().Shown(BankKind::kStorageCard));
}

}  // namespace
}  // namespace gaugelet
