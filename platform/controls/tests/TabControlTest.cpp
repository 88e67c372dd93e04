/*
 * Exercises the tab control. Make creates a parent and a 240x200 control with three tabs, each
 * storing the first character of its name as lParam. The parent answers TCN_SELCHANGING: it
 * records what TabCtrl_GetCurSel returns at that moment and refuses the change when veto_ is set.
 * Tests compare the notification codes collected in log_.notices, in order. TapTab taps the centre
 * of a tab's rectangle. The cases cover item storage, the ask-then-tell order for taps and keys,
 * parent refusal, top and bottom layouts, how deletions move the selection, and a destroyed
 * handle.
 */
#include <string>

#include "ControlsTestSupport.h"

namespace platform::testing {
namespace {

class TabControlTest : public WindowTest {
 protected:
  void Make(DWORD style) {
    parent_ = CreateParent(log_, [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING) {
        // What the control shows while it asks.
        selectionWhileAsked_ = TabCtrl_GetCurSel(tab_);
        // Returning TRUE refuses the change; FALSE lets it go ahead.
        return veto_ ? TRUE : FALSE;
      }
      return std::nullopt;
    });
    tab_ = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 240, 200, parent_,
                          reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(tab_, nullptr);
    for (const char16_t* name : {u"Battery", u"Memory", u"Storage"}) {
      TCITEM item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<LPWSTR>(name);
      // The lParam values are u'B', u'M' and u'S'.
      item.lParam = static_cast<LPARAM>(name[0]);
      // Inserting at the current count appends each tab.
      TabCtrl_InsertItem(tab_, TabCtrl_GetItemCount(tab_), &item);
    }
    Pump();
  }
  void TapTab(int index) {
    RECT rect{};
    ASSERT_TRUE(TabCtrl_GetItemRect(tab_, index, &rect));
    TapClient(Screen(), tab_, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }

  ParentLog log_;
  HWND parent_ = nullptr;
  HWND tab_ = nullptr;
  bool veto_ = false;
  // -2 is neither a tab index nor the -1 meaning none, so it shows the parent was never asked.
  int selectionWhileAsked_ = -2;
};

TEST_F(TabControlTest, KeepsItems) {
  Make(0);
  EXPECT_EQ(TabCtrl_GetItemCount(tab_), 3);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 0);  // the first tab inserted is selected
  WCHAR text[16] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
  item.pszText = text;
  item.cchTextMax = 16;
  ASSERT_TRUE(TabCtrl_GetItem(tab_, 1, &item));
  EXPECT_EQ(std::u16string(text), u"Memory");
  EXPECT_EQ(item.lParam, u'M');
  // A tab given no image reports -1.
  EXPECT_EQ(item.iImage, -1);
  // Only TCIF_IMAGE is set, so SetItem changes just the image and leaves the text and lParam
  // alone.
  item.mask = TCIF_IMAGE;
  item.iImage = 4;
  ASSERT_TRUE(TabCtrl_SetItem(tab_, 1, &item));
  item.iImage = 0;
  TabCtrl_GetItem(tab_, 1, &item);
  EXPECT_EQ(item.iImage, 4);
  // An index past the end appends.
  TCITEM more{};
  more.mask = TCIF_TEXT;
  more.pszText = const_cast<LPWSTR>(u"Net");
  EXPECT_EQ(TabCtrl_InsertItem(tab_, 99, &more), 3);
  // Index 99 is appended at 3, but a negative index is refused.
  EXPECT_EQ(TabCtrl_InsertItem(tab_, -1, &more), -1);
  // Four tabs now exist (0-3), so index 4 is past the end.
  EXPECT_FALSE(TabCtrl_GetItem(tab_, 4, &item));
  EXPECT_FALSE(TabCtrl_DeleteItem(tab_, 4));
  EXPECT_EQ(TabCtrl_SetCurSel(tab_, 7), -1);
  // SetCurSel returns the previous selection, 0. Selecting from code sends no notifications, which
  // the empty log confirms.
  EXPECT_EQ(TabCtrl_SetCurSel(tab_, 2), 0);
  EXPECT_TRUE(log_.notices.empty());
}

TEST_F(TabControlTest, TapAsksAndThenTells) {
  Make(0);
  TapTab(2);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2);
  // While asking, the control still reports the old tab, 0.
  EXPECT_EQ(selectionWhileAsked_, 0);
  EXPECT_EQ(log_.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  log_.notices.clear();
  TapTab(2);  // the current tab: nothing to ask
  EXPECT_TRUE(log_.notices.empty());
}

TEST_F(TabControlTest, ParentCanRefuse) {
  Make(0);
  veto_ = true;
  TapTab(1);
  Press(Screen(), VK_RIGHT);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 0);
  // After the refused tap, Right also asks and is refused: two SELCHANGING notices and no
  // SELCHANGE.
  EXPECT_EQ(log_.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING}));
}

TEST_F(TabControlTest, LeftAndRightMove) {
  Make(0);
  SetFocus(tab_);
  Press(Screen(), VK_RIGHT);
  Press(Screen(), VK_RIGHT);
  Press(Screen(), VK_RIGHT);  // past the last tab: nothing
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2);
  Press(Screen(), VK_LEFT);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 1);
  // Three moves (two right, one left) each ask and then tell; the blocked press at the last tab
  // adds nothing.
  EXPECT_EQ(log_.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE,
                                             TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(TabControlTest, BottomTabsSitAtTheBottom) {
  for (DWORD style : {DWORD{0}, DWORD{TCS_BOTTOM}}) {
    Make(style);
    RECT tabRect{};
    TabCtrl_GetItemRect(tab_, 0, &tabRect);
    RECT page{0, 0, 240, 200};
    // FALSE turns the window rectangle into the page area, which takes whatever the tab row
    // leaves, for example page.top equals the tab's bottom.
    TabCtrl_AdjustRect(tab_, FALSE, &page);
    if (style & TCS_BOTTOM) {
      EXPECT_EQ(tabRect.bottom, 200);
      EXPECT_EQ(page.bottom, tabRect.top);
      EXPECT_EQ(page.top, 0);
    } else {
      EXPECT_EQ(tabRect.top, 0);
      EXPECT_EQ(page.top, tabRect.bottom);
      EXPECT_EQ(page.bottom, 200);
    }
    // Adjusting back gives the window rectangle again.
    TabCtrl_AdjustRect(tab_, TRUE, &page);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.bottom, 200);
    // The selected tab is drawn open to the page, the others in the button face.
    UpdateWindow(tab_);
    RECT second{};
    TabCtrl_GetItemRect(tab_, 1, &second);
    EXPECT_EQ(Screen().Pixel(ToScreen(tab_, tabRect.left + 2, (tabRect.top + tabRect.bottom) / 2)),
              GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Screen().Pixel(ToScreen(tab_, second.left + 2, (second.top + second.bottom) / 2)),
              GetSysColor(COLOR_BTNFACE));
    // Destroying the parent also destroys tab_, so the next style starts fresh.
    DestroyWindow(parent_);
  }
}

TEST_F(TabControlTest, DeletingTheCurrentTabLeavesNoneSelected) {
  Make(0);
  TabCtrl_SetCurSel(tab_, 1);
  ASSERT_TRUE(TabCtrl_DeleteItem(tab_, 1));
  // Deleting the current tab leaves no selection rather than moving it to a neighbour.
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), -1);
  EXPECT_EQ(TabCtrl_GetItemCount(tab_), 2);
  // A tap still works, and deleting before the selection moves it.
  TapTab(1);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 1);
  ASSERT_TRUE(TabCtrl_DeleteItem(tab_, 0));
  // Deleting tab 0, which lies before the selected tab 1, shifts the selection to 0.
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 0);
  ASSERT_TRUE(TabCtrl_DeleteAllItems(tab_));
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), -1);
  Press(Screen(), VK_RIGHT);
  // With no tabs left, Right selects nothing.
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), -1);
}

TEST_F(TabControlTest, DestroyedTabControlAnswersNothing) {
  Make(0);
  DestroyWindow(tab_);
  EXPECT_EQ(TabCtrl_GetItemCount(tab_), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace platform::testing
