#pragma once
// The report-style list view: its state, shared by the message handling
// (ListView.cpp), the layout (ListViewLayout.cpp) and the painting
// (ListViewPaint.cpp).
//
// Selection and focus live in the control for plain and virtual
// (LVS_OWNERDATA) lists alike, as a set of item indexes, so a virtual list
// of any length costs only what is selected. Texts an item leaves to its
// parent (LPSTR_TEXTCALLBACK, and every text of a virtual list) are asked
// for with LVN_GETDISPINFO when a row is drawn or read, never kept.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CommonControls.h"

namespace platform {

struct ListColumn {
  std::u16string text;
  int width = 0;
  int format = LVCFMT_LEFT;
};

struct ListItem {
  std::vector<std::u16string> texts;  // by subitem
  std::vector<bool> callback;         // by subitem: the parent supplies the text
  int image = -1;                     // I_IMAGECALLBACK: the parent supplies it
  LPARAM param = 0;
};

struct ListViewState {
  HWND self = nullptr;
  std::vector<ListColumn> columns;
  std::vector<ListItem> items;  // empty for a virtual list
  int virtualCount = 0;
  std::set<int> selected;
  int focus = -1;
  int top = 0;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST normalImages = nullptr;
  HFONT font = nullptr;
  DWORD exStyle = 0;
  COLORREF background = CLR_NONE;  // CLR_NONE: the window colour
  bool focused = false;
  // The pen.
  bool penOnRows = false;
  bool draggingThumb = false;
  int thumbGrab = 0;
  int pressedItem = -1;
};

bool IsVirtual(const ListViewState& state);
int ItemCount(const ListViewState& state);

// Layout, in client coordinates.
int HeaderHeight(const ListViewState& state);
int RowHeight(const ListViewState& state);
// The rows' area, without the header and the scroll bar.
RECT RowsArea(const ListViewState& state);
// Whole rows that fit.
int RowsPerPage(const ListViewState& state);
bool HasScrollBar(const ListViewState& state);
RECT ScrollBarArea(const ListViewState& state);
RECT RowRect(const ListViewState& state, int item);
// The item at a point of the rows' area, or -1.
int ItemAtPoint(const ListViewState& state, POINT point);
// Keeps top inside the list; true when it moved.
bool SetTopRow(ListViewState& state, int top);
bool EnsureRowVisible(ListViewState& state, int item, bool partialOk);

// What a row shows of a subitem: its text and, when asked, its image (-1
// none). Whatever the parent supplies is asked for in one LVN_GETDISPINFO.
struct ShownItem {
  std::u16string text;
  int image = -1;
};
ShownItem ShowItem(ListViewState& state, int item, int subItem, bool withImage);
std::u16string ItemText(ListViewState& state, int item, int subItem);

void PaintListView(ListViewState& state, HDC dc, const RECT& update);

}  // namespace platform
