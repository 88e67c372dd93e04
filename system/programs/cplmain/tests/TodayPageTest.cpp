// Settings > Today with the shell's test item module: the list as the
// registry orders it, showing, hiding and moving items, the item's own
// options dialog through its ordinal 241, and the shell told to reload only
// when something changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/TodayPage.h"
#include "platform/CommonControls.h"
#include "platform/Modules.h"
#include "root/DeviceRoot.h"
#include "shell/RegistryValues.h"

namespace platform::cplmain::testing {
namespace {

using shell::RegKey;
// Each test registers items in HKEY_LOCAL_MACHINE under TODAY_ITEMS_KEY through Register and Set,
// opens TodayPage and drives it with taps. It then checks the list rows, the registry values
// before and after PressOk, and how many reload messages reached a listener window. SetUp copies
// the test item module into the device's \Windows folder, so the default path kItemPath names a
// real module. Reloads reads the shared MessageLog and counts only the listener's messages.
constexpr const char16_t* kItemPath = u"\\Windows\\TestTodayItem.dll";

// Builds one item's subkey; for example, ItemKey(u"First") gives TODAY_ITEMS_KEY followed by
// \First.
std::u16string ItemKey(const std::u16string& name) { return std::u16string(TODAY_ITEMS_KEY) + u"\\" + name; }

class TodayPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    const auto windows = DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(VOLTORA_TEST_TODAY_ITEM, windows / "TestTodayItem.dll");
    // A window of another program, which hears the shell's reload message.
    listener_ = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 10, 10, nullptr, {}, u"Listener");
  }

  // Writes a shown custom item: the DLL path, Order, Enabled 1 and Type tlitCustom. Tests then
  // change single values with Set.
  static void Register(const std::u16string& name, DWORD order, const std::u16string& dll = kItemPath) {
    RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, ItemKey(name));
    shell::WriteString(key.Get(), u"DLL", dll);
    shell::WriteDword(key.Get(), u"Order", order);
    shell::WriteDword(key.Get(), u"Enabled", 1);
    shell::WriteDword(key.Get(), u"Type", tlitCustom);
  }
  static void Set(const std::u16string& name, const char16_t* value, DWORD data) {
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKey(name));
    shell::WriteDword(key.Get(), value, data);
  }
  // Gives nullopt when the item's key is missing, or whatever ReadDword gives for a missing value;
  // the crashed-item test expects nullopt after Crashed is removed.
  static std::optional<DWORD> Read(const std::u16string& name, const char16_t* value) {
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKey(name));
    return key ? shell::ReadDword(key.Get(), value) : std::nullopt;
  }

  HWND List() const { return Control(0, IDC_TODAY_LIST); }
  // Each row becomes name:shown, built from column 0 and column 1, for example "First:On". The
  // buffers hold 64 and 8 characters, so longer texts come back cut short.
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (int row = 0; row < ListView_GetItemCount(List()); ++row) {
      WCHAR name[64] = {};
      WCHAR shown[8] = {};
      ListView_GetItemText(List(), row, 0, name, 64);
      ListView_GetItemText(List(), row, 1, shown, 8);
      rows.push_back(std::u16string(name) + u":" + shown);
    }
    return rows;
  }
  // LVM_GETITEMRECT reads which rectangle to return from rect.left, so LVIR_BOUNDS goes there. The
  // tap lands in the middle of the row in screen coordinates, and Pump lets the page handle it
  // before the test continues.
  void TapRow(int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessage(List(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(List(), &middle);
    Screen().Tap(middle);
    platform::testing::Pump();
  }
  // Only WM_SETTINGCHANGE messages with SETTINGCHANGE_TODAYITEMS that reached listener_ count, so
  // other windows and other broadcasts in the log are ignored.
  std::size_t Reloads() const {
    std::size_t count = 0;
    for (const auto& received : MessageLog::Instance().All()) {
      if (received.window == listener_ && received.message == WM_SETTINGCHANGE &&
          received.wParam == SETTINGCHANGE_TODAYITEMS) {
        ++count;
      }
    }
    return count;
  }

  using MessageLog = platform::testing::MessageLog;
  HWND listener_ = nullptr;
};

// "Built in" is left out despite its lowest Order of 5, because its Type is tlitTasks. The rest
// follow Order 10, 20, 30, and the disabled item stays listed as Off. The buttons are checked
// without any tap.
TEST_F(TodayPageTest, ListsTheCustomItemsInTheShellsOrder) {
  Register(u"Second", 20);
  Register(u"First", 10);
  Register(u"Off", 30);
  Set(u"Off", u"Enabled", 0);
  Register(u"Built in", 5);
  Set(u"Built in", u"Type", tlitTasks);
  Open(TodayPage());
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"First:On", u"Second:On", u"Off:Off"}));
  EXPECT_TRUE(IsWindowEnabled(Control(0, IDC_TODAY_OPTIONS)));
  EXPECT_FALSE(IsWindowEnabled(Control(0, IDC_TODAY_UP)));
}

// Row 1 (Second) is moved up and hidden, but until PressOk the registry keeps Order 20 and Enabled
// 1, and no reload is sent. On Ok the orders are rewritten as list positions 0 and 1, not 10 and
// 20, and exactly one reload goes out.
TEST_F(TodayPageTest, MovingAndHidingAreWrittenOnOkAndTheShellIsToldToReload) {
  Register(u"First", 10);
  Register(u"Second", 20);
  Open(TodayPage());
  TapRow(1);
  TapOn(Control(0, IDC_TODAY_UP));
  TapOn(Control(0, IDC_TODAY_SHOWN));
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Second:Off", u"First:On"}));
  EXPECT_EQ(Read(u"Second", u"Order"), 20u);
  EXPECT_EQ(Read(u"Second", u"Enabled"), 1u);
  EXPECT_EQ(Reloads(), 0u);
  PressOk();
  EXPECT_EQ(Read(u"Second", u"Order"), 0u);
  EXPECT_EQ(Read(u"First", u"Order"), 1u);
  EXPECT_EQ(Read(u"Second", u"Enabled"), 0u);
  EXPECT_EQ(Read(u"First", u"Enabled"), 1u);
  EXPECT_EQ(Reloads(), 1u);
}

// Nothing is changed, so Order stays 10, the hidden item's Crashed mark stays 1, and no reload is
// sent.
TEST_F(TodayPageTest, OkWithoutAChangeWritesNothingAndKeepsACrashedItemMarked) {
  Register(u"First", 10);
  Register(u"Broken", 20);
  Set(u"Broken", u"Enabled", 0);
  Set(u"Broken", u"Crashed", 1);
  Open(TodayPage());
  PressOk();
  EXPECT_EQ(Read(u"First", u"Order"), 10u);
  EXPECT_EQ(Read(u"Broken", u"Crashed"), 1u);
  EXPECT_EQ(Reloads(), 0u);
}

// Showing the crashed item again writes Enabled 1 and removes its Crashed value, so Read gives
// nullopt.
TEST_F(TodayPageTest, ShowingACrashedItemAgainLetsTheShellTryIt) {
  Register(u"Broken", 20);
  Set(u"Broken", u"Enabled", 0);
  Set(u"Broken", u"Crashed", 1);
  Open(TodayPage());
  TapRow(0);
  TapOn(Control(0, IDC_TODAY_SHOWN));
  PressOk();
  EXPECT_EQ(Read(u"Broken", u"Enabled"), 1u);
  EXPECT_EQ(Read(u"Broken", u"Crashed"), std::nullopt);
}

TEST_F(TodayPageTest, OptionsRunTheItemsOwnDialogWithItsListItem) {
  Register(u"First", 10);
  Set(u"First", u"OptionsAnswer", 1);
  Open(TodayPage());
  TapRow(0);
  TapOn(Control(0, IDC_TODAY_OPTIONS));

  // The test module reports, through TestItemOptionsSeen, what its options entry received for the
  // item named First. It must return 1, the registered path, and the same instance handle that
  // LoadLibrary gives for that path.
  HMODULE item = LoadLibrary(kItemPath);
  ASSERT_NE(item, nullptr);
  const auto seen =
      reinterpret_cast<int (*)(LPCWSTR, LPWSTR, int, HINSTANCE*)>(GetProcAddress(item, "TestItemOptionsSeen"));
  ASSERT_NE(seen, nullptr);
  WCHAR path[MAX_PATH] = {};
  HINSTANCE instance = nullptr;
  EXPECT_EQ(seen(u"First", path, MAX_PATH, &instance), 1);
  EXPECT_EQ(std::u16string(path), kItemPath);
  EXPECT_EQ(instance, item);
  FreeLibrary(item);

  // Options is absent until Ok and then holds 1, the value set as OptionsAnswer above; this write
  // alone brings one reload.
  EXPECT_EQ(Read(u"First", u"Options"), std::nullopt);
  PressOk();
  EXPECT_EQ(Read(u"First", u"Options"), 1u);
  EXPECT_EQ(Reloads(), 1u);
}

// The DLL path has no file behind it: the row is still listed and can be shown or hidden, but
// Options stays disabled.
TEST_F(TodayPageTest, AnItemWithoutAModuleHasNoOptions) {
  Register(u"Gone", 10, u"\\Windows\\Missing.dll");
  Open(TodayPage());
  TapRow(0);
  EXPECT_FALSE(IsWindowEnabled(Control(0, IDC_TODAY_OPTIONS)));
  EXPECT_TRUE(IsWindowEnabled(Control(0, IDC_TODAY_SHOWN)));
}

}  // namespace
}  // namespace platform::cplmain::testing
