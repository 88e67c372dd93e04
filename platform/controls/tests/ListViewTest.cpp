/*
 * Exercises the report-mode list view. Each test starts with Make, which creates a parent window
 * and a 240x240 list with two 110-pixel columns. The parent answers LVN_GETDISPINFO with "Row i.j"
 * text and image 0, and records each row it is asked for (asked_), each LVN_ITEMCHANGED state
 * change (changes_) and each activation (activated_). Make clears those records after the first
 * pump, so tests see only what their own actions cause. Virtual lists get only an item count,
 * while plain lists are filled by AddPlain. Tests drive taps, drags and keys through the shared
 * Screen helpers and check selection, scrolling, notifications and painted pixels.
 */
#include <set>
#include <string>

#include "ControlsTestSupport.h"
#include "platform/WideText.h"

namespace platform::testing {
namespace {

class ListViewTest : public WindowTest {
 protected:
  void Make(DWORD style, int virtualCount = 0) {
    // The callback returns nullopt for anything but WM_NOTIFY, and 0 for every notification it
    // receives.
    parent_ = CreateParent(log_, [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (message != WM_NOTIFY) return std::nullopt;
      const auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == LVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        // Every query is recorded whatever its mask, so the set shows which rows the control
        // needed while painting.
        asked_.insert(info->item.iItem);
        if (info->item.mask & LVIF_TEXT) {
          const std::u16string text =
              Utf8ToUtf16("Row " + std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem));
          // The text is copied into the control's buffer, limited to cchTextMax; row 9999, subitem
          // 1 gives "Row 9999.1", 10 characters.
          CopyWide(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), text);
        }
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
      } else if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
        changes_.push_back({change->iItem, change->uOldState, change->uNewState});
      } else if (header->code == LVN_ITEMACTIVATE) {
        activated_.push_back(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
      }
      return 0;
    });
    list_ = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 240, 240, parent_,
                           reinterpret_cast<HMENU>(9), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    for (int column = 0; column < 2; ++column) {
      LVCOLUMN info{};
      info.mask = LVCF_TEXT | LVCF_WIDTH;
      info.cx = 110;
      info.pszText = const_cast<LPWSTR>(column == 0 ? u"Name" : u"Size");
      ListView_InsertColumn(list_, column, &info);
    }
    // Only a virtual list takes a count; a plain list starts empty.
    if (style & LVS_OWNERDATA) ListView_SetItemCount(list_, virtualCount);
    Pump();
    // The first paint has already queried rows; clearing here keeps those queries and notices out
    // of every test.
    asked_.clear();
    changes_.clear();
    log_.notices.clear();
  }
  void AddPlain(int count) {
    for (int n = 0; n < count; ++n) {
      const std::u16string name = u"File " + Utf8ToUtf16(std::to_string(n));
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = n;
      item.pszText = const_cast<LPWSTR>(name.c_str());
      item.lParam = 1000 + n;
      // Inserting at index n when n items exist appends, so each insert must return n.
      ASSERT_EQ(ListView_InsertItem(list_, &item), n);
      ListView_SetItemText(list_, n, 1, u"12 KB");
    }
  }
  // The client point in the middle of an item's row.
  POINT RowPoint(int item) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    EXPECT_TRUE(ListView_GetItemRect(list_, item, &rect, LVIR_BOUNDS));
    // x 20 lies inside the first column (0-110), so the point hits the item's label area.
    return POINT{20, (rect.top + rect.bottom) / 2};
  }
  void Repaint() {
    // Invalidating and then calling UpdateWindow paints synchronously, so asked_ is filled before
    // Repaint returns.
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(list_);
  }

  struct Change {
    int item;
    UINT oldState;
    UINT newState;
    // Defaulted equality lets EXPECT_EQ compare whole sequences of changes.
    bool operator==(const Change&) const = default;
  };
  ParentLog log_;
  HWND parent_ = nullptr;
  HWND list_ = nullptr;
  // A std::set counts a row asked for twice only once and keeps the rows sorted: begin() is the
  // lowest and rbegin() the highest.
  std::set<int> asked_;
  std::vector<Change> changes_;
  std::vector<int> activated_;
};

TEST_F(ListViewTest, VirtualListAsksOnlyForVisibleRows) {
  Make(LVS_OWNERDATA, 10000);
  EXPECT_EQ(ListView_GetItemCount(list_), 10000);
  Repaint();
  const int perPage = ListView_GetCountPerPage(list_);
  ASSERT_GT(perPage, 5);
  ASSERT_FALSE(asked_.empty());
  EXPECT_EQ(*asked_.begin(), 0);
  EXPECT_LE(*asked_.rbegin(), perPage);  // the last row may show in part

  asked_.clear();
  // Scrolling down to row 5000 makes it the last full row. For example, with 12 rows per page the
  // top becomes 4989 and rows 4989-5000 show.
  ASSERT_TRUE(ListView_EnsureVisible(list_, 5000, FALSE));
  UpdateWindow(list_);
  const int top = ListView_GetTopIndex(list_);
  EXPECT_EQ(top, 5000 - perPage + 1);
  ASSERT_FALSE(asked_.empty());
  EXPECT_GE(*asked_.begin(), top);
  EXPECT_LE(*asked_.rbegin(), top + perPage);
  EXPECT_TRUE(asked_.count(5000));

  WCHAR text[32] = {};
  // The text of a virtual item comes from the parent's callback; the return value is its length,
  // 10.
  EXPECT_EQ(ListView_GetItemText(list_, 9999, 1, text, 32), 10);
  EXPECT_EQ(std::u16string(text), u"Row 9999.1");
}

TEST_F(ListViewTest, TapSelectsAndTellsTheParent) {
  Make(LVS_OWNERDATA, 10000);
  TapClient(Screen(), list_, 20, RowPoint(3).y);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 3);
  EXPECT_EQ(ListView_GetItemState(list_, 3, LVIS_SELECTED | LVIS_FOCUSED),
            static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  // A single change: row 3 goes from no state to selected and focused.
  EXPECT_EQ(changes_, (std::vector<Change>{{3, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
  EXPECT_EQ(log_.notices.back(), NM_CLICK);

  changes_.clear();
  TapClient(Screen(), list_, 20, RowPoint(5).y);
  // Moving to row 5 first drops row 3's selection, then its focus, and only then selects and
  // focuses row 5.
  EXPECT_EQ(changes_, (std::vector<Change>{{3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED},
                                           {3, LVIS_FOCUSED, 0},
                                           {5, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
  EXPECT_EQ(ListView_GetSelectedCount(list_), 1u);
  EXPECT_EQ(ListView_GetNextItem(list_, 5, LVNI_SELECTED), -1);
}

TEST_F(ListViewTest, KeysMoveAndEnterActivates) {
  Make(LVS_OWNERDATA | LVS_SINGLESEL, 100);
  SetFocus(list_);
  Pump();
  // With no focused item yet, the first Down focuses row 0.
  Press(Screen(), VK_DOWN);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_FOCUSED), 0);
  for (int n = 0; n < 30; ++n) Press(Screen(), VK_DOWN);
  // Thirty more presses reach row 30; in a single-selection list the selection follows the focus.
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 30);
  // The focused row was scrolled into view.
  const int top = ListView_GetTopIndex(list_);
  EXPECT_LE(top, 30);
  EXPECT_GT(top + ListView_GetCountPerPage(list_), 30);
  Press(Screen(), VK_RETURN);
  // Enter activates the focused row exactly once.
  EXPECT_EQ(activated_, (std::vector<int>{30}));
  Press(Screen(), VK_END);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 99);
  EXPECT_EQ(ListView_GetSelectedCount(list_), 1u);
}

TEST_F(ListViewTest, DoubleTapActivates) {
  Make(0);
  AddPlain(5);
  const POINT point = RowPoint(2);
  TapClient(Screen(), list_, point.x, point.y);
  TapClient(Screen(), list_, point.x, point.y);
  // Two taps at the same point count as a double tap, which activates row 2 once; neither single
  // tap activated it on its own.
  EXPECT_EQ(activated_, (std::vector<int>{2}));
}

TEST_F(ListViewTest, ScrollBarScrollsByRowPageAndThumb) {
  Make(LVS_OWNERDATA, 1000);
  RECT client{};
  GetClientRect(list_, &client);
  // The middle of the vertical scroll bar at the client's right edge. SM_CXVSCROLL is also used as
  // the height of the arrow buttons.
  const int barX = client.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  TapClient(Screen(), list_, barX, client.bottom - 2);  // down arrow
  EXPECT_EQ(ListView_GetTopIndex(list_), 1);
  TapClient(Screen(), list_, barX, client.bottom - GetSystemMetrics(SM_CXVSCROLL) - 3);  // the track below the thumb
  // A tap on the track moves the top by one less than a page. For example, with 12 rows per page
  // the top goes from 1 to 12.
  EXPECT_EQ(ListView_GetTopIndex(list_), 1 + ListView_GetCountPerPage(list_) - 1);
  // A drag that starts and ends at y 0 lies in the header and must not scroll.
  DragClient(Screen(), list_, POINT{barX, 0}, POINT{barX, 0});  // the header: nothing
  // Dragging the thumb to the end shows the last page.
  int thumbY = 0;
  // Scanning upward from just above the down arrow, the first button-face pixel is the bottom of
  // the thumb.
  for (int y = client.bottom - GetSystemMetrics(SM_CXVSCROLL) - 1; y > 0; --y) {
    if (Screen().Pixel(ToScreen(list_, barX, y)) == GetSysColor(COLOR_BTNFACE)) {
      thumbY = y;
      break;
    }
  }
  ASSERT_GT(thumbY, 0);
  // Dragging far below the client clamps to the end, so the last full page shows: top = 1000 -
  // perPage.
  DragClient(Screen(), list_, POINT{barX, thumbY}, POINT{barX, client.bottom + 100});
  EXPECT_EQ(ListView_GetTopIndex(list_), 1000 - ListView_GetCountPerPage(list_));
}

TEST_F(ListViewTest, PlainItemsKeepTextsStatesAndParams) {
  Make(0);
  AddPlain(4);
  WCHAR text[32] = {};
  // "File 2" is 6 characters, and the return value is the text length.
  EXPECT_EQ(ListView_GetItemText(list_, 2, 0, text, 32), 6);
  EXPECT_EQ(std::u16string(text), u"File 2");
  ListView_GetItemText(list_, 2, 1, text, 32);
  EXPECT_EQ(std::u16string(text), u"12 KB");
  LVITEM item{};
  item.mask = LVIF_PARAM | LVIF_STATE;
  item.iItem = 2;
  item.stateMask = LVIS_SELECTED;
  // The state is set before ListView_GetItem so that the read-back includes it.
  ListView_SetItemState(list_, 2, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(ListView_GetItem(list_, &item));
  EXPECT_EQ(item.lParam, 1002);
  EXPECT_EQ(item.state, static_cast<UINT>(LVIS_SELECTED));
  // Deleting an item before the selection moves it; deleting the
  // selected one clears it.
  ASSERT_TRUE(ListView_DeleteItem(list_, 0));
  // Removing row 0 shifts the selected row from 2 to 1.
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 1);
  ASSERT_TRUE(ListView_DeleteItem(list_, 1));
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), -1);
  EXPECT_EQ(ListView_GetItemCount(list_), 2);
  // Indexes past the end are refused; inserting past the end appends.
  EXPECT_FALSE(ListView_DeleteItem(list_, 2));
  item.iItem = 7;
  EXPECT_FALSE(ListView_GetItem(list_, &item));
  // An out-of-range read returns 0 and leaves an empty string in the buffer.
  EXPECT_EQ(ListView_GetItemText(list_, 5, 0, text, 32), 0);
  EXPECT_EQ(text[0], 0);
  LVITEM far{};
  far.mask = LVIF_TEXT;
  far.iItem = 50;
  far.pszText = const_cast<LPWSTR>(u"Far");
  // Index 50 is past the end, so the item is appended at index 2.
  EXPECT_EQ(ListView_InsertItem(list_, &far), 2);
  EXPECT_TRUE(ListView_DeleteAllItems(list_));
  EXPECT_EQ(ListView_GetItemCount(list_), 0);
}

TEST_F(ListViewTest, TextCallbacksAskTheParent) {
  Make(0);
  LVITEM item{};
  item.mask = LVIF_TEXT;
  // LPSTR_TEXTCALLBACK means the list stores no text and asks the parent for it each time.
  item.pszText = LPSTR_TEXTCALLBACK;
  ListView_InsertItem(list_, &item);
  WCHAR text[32] = {};
  ListView_GetItemText(list_, 0, 0, text, 32);
  EXPECT_EQ(std::u16string(text), u"Row 0.0");
}

TEST_F(ListViewTest, FullRowSelectionAndGridLinesShow) {
  Make(LVS_SHOWSELALWAYS);
  AddPlain(3);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetFocus(list_);
  ListView_SetItemState(list_, 1, LVIS_SELECTED, LVIS_SELECTED);
  Repaint();
  RECT row{};
  ListView_GetItemRect(list_, 1, &row, LVIR_BOUNDS);
  // The second column's empty right part is highlighted too.
  EXPECT_EQ(Screen().Pixel(ToScreen(list_, 200, (row.top + row.bottom) / 2)), GetSysColor(COLOR_HIGHLIGHT));
  // The row's bottom pixel line is where the grid line is drawn in silver (192, 192, 192).
  EXPECT_EQ(Screen().Pixel(ToScreen(list_, 200, row.bottom - 1)), RGB(192, 192, 192));
  RECT other{};
  ListView_GetItemRect(list_, 2, &other, LVIR_BOUNDS);
  // An unselected row keeps the window background colour across the same column.
  EXPECT_EQ(Screen().Pixel(ToScreen(list_, 200, (other.top + other.bottom) / 2)), GetSysColor(COLOR_WINDOW));
}

TEST_F(ListViewTest, SmallImagesAreDrawnBesideTheLabel) {
  Make(LVS_OWNERDATA, 3);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  // In CreateBitmap's blue, green, red, unused order, 0x00FF0000 is pure red.
  std::vector<std::uint32_t> red(16 * 16, 0x00FF0000u);
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, red.data());
  ASSERT_EQ(ImageList_Add(images, bitmap, nullptr), 0);
  ListView_SetImageList(list_, images, LVSIL_SMALL);
  Repaint();
  RECT icon{};
  ListView_GetItemRect(list_, 0, &icon, LVIR_ICON);
  // x sits 8 pixels left of the icon cell's right edge, inside the 16-pixel image; the callback
  // gives each row image 0.
  EXPECT_EQ(Screen().Pixel(ToScreen(list_, icon.right - 8, (icon.top + icon.bottom) / 2)), RGB(255, 0, 0));
  DeleteObject(bitmap);
  // The list is destroyed before the image list it draws from.
  DestroyWindow(list_);
  ImageList_Destroy(images);
}

TEST_F(ListViewTest, RedrawItemsAsksForThoseRowsAgain) {
  Make(LVS_OWNERDATA, 50);
  Repaint();
  asked_.clear();
  // Rows 2 through 3 inclusive are invalidated, and the following paint must query only those
  // rows.
  ASSERT_TRUE(ListView_RedrawItems(list_, 2, 3));
  UpdateWindow(list_);
  EXPECT_EQ(asked_, (std::set<int>{2, 3}));
}

TEST_F(ListViewTest, DestroyedListViewAnswersNothing) {
  Make(0);
  AddPlain(2);
  DestroyWindow(list_);
  // A destroyed handle returns 0 and sets ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(ListView_GetItemCount(list_), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace platform::testing
