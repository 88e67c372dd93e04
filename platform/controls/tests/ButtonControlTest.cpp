// Buttons under the pen and keys: clicks, the pressed look, check boxes,
// radio groups, the default button's border and grey disabled text.
#include "ControlTestKit.h"

namespace platform::testing {
namespace {

using ButtonControlTest = ControlTest;

// The centre of the window's screen rectangle, where the pen and tap calls aim.
POINT Centre(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Each class is looked up with no instance and in mixed case, and each must also create a window.
TEST_F(ButtonControlTest, ClassNamesAreKnownWithoutRegistrationAndWithoutCase) {
  for (LPCWSTR name : {u"BUTTON", u"button", u"Edit", u"static"}) {
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(nullptr, name, &info));
    EXPECT_NE(Make(name, u"x", 0, 0, 0, 20, 20, 1), nullptr);
  }
}

// While the pen is down, the button reports BST_PUSHED and shows more than 100 highlight pixels.
// Lifting the pen inside sends exactly one BN_CLICKED, clears the highlight and leaves focus on
// the button.
TEST_F(ButtonControlTest, ATapClicksOnceAndThePenLookPressesItWhileDown) {
  HWND button = Make(u"BUTTON", u"Go", BS_PUSHBUTTON, 20, 20, 80, 24, 7);
  const POINT centre = Centre(button);
  Screen().PenDown(centre);
  Pump();
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_GT(PixelsOf(button, GetSysColor(COLOR_HIGHLIGHT)), 100);
  Screen().PenUp(centre);
  Pump();
  EXPECT_EQ(Count(7, BN_CLICKED), 1);
  EXPECT_EQ(PixelsOf(button, GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(GetFocus(), button);
}

// Moving the pen off the button clears the pushed state and moving back restores it. Releasing
// outside sends no click and gives up capture.
TEST_F(ButtonControlTest, LiftingThePenOutsideDoesNotClick) {
  HWND button = Make(u"BUTTON", u"Go", BS_PUSHBUTTON, 20, 20, 80, 24, 7);
  const POINT centre = Centre(button);
  Screen().PenDown(centre);
  Pump();  // the button takes capture here
  Screen().PenMove(POINT{centre.x, centre.y + 60});
  Pump();
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Screen().PenMove(centre);  // back in: pressed again
  Pump();
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  Screen().PenMove(POINT{centre.x, centre.y + 60});
  Screen().PenUp(POINT{centre.x, centre.y + 60});
  Pump();
  EXPECT_EQ(Count(7, BN_CLICKED), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// Pressing Space only shows the pushed state; the click comes when the key is let go.
TEST_F(ButtonControlTest, SpaceClicksWhenItIsLetGo) {
  HWND button = Make(u"BUTTON", u"Go", BS_PUSHBUTTON, 20, 20, 80, 24, 7);
  SetFocus(button);
  Screen().KeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(Count(7, BN_CLICKED), 0);
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  Screen().KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(Count(7, BN_CLICKED), 1);
}

// Each case lists the check state expected after each tap. Manual check boxes stay unchecked, and
// the three-state style goes checked, then indeterminate. Every style still sends one BN_CLICKED
// per tap.
TEST_F(ButtonControlTest, CheckBoxesToggleOnlyWhenAutomatic) {
  struct Case {
    DWORD style;
    std::vector<LRESULT> afterTaps;
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE}},
  };
  for (const Case& c : cases) {
    HWND box = Make(u"BUTTON", u"Sound", c.style, 10, 10, 100, 16, 3);
    // Every case reuses id 3, so the recorded notifications are cleared for each style.
    notifications_.clear();
    std::vector<LRESULT> seen;
    for (std::size_t i = 0; i < c.afterTaps.size(); ++i) {
      Screen().Tap(Centre(box));
      Pump();
      seen.push_back(SendMessage(box, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(seen, c.afterTaps) << "style " << c.style;
    EXPECT_EQ(Count(3, BN_CLICKED), static_cast<int>(c.afterTaps.size()));
    DestroyWindow(box);
  }
}

TEST_F(ButtonControlTest, AnAutomaticRadioButtonClearsTheOthersOfItsGroupOnly) {
  HWND a = Make(u"BUTTON", u"A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 16, 1);
  HWND b = Make(u"BUTTON", u"B", BS_AUTORADIOBUTTON, 10, 30, 80, 16, 2);
  // WS_GROUP on C starts a new group, so tapping B clears A but leaves C checked.
  HWND c = Make(u"BUTTON", u"C", BS_AUTORADIOBUTTON | WS_GROUP, 10, 50, 80, 16, 3);
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
  Screen().Tap(Centre(b));
  Pump();
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A plain radio button only tells its parent.
  HWND manual = Make(u"BUTTON", u"M", BS_RADIOBUTTON | WS_GROUP, 10, 70, 80, 16, 4);
  // The manual radio button stays unchecked but still sends one BN_CLICKED.
  Screen().Tap(Centre(manual));
  Pump();
  EXPECT_EQ(SendMessage(manual, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Count(4, BN_CLICKED), 1);
}

// The wide caption gives enough pixels to count. A disabled button shows grey text and no black;
// once enabled, the grey is gone and the text is black.
TEST_F(ButtonControlTest, DisabledButtonsTakeNoTapAndDrawGreyText) {
  HWND button = Make(u"BUTTON", u"WWWW", BS_PUSHBUTTON | WS_DISABLED, 20, 20, 80, 24, 7);
  UpdateWindow(parent_);
  EXPECT_GT(PixelsOf(button, GetSysColor(COLOR_GRAYTEXT)), 10);
  EXPECT_EQ(PixelsOf(button, RGB(0, 0, 0)), 0);
  Screen().Tap(Centre(button));
  Pump();
  EXPECT_EQ(Count(7, BN_CLICKED), 0);
  EnableWindow(button, TRUE);
  Pump();
  EXPECT_EQ(PixelsOf(button, GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_GT(PixelsOf(button, RGB(0, 0, 0)), 10);
}

TEST_F(ButtonControlTest, SetCheckRedrawsTheMark) {
  // With an empty caption, any new black pixels come from the check mark alone.
  HWND box = Make(u"BUTTON", u"", BS_AUTOCHECKBOX, 10, 10, 20, 20, 3);
  const int before = PixelsOf(box, RGB(0, 0, 0));
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  EXPECT_GT(PixelsOf(box, RGB(0, 0, 0)), before + 5);
}

// A fixture whose screen has 192 as its third value, used to check that border widths scale.
class HighDpiButtonTest : public ControlTest {
 protected:
  ScreenInfo ScreenSize() const override { return ScreenInfo{480, 640, 192}; }
};

// The default button's border is twice as thick as a plain one's.
TEST_F(ButtonControlTest, TheDefaultButtonHasTheThickerBorder) {
  HWND plain = Make(u"BUTTON", u"", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
  HWND preferred = Make(u"BUTTON", u"", BS_DEFPUSHBUTTON, 100, 10, 60, 24, 2);
  RECT a{};
  RECT b{};
  GetWindowRect(plain, &a);
  GetWindowRect(preferred, &b);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  EXPECT_EQ(Screen().Pixel(POINT{a.left, a.top + 10}), frame);
  EXPECT_NE(Screen().Pixel(POINT{a.left + 1, a.top + 10}), frame);
  EXPECT_EQ(Screen().Pixel(POINT{b.left + 1, b.top + 10}), frame);
  EXPECT_NE(Screen().Pixel(POINT{b.left + 2, b.top + 10}), frame);
}

// On this screen the default button's frame covers columns 0 to 3 and stops at column 4.
TEST_F(HighDpiButtonTest, TheDefaultButtonsBorderScalesWithTheScreen) {
  HWND preferred = Make(u"BUTTON", u"", BS_DEFPUSHBUTTON, 100, 10, 120, 48, 2);
  RECT b{};
  GetWindowRect(preferred, &b);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  EXPECT_EQ(Screen().Pixel(POINT{b.left + 3, b.top + 20}), frame);
  EXPECT_NE(Screen().Pixel(POINT{b.left + 4, b.top + 20}), frame);
}

}  // namespace
}  // namespace platform::testing
