// The Today screen with real item modules on the standalone screen and the
// manual clock: layout by the items' heights, the refresh every two
// seconds, selection and navigation, reloading, and items that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "WindowTestKit.h"
#include "platform/Gdi.h"
#include "platform/Modules.h"
#include "platform/VirtualKeys.h"
#include "shell/ItemStartGuard.h"
#include "shell/RegistryValues.h"
#include "shell/TodayScreen.h"

namespace platform::shell {
namespace {

using platform::testing::WindowTest;
// The device path the test module is copied to in SetUp; Register writes it as each item's DLL
// unless a test gives another.
constexpr const char16_t* kItemPath = u"\\Windows\\TestTodayItem.dll";

// Each test writes item keys under TODAY_ITEMS_KEY with Register and Set, opens the screen, and
// then reads back what the item windows recorded through the exports of the module loaded in
// SetUp.
class TodayScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const auto windows = DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    // The module is copied into the device root's Windows folder first, so kItemPath resolves both
    // for this LoadLibrary and for the screen.
    std::filesystem::copy_file(VOLTORA_TEST_TODAY_ITEM, windows / "TestTodayItem.dll");
    // The screen's items load this same module, so the handle here and each item's hinstDLL agree
    // and the records read through the probe are the ones the item windows fill.
    probe_ = LoadLibrary(kItemPath);
    ASSERT_NE(probe_, nullptr);
    // Both exports take an item name, an output buffer and its capacity, and return the full count
    // recorded, or a negative value when no window of that name exists.
    messages_ = reinterpret_cast<int (*)(LPCWSTR, UINT*, int)>(GetProcAddress(probe_, "TestItemMessages"));
    ASSERT_NE(messages_, nullptr);
    keys_ = reinterpret_cast<int (*)(LPCWSTR, UINT*, int)>(GetProcAddress(probe_, "TestItemNavigationKeys"));
    ASSERT_NE(keys_, nullptr);
  }
  void TearDown() override {
    // The screen is destroyed before the module is freed, so the item windows, whose procedure
    // lives in the module, go while its code is still loaded.
    today_.reset();
    FreeLibrary(probe_);
    WindowTest::TearDown();
  }

  // Enabled is always 1 and Type always tlitCustom; tests change single values afterwards with
  // Set.
  static void Register(const std::u16string& name, DWORD order, DWORD height, const std::u16string& dll = kItemPath) {
    RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, std::u16string(TODAY_ITEMS_KEY) + u"\\" + name);
    ASSERT_TRUE(key);
    WriteString(key.Get(), u"DLL", dll);
    WriteDword(key.Get(), u"Order", order);
    WriteDword(key.Get(), u"Enabled", 1);
    WriteDword(key.Get(), u"Type", tlitCustom);
    WriteDword(key.Get(), u"Height", height);
  }
  // Opens rather than creates the key, so the item must be registered first; the module reads
  // these values afresh at each message, so a change takes effect at the next one.
  static void Set(const std::u16string& name, const char16_t* value, DWORD data) {
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, std::u16string(TODAY_ITEMS_KEY) + u"\\" + name);
    ASSERT_TRUE(key);
    WriteDword(key.Get(), value, data);
  }
  void Open() {
    // A 240-pixel-wide work area starting 26 pixels down; items are laid out within it.
    today_ = TodayScreen::Create(RECT{0, 26, 240, 320});
    ASSERT_NE(today_, nullptr);
    // Pumping lets the screen finish starting its items before the test looks at them.
    platform::testing::Pump();
  }
  std::vector<UINT> MessagesOf(const std::u16string& name) { return Recorded(messages_, name); }
  std::vector<UINT> KeysOf(const std::u16string& name) { return Recorded(keys_, name); }
  static std::vector<UINT> Recorded(int (*read)(LPCWSTR, UINT*, int), const std::u16string& name) {
    UINT buffer[256] = {};
    const int count = read(name.c_str(), buffer, 256);
    // A negative count means no window has that name, which the tests treat as no messages at all.
    if (count < 0) return {};
    // The export returns the whole count, which can exceed the buffer, so only the first 256
    // entries are copied.
    return std::vector<UINT>(buffer, buffer + std::min(count, 256));
  }
  int Count(const std::u16string& name, UINT message) {
    const auto all = MessagesOf(name);
    return static_cast<int>(std::count(all.begin(), all.end(), message));
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    // The names come out in the screen's own order, which the layout test expects to follow each
    // item's Order value.
    for (const TODAYLISTITEM* item : today_->Items()) names.emplace_back(item->szName);
    return names;
  }
  RECT RectOf(int index) const {
    RECT rect{};
    // Screen coordinates of the item window are made relative to the Today window's client area by
    // subtracting that area's screen origin.
    HWND window = today_->Items()[index]->hwndCustom;
    GetWindowRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(today_->Window(), &origin);
    rect.left -= origin.x;
    rect.right -= origin.x;
    rect.top -= origin.y;
    rect.bottom -= origin.y;
    return rect;
  }
  void Key(UINT key) {
    // SendMessage delivers the key at once; the pump then runs whatever the screen posted in
    // response.
    SendMessage(today_->Window(), WM_KEYDOWN, key, 0);
    platform::testing::Pump();
  }

  HMODULE probe_ = nullptr;
  int (*messages_)(LPCWSTR, UINT*, int) = nullptr;
  int (*keys_)(LPCWSTR, UINT*, int) = nullptr;
  std::unique_ptr<TodayScreen> today_;
};

// Orders 10, 20 and 30 sort the items however they were registered: First spans the date line to
// 30 below it, Second the next 50 up to top + 80, and each is the full 240 wide.
TEST_F(TodayScreenTest, ItemsStackBelowTheDateLineByOrderAndHeight) {
  Register(u"Second", 20, 50);
  Register(u"First", 10, 30);
  Register(u"Third", 30, 0);
  Open();
  ASSERT_EQ(Names(), (std::vector<std::u16string>{u"First", u"Second", u"Third"}));
  const int top = today_->DateLineHeight();
  EXPECT_EQ(RectOf(0).top, top);
  EXPECT_EQ(RectOf(0).bottom, top + 30);
  EXPECT_EQ(RectOf(1).top, top + 30);
  EXPECT_EQ(RectOf(1).bottom, top + 80);
  EXPECT_EQ(RectOf(0).right - RectOf(0).left, 240);
  // An item of no height is not shown.
  EXPECT_FALSE(IsWindowVisible(today_->Items()[2]->hwndCustom));
}

TEST_F(TodayScreenTest, TheItemGetsItsListEntry) {
  Register(u"Gauge", 5, 24);
  // The test expects this value to reach the list entry's grfFlags unchanged.
  Set(u"Gauge", u"Options", 0x30);
  Open();
  ASSERT_EQ(today_->Items().size(), 1u);
  const TODAYLISTITEM& item = *today_->Items()[0];
  EXPECT_EQ(std::u16string(item.szName), u"Gauge");
  EXPECT_EQ(item.tlit, tlitCustom);
  EXPECT_EQ(item.dwOrder, 5u);
  EXPECT_EQ(item.cyp, 24u);
  EXPECT_TRUE(item.fEnabled);
  EXPECT_TRUE(item.fOptions);  // the module exports ordinal 241
  EXPECT_EQ(item.grfFlags, 0x30u);
  EXPECT_EQ(std::u16string(item.szDLLPath), kItemPath);
  EXPECT_EQ(item.hinstDLL, probe_);
}

TEST_F(TodayScreenTest, CachesAreQueriedEveryTwoSecondsAndHeightsFollow) {
  Register(u"A", 1, 30);
  Register(u"B", 2, 30);
  Open();
  // One millisecond short of kRefreshMs sends nothing; the final millisecond sends the first query
  // to every item.
  Clock().Advance(TodayScreen::kRefreshMs - 1);
  platform::testing::Pump();
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_QUERYREFRESHCACHE), 0);
  Clock().Advance(1);
  platform::testing::Pump();
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_QUERYREFRESHCACHE), 1);
  EXPECT_EQ(Count(u"B", WM_TODAYCUSTOM_QUERYREFRESHCACHE), 1);
  // The module reads Height at each query and returns TRUE when it differs from cyp, so the next
  // refresh moves B down to the date line plus 60.
  Set(u"A", u"Height", 60);
  Clock().Advance(TodayScreen::kRefreshMs);
  platform::testing::Pump();
  EXPECT_EQ(Count(u"B", WM_TODAYCUSTOM_QUERYREFRESHCACHE), 2);
  EXPECT_EQ(RectOf(0).bottom - RectOf(0).top, 60);
  EXPECT_EQ(RectOf(1).top, today_->DateLineHeight() + 60);
}

// Without items there is nothing to ask; items that come with a reload are
// asked from then on.
TEST_F(TodayScreenTest, CacheQueriesBeginWithTheFirstItem) {
  Open();
  ASSERT_TRUE(today_->Items().empty());
  Register(u"A", 1, 30);
  // The item registered after Open reaches the screen only through this reload.
  today_->ReloadItems();
  platform::testing::Pump();
  ASSERT_EQ(today_->Items().size(), 1u);
  Clock().Advance(TodayScreen::kRefreshMs);
  platform::testing::Pump();
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_QUERYREFRESHCACHE), 1);
}

TEST_F(TodayScreenTest, DownAndUpMoveTheSelectionOverItemsThatDecline) {
  Register(u"A", 1, 20);
  Register(u"B", 2, 20);
  Register(u"C", 3, 20);
  // B's module answers WM_TODAYCUSTOM_RECEIVEDSELECTION with FALSE, so the selection passes over
  // it.
  Set(u"B", u"Selectable", 0);
  Open();
  EXPECT_EQ(today_->Selected(), -1);
  Key(VK_DOWN);
  EXPECT_EQ(today_->Selected(), 0);
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_RECEIVEDSELECTION), 1);
  Key(VK_DOWN);
  // B is still asked once before the selection skips on to C, and A loses the selection then.
  EXPECT_EQ(today_->Selected(), 2);  // B declined
  EXPECT_EQ(Count(u"B", WM_TODAYCUSTOM_RECEIVEDSELECTION), 1);
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_LOSTSELECTION), 1);
  Key(VK_DOWN);  // nothing below C: the selection stays
  EXPECT_EQ(today_->Selected(), 2);
  Key(VK_RETURN);
  EXPECT_EQ(Count(u"C", WM_TODAYCUSTOM_ACTION), 1);
  Key(VK_UP);
  // Moving up from C skips B again and lands on A.
  EXPECT_EQ(today_->Selected(), 0);
  EXPECT_EQ(Count(u"C", WM_TODAYCUSTOM_LOSTSELECTION), 1);
}

TEST_F(TodayScreenTest, AnItemKeepsKeysItMovesWithin) {
  Register(u"A", 1, 20);
  Register(u"B", 2, 20);
  // When selected, A takes the next two navigation keys inside itself before it declines.
  Set(u"A", u"Inner", 2);
  Open();
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(today_->Selected(), 0);
  // The first DOWN selects A; the next two are taken inside it, so the selection stays at 0 and A
  // has seen two navigation messages.
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_USERNAVIGATION), 2);
  Key(VK_DOWN);
  // The third key A is offered is declined, so the selection moves to B.
  EXPECT_EQ(today_->Selected(), 1);
}

// Left and right are the selected item's alone: it gets them whether or not
// it moves within itself, and the selection never moves for them.
TEST_F(TodayScreenTest, LeftAndRightGoOnlyToTheSelectedItem) {
  Register(u"A", 1, 20);
  Register(u"B", 2, 20);
  // A takes one key inside itself and declines every key after that.
  Set(u"A", u"Inner", 1);
  Open();
  Key(VK_RIGHT);  // nothing selected: nobody hears it
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_USERNAVIGATION), 0);
  EXPECT_EQ(Count(u"B", WM_TODAYCUSTOM_USERNAVIGATION), 0);
  Key(VK_DOWN);
  ASSERT_EQ(today_->Selected(), 0);
  Key(VK_RIGHT);  // taken inside A
  Key(VK_RIGHT);  // declined: nothing else happens
  Key(VK_LEFT);   // declined as well
  EXPECT_EQ(today_->Selected(), 0);
  EXPECT_EQ(KeysOf(u"A"), (std::vector<UINT>{VK_RIGHT, VK_RIGHT, VK_LEFT}));
  EXPECT_EQ(Count(u"B", WM_TODAYCUSTOM_RECEIVEDSELECTION), 0);
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_LOSTSELECTION), 0);
  Key(VK_DOWN);  // up and down still move on
  EXPECT_EQ(today_->Selected(), 1);
  // DOWN is offered to A first and moves the selection only once A declines.
  EXPECT_EQ(KeysOf(u"A").back(), static_cast<UINT>(VK_DOWN));
}

TEST_F(TodayScreenTest, AnItemThatTookTheSelectionIsSelected) {
  Register(u"A", 1, 20);
  Register(u"B", 2, 20);
  Open();
  Key(VK_DOWN);
  // The module answers a click by sending TODAYM_TOOKSELECTION to its parent with its own window.
  SendMessage(today_->Items()[1]->hwndCustom, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(today_->Selected(), 1);
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_LOSTSELECTION), 1);
}

TEST_F(TodayScreenTest, ItemsThatCannotStartAreSkipped) {
  // Four items that fail for different reasons: a module that cannot load, an item that returns no
  // window, one disabled in the registry, and one that starts.
  Register(u"Missing", 1, 20, u"\\Windows\\Nowhere.dll");
  Register(u"Declines", 2, 20);
  Set(u"Declines", u"NoWindow", 1);
  Register(u"Off", 3, 20);
  Set(u"Off", u"Enabled", 0);
  Register(u"Good", 4, 20);
  Open();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Good"}));
}

TEST_F(TodayScreenTest, SettingChangeF2ReadsTheListAgain) {
  Register(u"A", 1, 20);
  Open();
  Register(u"B", 2, 20);
  Set(u"A", u"Enabled", 0);
  // The reload finishes within SendMessage, as the names are checked without pumping.
  SendMessage(today_->Window(), WM_SETTINGCHANGE, SETTINGCHANGE_TODAYITEMS, 0);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"B"}));
}

TEST_F(TodayScreenTest, ColourChangesClearTheItemsCaches) {
  Register(u"A", 1, 20);
  Open();
  SendMessage(today_->Window(), WM_SYSCOLORCHANGE, 0, 0);
  SendMessage(today_->Window(), WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  // A colour change and a reset notice each send the item one WM_TODAYCUSTOM_CLEARCACHE.
  EXPECT_EQ(Count(u"A", WM_TODAYCUSTOM_CLEARCACHE), 2);
}

TEST_F(TodayScreenTest, GetColorAnswersTheThreeTodayColours) {
  Open();
  // Each of the three Today colours is expected to equal the matching system colour.
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(today_->Window(), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)),
            GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(today_->Window(), TODAYM_GETCOLOR, TODAYCOLOR_HIGHLIGHT, 0)),
            GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(today_->Window(), TODAYM_GETCOLOR, TODAYCOLOR_HIGHLIGHTEDTEXT, 0)),
            GetSysColor(COLOR_HIGHLIGHTTEXT));
}

TEST_F(TodayScreenTest, AnItemThatEndedTheShellTwiceAtStartIsDisabled) {
  Register(u"Bad", 1, 20);
  Register(u"Good", 2, 20);
  // Two starts that never survived, as two crashes leave them.
  ItemStartGuard guard;
  // Each BeginStart counts as a start that never ended, so two of them leave Bad as if it had
  // failed twice.
  ASSERT_TRUE(guard.BeginStart(u"Bad"));
  ASSERT_TRUE(guard.BeginStart(u"Bad"));
  Open();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Good"}));
  const auto items = ReadTodayItems();
  ASSERT_EQ(items.size(), 2u);
  // The test expects the first entry to be Bad, marked as crashed and disabled.
  EXPECT_TRUE(items[0].crashed);
  EXPECT_FALSE(items[0].enabled);
  // Once the items ran a moment, their starts count as survived.
  EXPECT_EQ(guard.Attempts(u"Good"), 1u);
  // Once kSurvivalMs has passed, Good's start counts as survived and its attempt count returns to
  // 0.
  Clock().Advance(TodayScreen::kSurvivalMs);
  platform::testing::Pump();
  EXPECT_EQ(guard.Attempts(u"Good"), 0u);
  // Enabling it again lets it be tried anew.
  ASSERT_TRUE(SetTodayItemEnabled(u"Bad", true));
  SendMessage(today_->Window(), WM_SETTINGCHANGE, SETTINGCHANGE_TODAYITEMS, 0);
  // Enabling Bad again lets the reload start it, and it takes its place ahead of Good by order.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Bad", u"Good"}));
}

}  // namespace
}  // namespace platform::shell
