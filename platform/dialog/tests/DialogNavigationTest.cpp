// Keys in a dialog through IsDialogMessage: Tab and Shift+Tab through the
// tab stops, the arrows through a group of radio buttons, Enter for the
// default or focused push button, Escape for IDCANCEL.
#include "DialogTestKit.h"

namespace platform::testing {
namespace {

// Ids for the template built in SetUp. kHidden lacks WS_VISIBLE and kDisabled carries WS_DISABLED,
// so both are tab stops that navigation has to skip.
constexpr WORD kName = 10;
constexpr WORD kRemember = 11;
constexpr WORD kLow = 12;
constexpr WORD kHigh = 13;
constexpr WORD kHidden = 14;
constexpr WORD kDisabled = 15;

class DialogNavigationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Records the id of each BN_CLICKED command into commands_. Answering TRUE to WM_INITDIALOG
    // lets the dialog manager focus the first tab stop, the edit box, which the tests start from.
    SetNextDialogHandler([this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
      if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands_.push_back(LOWORD(wParam));
      return message == WM_INITDIALOG ? std::optional<BOOL>(TRUE) : std::nullopt;
    });
    TemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 20, 140, 110, u"Keys");
    // Order matters here: WS_GROUP on Low opens a group of Low and High, and WS_GROUP on Hidden
    // closes it. High has no WS_TABSTOP, so Tab enters the group only at Low.
    builder.Control(kEditAtom, u"abc", kName, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 4, 4, 80, 12)
        .Control(kButtonAtom, u"Remember", kRemember, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 4, 20, 80, 10)
        .Control(kButtonAtom, u"Low", kLow, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 4, 34, 60, 10)
        .Control(kButtonAtom, u"High", kHigh, BS_AUTORADIOBUTTON | WS_VISIBLE, 4, 46, 60, 10)
        .Control(kButtonAtom, u"Hidden", kHidden, WS_GROUP | WS_TABSTOP, 4, 58, 60, 10)
        .Control(kButtonAtom, u"Off", kDisabled, WS_TABSTOP | WS_DISABLED | WS_VISIBLE, 70, 58, 60, 10)
        .Control(kButtonAtom, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 20, 90, 40, 14)
        .Control(kButtonAtom, u"Cancel", IDCANCEL, WS_TABSTOP | WS_VISIBLE, 70, 90, 40, 14);
    dialog_ = CreateDialogIndirect(nullptr, builder.Get(), nullptr, RecordingDialogProc);
    ASSERT_NE(dialog_, nullptr);
    // Drains what creation queued, so each test starts from a settled dialog.
    PumpDialog(dialog_);
  }

  // Shift is held only around the one key, and the pump runs the queued keys through
  // IsDialogMessage before the caller reads focus or commands.
  void Press(BYTE key, bool shift = false) {
    if (shift) Screen().KeyDown(VK_SHIFT);
    Screen().PressKey(key);
    if (shift) Screen().KeyUp(VK_SHIFT);
    PumpDialog(dialog_);
  }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }

  HWND dialog_ = nullptr;
  std::vector<int> commands_;
};

// From Name, Tab goes to Remember, then Low. It skips High (no tab stop), Hidden (invisible) and
// Off (disabled) to reach OK, then Cancel, and wraps to Name. Shift+Tab runs the same ring
// backwards.
TEST_F(DialogNavigationTest, TabVisitsTheVisibleEnabledTabStopsInOrderAndWraps) {
  ASSERT_EQ(FocusId(), kName);
  std::vector<int> forward;
  for (int i = 0; i < 5; ++i) {
    Press(VK_TAB);
    forward.push_back(FocusId());
  }
  EXPECT_EQ(forward, (std::vector<int>{kRemember, kLow, IDOK, IDCANCEL, kName}));
  std::vector<int> backward;
  for (int i = 0; i < 3; ++i) {
    Press(VK_TAB, true);
    backward.push_back(FocusId());
  }
  EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK, kLow}));
  // Tab never typed into the edit box.
  WCHAR text[8] = {};
  GetDlgItemText(dialog_, kName, text, 8);
  EXPECT_EQ(std::u16string(text), u"abc");
}

TEST_F(DialogNavigationTest, TabIntoAnEditBoxSelectsItsText) {
  // Shift+Tab then Tab returns to Name by tab navigation, since the initial focus did not arrive
  // by Tab.
  Press(VK_TAB, true);
  Press(VK_TAB);
  ASSERT_EQ(FocusId(), kName);
  // Both start at 9, so an EM_GETSEL that writes nothing cannot pass; 0 to 3 covers all of "abc".
  DWORD start = 9;
  DWORD end = 9;
  SendDlgItemMessage(dialog_, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

TEST_F(DialogNavigationTest, ArrowsMoveWithinTheGroupAndCheckTheRadioButton) {
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(FocusId(), kLow);
  // An auto radio button is checked when the arrow moves onto it, and the rest of its group is
  // unchecked.
  Press(VK_DOWN);
  EXPECT_EQ(FocusId(), kHigh);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kHigh), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kLow), static_cast<UINT>(BST_UNCHECKED));
  Press(VK_DOWN);  // wraps inside the group, never to the next group
  EXPECT_EQ(FocusId(), kLow);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kLow), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kHigh), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(DialogNavigationTest, EnterPressesTheDefaultOrTheFocusedPushButton) {
  struct Case {
    const char* what;
    int tabs;    // Tab presses before Enter
    int setDef;  // DM_SETDEFID first, 0 for none
    int expected;
  };
  const Case cases[] = {
      {"in the edit box: the default button", 0, 0, IDOK},
      {"on the check box: the default button", 1, 0, IDOK},
      {"on Cancel: Cancel itself", 4, 0, IDCANCEL},
      {"after DM_SETDEFID: the new default", 0, IDCANCEL, IDCANCEL},
  };
  for (const Case& c : cases) {
    // Each case restarts with OK as default and focus on Name; lParam TRUE makes WM_NEXTDLGCTL
    // take wParam as the control's handle. Four Tabs from Name end on Cancel: Remember, Low, OK,
    // Cancel.
    SendMessage(dialog_, DM_SETDEFID, IDOK, 0);
    SendMessage(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, kName)), TRUE);
    for (int i = 0; i < c.tabs; ++i) Press(VK_TAB);
    if (c.setDef != 0) SendMessage(dialog_, DM_SETDEFID, static_cast<WPARAM>(c.setDef), 0);
    // Cleared after the Tabs and DM_SETDEFID, so only the Enter press is counted.
    commands_.clear();
    Press(VK_RETURN);
    EXPECT_EQ(commands_, (std::vector<int>{c.expected})) << c.what;
  }
  // DM_SETDEFID moved the default look: the old default is a plain button.
  SendMessage(dialog_, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLong(GetDlgItem(dialog_, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLong(GetDlgItem(dialog_, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(DialogNavigationTest, EscapeSendsCancelAndSpaceClicksTheFocusedButton) {
  Press(VK_ESCAPE);
  // The handler keeps only BN_CLICKED commands, so the IDCANCEL command arrives with that code.
  // Nothing ends the modeless dialog, so the following Tab still works.
  EXPECT_EQ(commands_, (std::vector<int>{IDCANCEL}));
  Press(VK_TAB);
  ASSERT_EQ(FocusId(), kRemember);
  commands_.clear();
  Press(VK_SPACE);
  EXPECT_EQ(commands_, (std::vector<int>{kRemember}));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kRemember), static_cast<UINT>(BST_CHECKED));
}

TEST_F(DialogNavigationTest, IsDialogMessageLeavesOtherWindowsMessagesAlone) {
  HWND other = CreateRecorded(0, 0, 0, 0, 10, 10);
  MSG msg{other, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // The message is for a window outside the dialog, so it is left for normal dispatch.
  EXPECT_FALSE(IsDialogMessage(dialog_, &msg));
  EXPECT_FALSE(IsDialogMessage(dialog_, nullptr));
}

TEST_F(DialogNavigationTest, CheckRadioButtonChecksOneOfARange) {
  ASSERT_TRUE(CheckRadioButton(dialog_, kLow, kHigh, kHigh));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kHigh), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kLow), static_cast<UINT>(BST_UNCHECKED));
  // The range is given first id to last id; with the first above the last the call fails.
  EXPECT_FALSE(CheckRadioButton(dialog_, kHigh, kLow, kLow));
}

}  // namespace
}  // namespace platform::testing
