/*
 * Tests the drop-down-list combo box: its item store, index checks, field and list sizes, pen and
 * key use, painting and destruction. The fixture creates a parent that records the notification
 * codes it receives in log_, and a combo box with id 77 created 120 pixels tall. Tests drive the
 * pen and keys through Screen() and then pump messages. They read the control's internal state
 * through FindComboState to get the list window, the top visible row and the row count.
 */
#include <string>

#include "ControlsTestSupport.h"
#include "controls/ComboBox.h"
#include "controls/ScrollBarDrawing.h"
#include "platform/WideText.h"

namespace platform::testing {
namespace {

class ComboBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The parent writes each notification code it receives into log_.commands, which the tests
    // compare in order.
    parent_ = CreateParent(log_);
    // 120 pixels tall with the list: the list shows as many rows as fit.
    combo_ = CreateWindowEx(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 120, parent_,
                            reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_NE(combo_, nullptr);
    // Pumping lets the creation messages finish before each test starts.
    Pump();
  }
  void Fill(int count) {
    for (int n = 0; n < count; ++n) {
      const std::u16string text = u"Item " + Utf8ToUtf16(std::to_string(n));
      SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  // The list window exists only while the box is dropped; PenOpensScrollsAndPicks shows it gone
  // after a pick.
  HWND List() const { return FindComboState(combo_)->list; }
  int ItemHeight() const { return static_cast<int>(SendMessage(combo_, CB_GETITEMHEIGHT, 0, 0)); }
  // After creation the window rectangle is just the field, not the 120 pixels given to
  // CreateWindowEx.
  int FieldHeight() const {
    RECT rect{};
    GetWindowRect(combo_, &rect);
    return rect.bottom - rect.top;
  }

  ParentLog log_;
  HWND parent_ = nullptr;
  HWND combo_ = nullptr;
};

// After the inserts the items are Item 0, Inserted, Item 1, Item 2 and Last, so a wParam of -1
// appends at 4 and 9 is past the end. The exact search ignores case, finding "item 2" at 3, but
// rejects a mere prefix. CB_SELECTSTRING matches a prefix, so "las" picks Last at 4.
// CB_DELETESTRING answers the count left: 5 becomes 4, then 3.
TEST_F(ComboBoxTest, KeepsItemsTextsAndData) {
  Fill(3);
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"Inserted")), 1);
  EXPECT_EQ(SendMessage(combo_, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Last")), 4);
  EXPECT_EQ(SendMessage(combo_, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"Far")), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXTLEN, 1, 0), 8);
  WCHAR text[32] = {};
  EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 8);
  EXPECT_EQ(std::u16string(text), u"Inserted");
  EXPECT_EQ(SendMessage(combo_, CB_SETITEMDATA, 2, 4242), CB_OKAY);
  EXPECT_EQ(SendMessage(combo_, CB_GETITEMDATA, 2, 0), 4242);
  EXPECT_EQ(SendMessage(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"item 2")), 3);
  EXPECT_EQ(SendMessage(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Item")),
            CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"las")), 4);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(SendMessage(combo_, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"zzz")), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 4);
  // Deleting before the selection moves it along; deleting it clears it.
  EXPECT_EQ(SendMessage(combo_, CB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 0);
  // Programmatic changes tell the parent nothing.
  EXPECT_TRUE(log_.commands.empty());
}

TEST_F(ComboBoxTest, RefusesIndexesOutOfRange) {
  Fill(3);
  ASSERT_EQ(SendMessage(combo_, CB_SETCURSEL, 1, 0), 1);
  struct Case {
    UINT message;
    WPARAM index;
  };
  WCHAR text[16] = {};
  for (const Case& bad :
       {Case{CB_SETCURSEL, 3}, Case{CB_SETCURSEL, 1000}, Case{CB_GETLBTEXTLEN, 3}, Case{CB_GETITEMDATA, 7},
        Case{CB_SETITEMDATA, 3}, Case{CB_DELETESTRING, 3}, Case{CB_GETLBTEXT, static_cast<WPARAM>(-2)}}) {
    EXPECT_EQ(SendMessage(combo_, bad.message, bad.index, reinterpret_cast<LPARAM>(text)), CB_ERR)
        << MessageName(bad.message) << " " << bad.index;
  }
  // A bad index keeps the selection; -1 clears it (and still answers CB_ERR).
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  // A null string for CB_ADDSTRING is refused.
  EXPECT_EQ(SendMessage(combo_, CB_ADDSTRING, 0, 0), CB_ERR);
}

// The field is shorter than 40 pixels but taller than one row, and the dropped rectangle keeps the
// full 120 pixels.
TEST_F(ComboBoxTest, ShrinksToItsFieldAndKeepsTheListHeight) {
  EXPECT_LT(FieldHeight(), 40);
  EXPECT_GT(FieldHeight(), ItemHeight());
  RECT dropped{};
  SendMessage(combo_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 120);
}

TEST_F(ComboBoxTest, PenOpensScrollsAndPicks) {
  Fill(20);
  SendMessage(combo_, CB_SETCURSEL, 0, 0);
  TapClient(Screen(), combo_, 20, 5);
  ASSERT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  HWND list = List();
  ASSERT_TRUE(IsWindowVisible(list));
  RECT listRect{};
  GetWindowRect(list, &listRect);
  RECT field{};
  GetWindowRect(combo_, &field);
  EXPECT_EQ(listRect.top, field.bottom);
  const int rows = ComboListRows(*FindComboState(combo_));
  // The list fills what is left of the 120 pixels, less 2, in whole rows. For example, a 20-pixel
  // field and 14-pixel rows give 98 / 14 = 7 rows.
  EXPECT_EQ(rows, (120 - FieldHeight() - 2) / ItemHeight());
  ASSERT_LT(rows, 20);

  // The scroll bar's down arrow scrolls one row; dragging the thumb to the
  // bottom shows the last item.
  RECT client{};
  GetClientRect(list, &client);
  // barX is the middle of the scroll bar column at the right of the list, and a tap 2 pixels above
  // the bottom lands on the down arrow.
  const int barX = client.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  TapClient(Screen(), list, barX, client.bottom - 2);
  EXPECT_EQ(FindComboState(combo_)->top, 1);
  // The scroll bar is rebuilt with the list's geometry (20 items, rows visible, top 1) to find the
  // thumb. Dragging it well below the list reaches the last page, where top is 20 - rows.
  const RECT thumb =
      FlatScrollBar(RECT{client.right - GetSystemMetrics(SM_CXVSCROLL), 0, client.right, client.bottom}, 20, rows, 1)
          .Thumb();
  DragClient(Screen(), list, POINT{barX, thumb.top + 1}, POINT{barX, client.bottom + 50});
  EXPECT_EQ(FindComboState(combo_)->top, 20 - rows);
  ASSERT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);

  // Tapping the last visible row picks item 19.
  log_.commands.clear();
  // With top at 20 - rows, the middle of the last visible row is item 19. Picking it closes the
  // list and destroys the window.
  TapClient(Screen(), list, 10, (rows - 1) * ItemHeight() + ItemHeight() / 2);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 19);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

TEST_F(ComboBoxTest, DraggingPastTheListEdgeScrolls) {
  Fill(20);
  SendMessage(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = List();
  RECT client{};
  GetClientRect(list, &client);
  // The press starts on the first row. Each of the three moves below the list's edge scrolls one
  // row, so top reaches 3, and the release on the last visible row picks 3 + rows - 1.
  Screen().PenDown(ToScreen(list, 10, 2));
  Pump();
  for (int move = 0; move < 3; ++move) {
    Screen().PenMove(ToScreen(list, 10, client.bottom + 5 + move));
    Pump();
  }
  EXPECT_EQ(FindComboState(combo_)->top, 3);
  Screen().PenUp(ToScreen(list, 10, client.bottom - 2));
  Pump();
  const int rows = ComboListRows(*FindComboState(combo_));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 3 + rows - 1);
}

TEST_F(ComboBoxTest, TapOutsideCancels) {
  Fill(5);
  SendMessage(combo_, CB_SETCURSEL, 2, 0);
  TapClient(Screen(), combo_, 20, 5);
  log_.commands.clear();
  // The point lies outside both the field and the list, so the pick is cancelled and the selection
  // stays at 2.
  Screen().Tap(POINT{200, 300});
  Pump();
  EXPECT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// While closed, each arrow changes the selection at once and sends CBN_SELCHANGE then
// CBN_SELENDOK. Down from no selection gives 0, and Down at the last item sends nothing, so four
// changes give eight codes.
TEST_F(ComboBoxTest, KeysChangeTheSelectionWithoutOpening) {
  Fill(3);
  SetFocus(combo_);
  Pump();
  log_.commands.clear();
  Press(Screen(), VK_DOWN);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);
  Press(Screen(), VK_DOWN);
  Press(Screen(), VK_DOWN);
  Press(Screen(), VK_DOWN);  // already at the end: nothing
  Press(Screen(), VK_UP);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE,
                                             CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK}));
}

TEST_F(ComboBoxTest, F4OpensAndEnterPicksTheHighlight) {
  Fill(4);
  SendMessage(combo_, CB_SETCURSEL, 0, 0);
  SetFocus(combo_);
  Pump();
  log_.commands.clear();
  // F4 opens the list, the arrows move only the highlight, and Enter commits it. Alt+Down opens it
  // too, and Escape closes it with the selection unchanged.
  Press(Screen(), VK_F4);
  ASSERT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Press(Screen(), VK_DOWN);
  Press(Screen(), VK_DOWN);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);  // only the highlight moved
  Press(Screen(), VK_RETURN);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  log_.commands.clear();
  Screen().KeyDown(VK_MENU);
  Press(Screen(), VK_DOWN);
  Screen().KeyUp(VK_MENU);
  Pump();
  ASSERT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Press(Screen(), VK_ESCAPE);
  EXPECT_EQ(log_.commands, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboBoxTest, DrawsTheSelectionAndTheArrow) {
  Fill(2);
  SendMessage(combo_, CB_SETCURSEL, 1, 0);
  UpdateWindow(combo_);
  RECT client{};
  GetClientRect(combo_, &client);
  // The sample points are the centre of the arrow column at the right of the field and the field's
  // top-left corner, which is frame colour.
  const POINT arrowCentre = ToScreen(combo_, client.right - GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom / 2);
  EXPECT_EQ(Screen().Pixel(arrowCentre), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(Screen().Pixel(ToScreen(combo_, 0, 0)), GetSysColor(COLOR_WINDOWFRAME));
  // Some text pixels in the field.
  int dark = 0;
  for (int x = 2; x < 60; ++x) {
    for (int y = 2; y < client.bottom - 2; ++y) {
      if (Screen().Pixel(ToScreen(combo_, x, y)) == RGB(0, 0, 0)) ++dark;
    }
  }
  EXPECT_GT(dark, 10);
}

TEST_F(ComboBoxTest, DestroyedComboBoxAnswersNothing) {
  Fill(2);
  SendMessage(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = List();
  // Destroying the box while dropped destroys the list too. Messages to the dead handle answer 0
  // and set ERROR_INVALID_WINDOW_HANDLE, and its state is gone.
  ASSERT_TRUE(DestroyWindow(combo_));
  EXPECT_FALSE(IsWindow(list));
  SetLastError(0);
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x")), 0);
  EXPECT_EQ(FindComboState(combo_), nullptr);
}

}  // namespace
}  // namespace platform::testing
