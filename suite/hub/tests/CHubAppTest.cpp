// The hub as a program on the standalone screen: its start-up and single
// instance rule, the pane's taps and keys, its accelerators and About box,
// rotation, and the Help and Settings tabs.
#include "CHubApp.h"

#include <gtest/gtest.h>
#include <platform/Dialogs.h>
#include <platform/Modules.h>
#include <platform/ShellHelpers.h>
#include <platform/VirtualKeys.h>
#include <platform/Window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HubTestApp.h"
#include "PluginRecorder.h"
#include "foundation/CNibLocale.h"
#include "foundation/CNibString.h"

namespace {

using Calls = std::vector<std::string>;
using hub_test::InstallPlugin;
using hub_test::TakeLaunches;
using hub_test::TakePluginCalls;

class HubApp : public hub_test::HubAppTest {
 protected:
  void InstallAll() {
    for (const char* name : {"Tapstrip.dll", "Gaugelet.dll", "VimoLight.dll", "VimoTime.dll"}) {
      InstallPlugin("RecordingPlugin.dll", name);
    }
  }
};

TEST_F(HubApp, StartsOnVimoTimeWhenNoTabIsRequested) {
  InstallAll();
  app_ = StartApp(u"");
  ASSERT_NE(app_->Window(), nullptr);
  Loop(*app_);
  EXPECT_EQ(app_->Pane().activeTab, kTabTime);
  EXPECT_EQ(TakePluginCalls(), (Calls{"VimoTime.dll attach 0", "VimoTime.dll VmoInit 0", "VimoTime.dll VmoCreate 5"}));
  EXPECT_TRUE(IsWindowVisible(app_->Pane().Plugins().Window(kFeatureTime)));
  EXPECT_TRUE(IsWindowVisible(app_->Pane().hwndPane));
  // The pane is the program's borderless child dialog, without the focus.
  WCHAR paneClass[16] = {};
  GetClassName(app_->Pane().hwndPane, paneClass, 16);
  EXPECT_EQ(std::u16string(paneClass), u"Dialog");
  EXPECT_EQ(GetParent(app_->Pane().hwndPane), app_->Window());
  EXPECT_NE(GetFocus(), app_->Pane().hwndPane);
}

struct SwitchCase {
  const char* name;
  const char16_t* line;
  int tab;
};

class HubAppSwitch : public HubApp, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(HubAppSwitch, OpensTheRequestedTab) {
  InstallAll();
  app_ = StartApp(GetParam().line);
  Loop(*app_);
  EXPECT_EQ(app_->Pane().activeTab, GetParam().tab);
}

INSTANTIATE_TEST_SUITE_P(Switches, HubAppSwitch,
                         ::testing::Values(SwitchCase{"Alert", u"-val", kTabAlert},
                                           SwitchCase{"Light", u"-vl", kTabLight},
                                           SwitchCase{"StoreInCapitals", u"-VS", kTabTime},
                                           SwitchCase{"Nothing", u"", kTabTime}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(HubApp, SecondStartHandsItsTabToTheRunningHubAndEnds) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  const HWND other = platform::testing::CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  Loop(*app_);
  ASSERT_EQ(GetForegroundWindow(), other);

  auto second = StartApp(u"-val");
  EXPECT_EQ(second->Window(), nullptr);
  Loop(*app_);
  EXPECT_EQ(GetForegroundWindow(), app_->Window());
  EXPECT_EQ(app_->Pane().activeTab, kTabAlert);
  second.reset();
  // The second start made no window of its own and loaded nothing.
  EXPECT_EQ(FindWindow(u"VIMO", u"Voltora"), app_->Window());
}

TEST_F(HubApp, SecondStartWithoutASwitchOnlyBringsTheHubToTheFront) {
  InstallAll();
  app_ = StartApp(u"-vc");
  Loop(*app_);
  platform::testing::CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  Loop(*app_);
  TakePluginCalls();

  for (const char16_t* line : {u"", u"-VS"}) {
    auto second = StartApp(line);
    EXPECT_EQ(second->Window(), nullptr);
    Loop(*app_);
    EXPECT_EQ(GetForegroundWindow(), app_->Window());
    EXPECT_EQ(app_->Pane().activeTab, kTabClean);
  }
  EXPECT_TRUE(TakePluginCalls().empty());
}

TEST_F(HubApp, HubSelectIgnoresNoRequestAndOutOfRangeTabs) {
  InstallAll();
  app_ = StartApp(u"-vs");
  Loop(*app_);
  for (WPARAM tab : {WPARAM{8}, WPARAM{9}, WPARAM{255}}) {
    PostMessage(app_->Window(), WM_HUB_SELECT, tab, 0);
    Loop(*app_);
    EXPECT_EQ(app_->Pane().activeTab, kTabStore);
  }
  PostMessage(app_->Window(), WM_HUB_SELECT, kTabAdjust, 0);
  Loop(*app_);
  EXPECT_EQ(app_->Pane().activeTab, kTabAdjust);
}

TEST_F(HubApp, PortraitTapsScrollByColumnsAndOpenTheTabHit) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  CHubPane& pane = app_->Pane();
  TapPane(*app_, 230, 20);
  EXPECT_EQ(pane.firstVisible, 2);
  // The first column now holds Vimo Clean and Vimo Alert.
  TapPane(*app_, 40, 60);
  EXPECT_EQ(pane.activeTab, kTabAlert);
  TapPane(*app_, 5, 20);
  EXPECT_EQ(pane.firstVisible, 0);
  TapPane(*app_, 40, 20);
  EXPECT_EQ(pane.activeTab, kTabStore);
}

TEST_F(HubApp, OneKeyPressMovesTheSelectionOnce) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  CHubPane& pane = app_->Pane();
  ASSERT_EQ(pane.selected, 1);
  Screen().PressKey(VK_RIGHT);
  Loop(*app_);
  EXPECT_EQ(pane.selected, 2);
  // The pane itself, when it has the focus, counts a press once too.
  SetFocus(pane.hwndPane);
  Loop(*app_);
  Screen().PressKey(VK_RIGHT);
  Loop(*app_);
  EXPECT_EQ(pane.selected, 3);
}

TEST_F(HubApp, RightFromTheLastVisibleTabScrollsAColumnAndEnterOpensIt) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  CHubPane& pane = app_->Pane();
  pane.selected = 5;
  Screen().PressKey(VK_RIGHT);
  Loop(*app_);
  EXPECT_EQ(pane.selected, 6);
  EXPECT_EQ(pane.firstVisible, 2);
  Screen().PressKey(VK_RETURN);
  Loop(*app_);
  EXPECT_EQ(TakeLaunches(), (std::vector<std::string>{"peghelp file:gghelp.htp#Main_Contents"}));
}

TEST_F(HubApp, HelpAndSettingsStartTheirProgramsAndLeaveTheHighlight) {
  InstallAll();
  app_ = StartApp(u"-vl");
  Loop(*app_);
  CHubPane& pane = app_->Pane();
  TapPane(*app_, 230, 20);
  ASSERT_EQ(pane.firstVisible, 2);
  TapPane(*app_, 180, 20);
  TapPane(*app_, 180, 60);
  EXPECT_EQ(TakeLaunches(), (std::vector<std::string>{"peghelp file:gghelp.htp#Main_Contents",
                                                      "\\Windows\\ctlpnl.exe cplmain.cpl,13,1"}));
  EXPECT_EQ(pane.activeTab, kTabLight);
  EXPECT_TRUE(IsWindowVisible(pane.Plugins().Window(kFeatureLight)));
}

TEST_F(HubApp, CtrlQClosesTheHubWhereverTheFocusIs) {
  InstallAll();
  app_ = StartApp(u"-vl");
  Loop(*app_);
  SetFocus(app_->Pane().Plugins().Window(kFeatureLight));
  Loop(*app_);
  TakePluginCalls();
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyDown('Q');
  EXPECT_TRUE(Loop(*app_));
  EXPECT_FALSE(IsWindow(app_->Window()));
  Screen().KeyUp('Q');
  Screen().KeyUp(VK_CONTROL);
  // The feature library is torn down when the app goes, not before.
  EXPECT_TRUE(TakePluginCalls().empty());
  app_.reset();
  EXPECT_EQ(TakePluginCalls(), (Calls{"VimoLight.dll VmoDestroy 0", "VimoLight.dll detach 0"}));
}

// What the test saw of the About box while its modal loop ran.
struct AboutSeen {
  HWND dialog = nullptr;
  std::u16string title;
  bool visible = false;
  RECT frame{};
  bool hubEnabled = true;
  bool doneButton = false;
  bool sipDown = false;
};

// The About box runs its own loop on this thread, so the test looks at it
// from inside that loop, through a message to a helper window of its own.
// Posted messages come before input, so until the box exists the helper
// runs the hub's loop itself one message at a time, posting itself again
// first: the message that opens the box then finds the helper's message
// waiting in the box's loop. Once the box is there, close does what a user
// would to end it.
void WatchAboutBox(HWND helper, AboutSeen* seen, CHubApp* app, std::function<void()> close,
                   const char16_t* caption = u"About Vimo") {
  platform::testing::SetHandler(helper, [=](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_APP) return std::nullopt;
    const HWND dialog = FindWindow(nullptr, caption);
    if (dialog == nullptr) {
      MSG next{};
      if (PeekMessage(&next, nullptr, 0, 0, PM_REMOVE) && next.message != WM_QUIT) {
        PostMessage(window, WM_APP, 0, 0);
        app->Dispatch(&next);
      }
      return 0;
    }
    seen->dialog = dialog;
    WCHAR title[32] = {};
    GetWindowText(dialog, title, 32);
    seen->title = title;
    seen->visible = IsWindowVisible(dialog) != FALSE;
    GetWindowRect(dialog, &seen->frame);
    seen->hubEnabled = IsWindowEnabled(app->Window()) != FALSE;
    seen->doneButton = platform::ShellWindowStateOf(dialog).doneButton;
    seen->sipDown = platform::ShellWindowStateOf(dialog).sip == SIP_DOWN;
    close();
    return 0;
  });
  PostMessage(helper, WM_APP, 0, 0);
}

struct AboutCase {
  const char* name;
  bool byAccelerator;  // else WM_COMMAND 40003
  bool tapDone;        // else Enter
};

class HubAbout : public HubApp, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(HubAbout, OpensFullScreenOverTheDisabledHubAndClosesWithDoneOrEnter) {
  InstallAll();
  app_ = StartApp(u"-vl");
  Loop(*app_);
  const HWND hub = app_->Window();
  const HWND helper = platform::testing::CreateRecorded(0, 0, 0, 0, 1, 1);
  AboutSeen seen;
  WatchAboutBox(helper, &seen, app_.get(), [this] {
    if (GetParam().byAccelerator) {
      // Ctrl+A is held until the box is up.
      Screen().KeyUp('A');
      Screen().KeyUp(VK_CONTROL);
    }
    if (GetParam().tapDone) {
      // The OK spot at the right end of the title band.
      Screen().Tap(POINT{235, 13});
    } else {
      Screen().PressKey(VK_RETURN);
    }
  });
  if (GetParam().byAccelerator) {
    Screen().KeyDown(VK_CONTROL);
    Screen().KeyDown('A');
  } else {
    PostMessage(hub, WM_COMMAND, 40003, 0);
  }
  EXPECT_FALSE(Loop(*app_));

  ASSERT_NE(seen.dialog, nullptr);
  EXPECT_EQ(seen.title, u"About Vimo");
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.frame.left, 0);
  EXPECT_EQ(seen.frame.top, 26);
  EXPECT_EQ(seen.frame.right, 240);
  EXPECT_EQ(seen.frame.bottom, 320);
  EXPECT_FALSE(seen.hubEnabled);
  EXPECT_TRUE(seen.doneButton);
  EXPECT_TRUE(seen.sipDown);
  // Closed: gone, and the hub goes on.
  EXPECT_FALSE(IsWindow(seen.dialog));
  EXPECT_TRUE(IsWindowEnabled(hub));
  EXPECT_TRUE(IsWindow(hub));
}

INSTANTIATE_TEST_SUITE_P(Ways, HubAbout,
                         ::testing::Values(AboutCase{"CtrlAThenDone", true, true},
                                           AboutCase{"CtrlAThenEnter", true, false},
                                           AboutCase{"CommandThenEnter", false, false},
                                           AboutCase{"CommandThenDone", false, true}),
                         [](const ::testing::TestParamInfo<AboutCase>& info) { return std::string(info.param.name); });

// The hub reads the suite language when it starts and shows its About box
// and builds its menu bar in it. A language without a translation in the
// hub, or a stored value that is no language at all, finds neither (there
// is no fallback to English), and the hub goes on without them.
struct LanguageCase {
  const char* name;
  DWORD stored;
  const char16_t* aboutTitle;  // null: no About box in this language
};

class HubLanguage : public HubApp, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(HubLanguage, TheStoredLanguageChoosesTheAboutBoxAndTheMenuBar) {
  InstallAll();
  CNibLocale().Save(GetParam().stored);
  app_ = StartApp(u"-vl");
  Loop(*app_);
  EXPECT_EQ(app_->locale.language, GetParam().stored);
  const HWND hub = app_->Window();
  EXPECT_EQ(app_->hwndMenuBar != nullptr, GetParam().aboutTitle != nullptr);

  const HWND helper = platform::testing::CreateRecorded(0, 0, 0, 0, 1, 1);
  AboutSeen seen;
  if (GetParam().aboutTitle != nullptr) {
    WatchAboutBox(
        helper, &seen, app_.get(), [this] { Screen().PressKey(VK_RETURN); }, GetParam().aboutTitle);
  }
  PostMessage(hub, WM_COMMAND, 40003, 0);
  EXPECT_FALSE(Loop(*app_));
  if (GetParam().aboutTitle != nullptr) {
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(seen.title, GetParam().aboutTitle);
    EXPECT_FALSE(IsWindow(seen.dialog));
  }
  EXPECT_TRUE(IsWindow(hub));
  EXPECT_TRUE(IsWindowEnabled(hub));
}

INSTANTIATE_TEST_SUITE_P(Languages, HubLanguage,
                         ::testing::Values(LanguageCase{"English", kLanguageEnglish, u"About Vimo"},
                                           LanguageCase{"German", kLanguageGerman, u"Info \u00fcber Vimo"},
                                           LanguageCase{"FrenchNotTranslated", kLanguageFrench, nullptr},
                                           LanguageCase{"UnknownLanguage99", 99, nullptr}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                           return std::string(info.param.name);
                         });

// The hub's string loads through the library read the program's resources
// (the creation step names the program's instance).
TEST_F(HubApp, TheLibrarysResourceModuleIsTheProgram) {
  InstallAll();
  CNibString::DeleteInstance();
  app_ = StartApp(u"");
  Loop(*app_);
  EXPECT_EQ(CNibString::Instance()->ResourceInstance(), GetModuleHandle(nullptr));
  WCHAR title[16] = {};
  EXPECT_EQ(CNibString::Instance()->LoadString(title, 1, 16), 7);
  EXPECT_EQ(std::u16string(title), u"Voltora");
}

TEST_F(HubApp, RotatingLaysThePaneOutAgainOnVimoTime) {
  InstallAll();
  app_ = StartApp(u"-vl");
  Loop(*app_);
  Screen().Rotate();
  Loop(*app_);
  CHubPane& pane = app_->Pane();
  EXPECT_EQ(pane.orientation, PaneOrientation::kLandscape);
  EXPECT_EQ(pane.activeTab, kTabTime);
  RECT paneRect{};
  GetWindowRect(pane.hwndPane, &paneRect);
  POINT origin{paneRect.left, paneRect.top};
  ScreenToClient(app_->Window(), &origin);
  EXPECT_EQ(origin.x, 240);
  EXPECT_EQ(origin.y, 0);
  // The column of tabs shows at the right of the landscape screen.
  RECT hub{};
  GetWindowRect(app_->Window(), &hub);
  EXPECT_EQ(hub.right, 320);
  EXPECT_TRUE(IsWindowVisible(pane.hwndPane));
}

TEST_F(HubApp, PaneTakesBackTheRoomOfAMenuBarTheShellLeftFor) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  // The shell shortens the window by a menu bar's height and moves it
  // down: the window moves back below the title bar and grows 26 pixels
  // taller as soon as it is resized, and stays so after a repaint.
  MoveWindow(app_->Window(), 0, 52, 240, 268, TRUE);
  RECT client{};
  GetClientRect(app_->Window(), &client);
  EXPECT_EQ(client.bottom, 294);
  InvalidateRect(app_->Pane().hwndPane, nullptr, FALSE);
  Loop(*app_);
  RECT frame{};
  GetWindowRect(app_->Window(), &frame);
  EXPECT_EQ(frame.top, 26);
  EXPECT_EQ(frame.bottom - frame.top, 294);
}

TEST_F(HubApp, AsksTheShellForTheTaskBarWithoutTheInputPanelButtonAndKeepsItsMenuBarHidden) {
  InstallAll();
  app_ = StartApp(u"");
  Loop(*app_);
  const platform::ShellWindowState state = platform::ShellWindowStateOf(app_->Window());
  EXPECT_FALSE(state.taskBarHidden);
  EXPECT_TRUE(state.sipButtonHidden);
  EXPECT_FALSE(state.startIconHidden);
  ASSERT_NE(app_->hwndMenuBar, nullptr);
  EXPECT_FALSE(IsWindowVisible(app_->hwndMenuBar));
  // Focus changes keep it hidden and the window full screen below the
  // title bar.
  SetFocus(app_->Pane().hwndPane);
  Loop(*app_);
  EXPECT_FALSE(IsWindowVisible(app_->hwndMenuBar));
  RECT frame{};
  GetWindowRect(app_->Window(), &frame);
  EXPECT_EQ(frame.top, 26);
  EXPECT_EQ(frame.right, 240);
}

TEST_F(HubApp, MissingPluginLeavesTheFeatureAreaWhite) {
  app_ = StartApp(u"-vl");
  Loop(*app_);
  EXPECT_EQ(app_->Pane().activeTab, kTabLight);
  EXPECT_EQ(app_->Pane().Plugins().Window(kFeatureLight), nullptr);
  EXPECT_EQ(Screen().Pixel(POINT{120, 26 + 100}), RGB(255, 255, 255));
}

}  // namespace
