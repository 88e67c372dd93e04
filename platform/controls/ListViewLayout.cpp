// Where the list view's header, rows and scroll bar lie, and which items
// show. Texts the parent supplies are fetched here too, since layout and
// painting both read them.

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "controls/ControlNotify.h"
#include "controls/ListView.h"
#include "controls/ScrollBarDrawing.h"

namespace platform {

// The style bit is read from the window on each call, so every function here switches between
// virtual and plain storage by the window's current LVS_OWNERDATA style.
bool IsVirtual(const ListViewState& state) { return (GetWindowLong(state.self, GWL_STYLE) & LVS_OWNERDATA) != 0; }

// A virtual list stores no items, so its length is virtualCount; a plain list's length is the size
// of items.
int ItemCount(const ListViewState& state) {
  return IsVirtual(state) ? state.virtualCount : static_cast<int>(state.items.size());
}

int HeaderHeight(const ListViewState& state) {
  // With LVS_NOCOLUMNHEADER the header takes no height, so the rows start at the client top.
  if (GetWindowLong(state.self, GWL_STYLE) & LVS_NOCOLUMNHEADER) return 0;
  return FontLineHeight(state.font) + ScaleToScreen(5);
}

int RowHeight(const ListViewState& state) {
  // A row is one font line plus 3 scaled pixels, raised to the small images' height plus 1; e.g. a
  // 13-pixel line at scale 1 gives 16, but 16-pixel icons make it 17.
  int height = FontLineHeight(state.font) + ScaleToScreen(3);
  int imageWidth = 0;
  int imageHeight = 0;
  if (state.smallImages != nullptr && ImageList_GetIconSize(state.smallImages, &imageWidth, &imageHeight)) {
    height = std::max(height, imageHeight + ScaleToScreen(1));
  }
  return height;
}

namespace {

RECT Client(const ListViewState& state) {
  RECT client{};
  GetClientRect(state.self, &client);
  return client;
}

int RowsHeight(const ListViewState& state) {
  const RECT client = Client(state);
  // Never negative, so a client shorter than the header gives zero height for rows.
  return std::max(0, static_cast<int>(client.bottom - client.top) - HeaderHeight(state));
}

}  // namespace

// At least 1 even when no whole row fits, so paging always moves; e.g. 100 pixels of rows at 17
// each gives 5.
int RowsPerPage(const ListViewState& state) { return std::max(1, RowsHeight(state) / RowHeight(state)); }

// The bar shows only when there are more items than whole rows; RowsPerPage uses height only, so
// adding the bar does not change this answer.
bool HasScrollBar(const ListViewState& state) { return ItemCount(state) > RowsPerPage(state); }

RECT ScrollBarArea(const ListViewState& state) {
  const RECT client = Client(state);
  return RECT{client.right - ScrollBarWidth(), client.top + HeaderHeight(state), client.right, client.bottom};
}

RECT RowsArea(const ListViewState& state) {
  RECT area = Client(state);
  area.top += HeaderHeight(state);
  if (HasScrollBar(state)) area.right -= ScrollBarWidth();
  return area;
}

RECT RowRect(const ListViewState& state, int item) {
  const RECT area = RowsArea(state);
  // Rows above top get negative offsets; e.g. top 10, item 12, height 17 puts the row 34 pixels
  // below the rows' top.
  const int y = area.top + (item - state.top) * RowHeight(state);
  return RECT{area.left, y, area.right, y + RowHeight(state)};
}

int ItemAtPoint(const ListViewState& state, POINT point) {
  const RECT area = RowsArea(state);
  // Points on the header or the scroll bar give -1, and so does a point below the last item.
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom) return -1;
  const int item = state.top + (point.y - area.top) / RowHeight(state);
  return item < ItemCount(state) ? item : -1;
}

bool SetTopRow(ListViewState& state, int top) {
  // The largest top leaves the last item on the last whole row; e.g. 50 items at 5 per page allow
  // tops 0 to 45.
  const int maxTop = std::max(0, ItemCount(state) - RowsPerPage(state));
  top = std::clamp(top, 0, maxTop);
  if (top == state.top) return false;
  state.top = top;
  // The whole window is repainted, but only when top really moved.
  InvalidateRect(state.self, nullptr, TRUE);
  return true;
}

bool EnsureRowVisible(ListViewState& state, int item, bool partialOk) {
  if (item < 0 || item >= ItemCount(state)) return false;
  const int rows = RowsPerPage(state);
  // An item above the page becomes the top row; one below the last whole row is scrolled up to
  // become that last whole row.
  if (item < state.top) return SetTopRow(state, item);
  const int lastWhole = state.top + rows - 1;
  if (item <= lastWhole) return false;
  if (partialOk) {
    // With partialOk, the partly shown bottom row also counts: the rows' height is rounded up to
    // whole rows, e.g. 100 pixels at 17 gives 6 rows instead of 5.
    const int partialRows = (RowsHeight(state) + RowHeight(state) - 1) / RowHeight(state);
    if (item < state.top + partialRows) return false;
  }
  return SetTopRow(state, item - rows + 1);
}

namespace {

// Asks the parent for an item's text or image with LVN_GETDISPINFO.
NMLVDISPINFO AskParent(ListViewState& state, int item, int subItem, UINT mask, char16_t* buffer, int capacity) {
  NMLVDISPINFO info{};
  info.item.mask = mask;
  info.item.iItem = item;
  info.item.iSubItem = subItem;
  info.item.pszText = buffer;
  info.item.cchTextMax = capacity;
  // -1 stays when the parent sets no image, meaning none.
  info.item.iImage = -1;
  if (!IsVirtual(state) && item >= 0 && item < static_cast<int>(state.items.size())) {
    // Only a plain list has a stored param to give the parent.
    info.item.lParam = state.items[static_cast<std::size_t>(item)].param;
  }
  // The buffer starts empty so a parent that writes nothing yields empty text.
  if (buffer != nullptr && capacity > 0) buffer[0] = 0;
  NotifyParent(state.self, LVN_GETDISPINFO, &info.hdr);
  return info;
}

constexpr int kDispInfoCapacity = 260;

}  // namespace

// Stored texts and images are used as they are; only what is marked for the parent is asked for,
// and a virtual list always asks. An item out of range gives empty text and image -1.
ShownItem ShowItem(ListViewState& state, int item, int subItem, bool withImage) {
  ShownItem shown;
  if (item < 0 || item >= ItemCount(state) || subItem < 0) return shown;
  UINT ask = 0;
  if (IsVirtual(state)) {
    ask = LVIF_TEXT | (withImage ? LVIF_IMAGE : 0);
  } else {
    const ListItem& entry = state.items[static_cast<std::size_t>(item)];
    const auto index = static_cast<std::size_t>(subItem);
    // A subitem beyond the item's stored texts shows empty without asking the parent.
    if (index < entry.texts.size()) {
      if (entry.callback[index]) {
        ask |= LVIF_TEXT;
      } else {
        shown.text = entry.texts[index];
      }
    }
    if (withImage) {
      if (entry.image == I_IMAGECALLBACK) {
        ask |= LVIF_IMAGE;
      } else {
        shown.image = entry.image;
      }
    }
  }
  // When everything was stored, the parent is not notified at all.
  if (ask == 0) return shown;
  char16_t buffer[kDispInfoCapacity];
  const NMLVDISPINFO info = AskParent(state, item, subItem, ask, buffer, kDispInfoCapacity);
  if (ask & LVIF_IMAGE) shown.image = info.item.iImage;
  if (ask & LVIF_TEXT) {
    // The parent may fill the buffer or point to text of its own.
    const char16_t* text = info.item.pszText;
    if (text != nullptr && text != LPSTR_TEXTCALLBACK) {
      // Text in the local buffer is read up to capacity minus 1 units, text the parent points to
      // up to 4096, each stopping at the first zero.
      const std::size_t limit = text == buffer ? kDispInfoCapacity - 1 : 4096;
      for (std::size_t n = 0; n < limit && text[n] != 0; ++n) shown.text.push_back(text[n]);
    }
  }
  return shown;
}

std::u16string ItemText(ListViewState& state, int item, int subItem) {
  return ShowItem(state, item, subItem, false).text;
}

}  // namespace platform
