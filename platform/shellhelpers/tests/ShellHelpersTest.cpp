/*
 * Tests drive the shell helpers through a recorded test window kit. Dialogs are created with their
 * messages logged, taps and key presses go through the simulated screen, and Pump delivers posted
 * messages before results are checked. Commanded searches the log for a WM_COMMAND with a given
 * id, which is how Done, menu bar and button presses are observed. The default screen is 240 by
 * 320 at scale 1, and the high-dpi fixture doubles it.
 */
#include <functional>
#include <memory>

#include "WindowTestKit.h"
#include "platform/ShellHelpers.h"

namespace platform::testing {
namespace {

class ShellHelpersTest : public WindowTest {
 protected:
  // Dialogs start at 20,40, so the placement tests can see SHInitDialog move them.
  HWND Dialog(Handler handler = {}) {
    return CreateRecorded(0, WS_POPUP | WS_VISIBLE, 20, 40, 100, 100, nullptr, handler);
  }
  bool Commanded(HWND window, WORD id) {
    for (const Received& received : Log().All()) {
      // Only LOWORD is compared, since WM_COMMAND carries the notification code in the high word.
      if (received.window == window && received.message == WM_COMMAND && LOWORD(received.wParam) == id) return true;
    }
    return false;
  }
};

class ShellHelpersHighDpiTest : public ShellHelpersTest {
 protected:
  // 192 dpi is twice the 96 base, so every metric scaled from a 96-dpi value should double.
  ScreenInfo ScreenSize() const override { return ScreenInfo{480, 640, 192}; }
};

// Expected placement for one flag at 96 dpi: the top edge and the gap left above the screen's
// bottom, both multiplied by the scale before comparing.
struct Geometry {
  DWORD flags;
  int top96;
  int bottomFromScreenEnd96;
};

void CheckGeometry(HWND dialog, int scale, int screenWidth, int screenHeight) {
  // Each case runs SHInitDialog again on the same dialog, so a later flag must move it even after
  // an earlier one placed it. At scale 1, SHIDIF_SIZEDLG expects bottom 320 - 26 = 294, leaving
  // the menu bar's band free.
  for (const Geometry& expected : {Geometry{SHIDIF_SIZEDLGFULLSCREEN, 26, 0}, Geometry{SHIDIF_SIZEDLG, 26, 26},
                                   Geometry{SHIDIF_FULLSCREENNOMENUBAR, 26, 0}}) {
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, expected.flags | SHIDIF_SIPDOWN};
    ASSERT_TRUE(SHInitDialog(&info));
    RECT rect{};
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left, 0) << expected.flags;
    EXPECT_EQ(rect.top, expected.top96 * scale) << expected.flags;
    EXPECT_EQ(rect.right, screenWidth) << expected.flags;
    EXPECT_EQ(rect.bottom, screenHeight - expected.bottomFromScreenEnd96 * scale) << expected.flags;
  }
  // SHIDIF_SIPDOWN was passed with every case, so the preference must read SIP_DOWN at the end.
  EXPECT_EQ(ShellWindowStateOf(dialog).sip, SIP_DOWN);
}

TEST_F(ShellHelpersTest, InitDialogSizesBelowTheTitleBand) { CheckGeometry(Dialog(), 1, 240, 320); }

TEST_F(ShellHelpersHighDpiTest, InitDialogScalesWithTheScreen) {
  CheckGeometry(Dialog(), 2, 480, 640);
  // The menu bar's height scales with the screen just as the title band does.
  EXPECT_EQ(SHMenuBarHeight(), 52);
}

TEST_F(ShellHelpersTest, DoneButtonAndEnterSendOk) {
  HWND dialog = Dialog();
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&info));
  Pump();
  EXPECT_TRUE(ShellWindowStateOf(dialog).doneButton);
  // The OK spot: the right end of the title band.
  Screen().Tap(POINT{235, 13});
  // The tap at x 235 falls inside the button, which spans 214 to 240 at this scale, and IDOK
  // arrives only after Pump delivers the post.
  Pump();
  EXPECT_TRUE(Commanded(dialog, IDOK));
  Log().Clear();
  // Enter must reach the dialog window itself for DoneDialogProc to turn it into IDOK.
  SetFocus(dialog);
  Screen().PressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(Commanded(dialog, IDOK));
  // Hidden, the spot does nothing.
  ASSERT_TRUE(SHDoneButton(dialog, SHDB_HIDE));
  Log().Clear();
  Screen().Tap(POINT{235, 13});
  Pump();
  EXPECT_FALSE(Commanded(dialog, IDOK));
  EXPECT_FALSE(ShellWindowStateOf(dialog).doneButton);
  EXPECT_FALSE(SHDoneButton(dialog, 7));
}

TEST_F(ShellHelpersTest, InitDialogRefusesBadInput) {
  EXPECT_FALSE(SHInitDialog(nullptr));
  SHINITDLGINFO info{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x4444), SHIDIF_SIZEDLG};
  // The handle names no window, so IsWindow fails and nothing is recorded or sized.
  EXPECT_FALSE(SHInitDialog(&info));
}

TEST_F(ShellHelpersTest, FullScreenWishesAreRecorded) {
  HWND window = Dialog();
  ASSERT_TRUE(SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  ShellWindowState state = ShellWindowStateOf(window);
  EXPECT_TRUE(state.taskBarHidden);
  EXPECT_TRUE(state.sipButtonHidden);
  EXPECT_TRUE(state.startIconHidden);
  // Showing the task bar alone must leave the other two items hidden.
  ASSERT_TRUE(SHFullScreen(window, SHFS_SHOWTASKBAR));
  state = ShellWindowStateOf(window);
  EXPECT_FALSE(state.taskBarHidden);
  EXPECT_TRUE(state.sipButtonHidden);
  // Contradictory show and hide flags for the same item are refused.
  EXPECT_FALSE(SHFullScreen(window, SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR));
  EXPECT_FALSE(SHFullScreen(reinterpret_cast<HWND>(0x4444), SHFS_HIDETASKBAR));
  ASSERT_TRUE(SHSipPreference(window, SIP_UP));
  EXPECT_EQ(ShellWindowStateOf(window).sip, SIP_UP);
  DestroyWindow(window);
  // After DestroyWindow the record reads as default, even though no new window has swept its entry
  // from the map.
  EXPECT_FALSE(ShellWindowStateOf(window).sipButtonHidden);
}

TEST_F(ShellHelpersTest, MenuBarSendsCommandsAndOpensPopups) {
  // Steps run from the owner's WM_ENTERIDLE while the menu loop is running, because the loop holds
  // control until an item is chosen. lParam gives each step the pop-up's handle, and the shared
  // vector lets the test add steps after the handler is copied.
  auto steps = std::make_shared<std::vector<std::function<void(HWND)>>>();
  HWND owner = Dialog([steps](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !steps->empty()) {
      auto step = steps->front();
      steps->erase(steps->begin());
      step(reinterpret_cast<HWND>(lParam));
      return 0;
    }
    return std::nullopt;
  });
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  info.nToolBarId = 110;
  ASSERT_TRUE(SHCreateMenuBar(&info));
  HWND bar = info.hwndMB;
  ASSERT_NE(bar, nullptr);
  Pump();
  RECT rect{};
  GetWindowRect(bar, &rect);
  // At scale 1 the bar fills the bottom 26 pixels across the full 240 width.
  EXPECT_EQ(rect.bottom, 320);
  EXPECT_EQ(rect.top, 320 - 26);
  EXPECT_EQ(rect.right, 240);
  EXPECT_NE(SendMessage(bar, SHCMBM_GETMENU, 0, 0), 0);

  // "New" is the first button.
  Screen().Tap(POINT{5, 310});
  Pump();
  EXPECT_TRUE(Commanded(owner, 401));
  // "Off" is disabled: nothing.
  Log().Clear();
  Screen().Tap(POINT{90, 310});
  Pump();
  EXPECT_FALSE(Commanded(owner, 402));

  // "File" opens its pop-up above the bar; its first item is "Open".
  steps->push_back([&](HWND popup) {
    RECT menu{};
    GetWindowRect(popup, &menu);
    EXPECT_EQ(menu.bottom, 320 - 26);
    // The tap is made from inside the menu loop and lands on the pop-up's first item.
    Screen().Tap(POINT{menu.left + 10, menu.top + 6});
  });
  Log().Clear();
  Screen().Tap(POINT{60, 310});
  Pump();
  EXPECT_TRUE(Commanded(owner, 201));
  // An empty list shows that the step ran, so the pop-up really opened.
  EXPECT_TRUE(steps->empty());
}

TEST_F(ShellHelpersTest, MenuBarRefusesBadInput) {
  HWND owner = Dialog();
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  // 999 names no menu bar resource.
  info.nToolBarId = 999;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  // An ID beyond 16 bits is no resource, though cut to 16 bits it is bar 110.
  info.nToolBarId = 0x10000 + 110;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // A cbSize smaller than the structure is refused.
  info.cbSize = 4;
  info.nToolBarId = 110;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  info.cbSize = sizeof info;
  info.dwFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDDEN;
  ASSERT_TRUE(SHCreateMenuBar(&info));
  EXPECT_FALSE(IsWindowVisible(info.hwndMB));
  // The bar is owned by the dialog, so destroying the dialog destroys the bar too.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(info.hwndMB));
}

TEST_F(ShellHelpersTest, UiMetricsAreFoundByName) {
  HMODULE module = LoadLibrary(u"voltora-platform.dll");
  ASSERT_NE(module, nullptr);
  using Metrics = HRESULT (*)(SHUIMETRIC, PVOID, DWORD, DWORD*);
  // Resolving the name through GetProcAddress shows SHGetUIMetrics is exported unmangled, and the
  // next check shows it is the same function the test links.
  FARPROC found = GetProcAddress(module, "SHGetUIMetrics");
  ASSERT_NE(found, nullptr);
  const auto metrics = reinterpret_cast<Metrics>(found);
  EXPECT_EQ(metrics, &SHGetUIMetrics);
  DWORD value = 0;
  DWORD required = 0;
  EXPECT_EQ(metrics(SHUIM_FONTSIZE_POINT, &value, sizeof value, &required), S_OK);
  EXPECT_EQ(value, 8u);
  EXPECT_EQ(required, sizeof(DWORD));
  EXPECT_EQ(metrics(SHUIM_FONTSIZE_PIXEL, &value, sizeof value, nullptr), S_OK);
  EXPECT_EQ(value, 13u);
  // A two-byte buffer cannot hold a DWORD.
  EXPECT_EQ(metrics(SHUIM_FONTSIZE_PIXEL, &value, 2, &required), E_INVALIDARG);
  EXPECT_EQ(metrics(SHUIM_INVALID, &value, sizeof value, nullptr), E_INVALIDARG);
  // Only the platform's own exports, never what it links.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ShellHelpersTest, CommonControlsOrdinalFourShowsAndHidesAMenuBar) {
  HMODULE commctrl = LoadLibrary(u"commctrl.dll");
  ASSERT_NE(commctrl, nullptr);
  // Its own module, not the platform's under another name: the ordinal is
  // commctrl's alone.
  HMODULE platformModule = LoadLibrary(u"voltora-platform.dll");
  EXPECT_NE(commctrl, platformModule);
  EXPECT_EQ(GetProcAddress(platformModule, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(kShowMenuBarOrdinal))),
            nullptr);
  FARPROC found = GetProcAddress(commctrl, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(kShowMenuBarOrdinal)));
  ASSERT_NE(found, nullptr);
  const auto showMenuBar = reinterpret_cast<SHOWMENUBARPROC>(found);
  // No other ordinal, such as 5, resolves.
  EXPECT_EQ(GetProcAddress(commctrl, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(5))), nullptr);

  // The owner is placed like a dialog under the 26-pixel band, ending at the screen's bottom.
  HWND owner = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  info.nToolBarId = 110;
  ASSERT_TRUE(SHCreateMenuBar(&info));
  ASSERT_TRUE(IsWindowVisible(info.hwndMB));
  // By the owner or by the bar itself.
  EXPECT_TRUE(showMenuBar(owner, FALSE));
  EXPECT_FALSE(IsWindowVisible(info.hwndMB));
  EXPECT_TRUE(showMenuBar(info.hwndMB, TRUE));
  EXPECT_TRUE(IsWindowVisible(info.hwndMB));
  // A window without a bar has nothing to hide.
  HWND lonely = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  EXPECT_FALSE(showMenuBar(lonely, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // A null window is refused too.
  EXPECT_FALSE(showMenuBar(nullptr, FALSE));
  EXPECT_TRUE(FreeLibrary(platformModule));
  EXPECT_TRUE(FreeLibrary(commctrl));
}

}  // namespace
}  // namespace platform::testing
