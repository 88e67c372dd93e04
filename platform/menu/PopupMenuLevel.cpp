/*
 * Lays out, hit-tests and paints one level of a pop-up menu from a copy of its items. The
 * constructor measures each row once. Separators get a fixed height, owner-drawn rows ask the
 * owner through WM_MEASUREITEM, and text rows use the widths of label and shortcut. Rows are
 * stacked top to bottom, all as wide as the widest. SetHot and MoveHot track the highlighted row,
 * never a separator, and invalidate the window. Paint fills the client area and draws each row
 * through PaintRow, which sends owner-drawn rows to the owner as WM_DRAWITEM.
 */
#include "menu/PopupMenuLevel.h"

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "platform/Window.h"

namespace platform {
namespace {

// The label as drawn: "&&" is an ampersand, a single "&" marks the access
// key and is not shown; the part after a tab is the shortcut, drawn at the
// right.
std::pair<std::u16string, std::u16string> Label(const std::u16string& text) {
  // For example, "&Open\tCtrl+O" gives "Open" and "Ctrl+O", and "Save && Quit" gives "Save &
  // Quit". Only the first tab splits the text; later tabs stay in the right part, and a trailing
  // lone "&" is dropped.
  std::u16string left;
  std::u16string right;
  std::u16string* out = &left;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const char16_t c = text[n];
    if (c == u'\t' && out == &left) {
      out = &right;
    } else if (c == u'&') {
      if (n + 1 < text.size() && text[n + 1] == u'&') {
        out->push_back(u'&');
        ++n;
      }
    } else {
      out->push_back(c);
    }
  }
  return {left, right};
}

}  // namespace

PopupMenuLevel::PopupMenuLevel(HMENU menu, HWND owner, std::vector<MenuItem> items) : menu_(menu), owner_(owner) {
  const int textHeight = FontLineHeight(nullptr);
  const int rowHeight = textHeight + ScaleToScreen(5);
  const int separatorHeight = ScaleToScreen(5);
  textLeft_ = ScaleToScreen(14);
  const int rightMargin = ScaleToScreen(10);
  // Room for the arrow that marks a sub-menu.
  const int arrowRoom = ScaleToScreen(8);
  // Minimum level width; any row can only make it wider.
  int width = ScaleToScreen(60);
  int y = 0;
  for (MenuItem& item : items) {
    int height = rowHeight;
    int rowWidth = 0;
    if (item.Separator()) {
      height = separatorHeight;
    } else if (item.flags & MF_OWNERDRAW) {
      // itemHeight is preset to the normal row height, so an owner that leaves it unchanged gets
      // an ordinary row.
      MEASUREITEMSTRUCT measure{ODT_MENU,     0, static_cast<UINT>(item.id), 0, static_cast<UINT>(rowHeight),
                                item.itemData};
      SendMessage(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      // The owner's answers are clamped to 2048 each, so an oversized reply cannot make the level
      // larger than that.
      height = static_cast<int>(std::min<UINT>(measure.itemHeight, 2048));
      rowWidth = static_cast<int>(std::min<UINT>(measure.itemWidth, 2048)) + textLeft_;
    } else {
      const auto [left, right] = Label(item.text);
      rowWidth = textLeft_ + ControlTextWidth(nullptr, left) + rightMargin;
      if (!right.empty()) rowWidth += ScaleToScreen(12) + ControlTextWidth(nullptr, right);
      if (item.Popup()) rowWidth += arrowRoom;
    }
    width = std::max(width, rowWidth);
    // The item is moved into its row. Right edges stay 0 until the widest row is known and are
    // then set below.
    rows_.push_back(Row{std::move(item), RECT{0, y, 0, y + height}});
    y += height;
  }
  for (Row& row : rows_) row.rect.right = width;
  width_ = width;
  height_ = y;
}

const MenuItem* PopupMenuLevel::Item(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].item;
}

void PopupMenuLevel::SetHot(int row) {
  // An out-of-range row or a separator clears the highlight to -1. An unchanged value skips the
  // repaint.
  if (const MenuItem* item = Item(row); item == nullptr || item->Separator()) row = -1;
  if (row == hot_) return;
  hot_ = row;
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
}

void PopupMenuLevel::MoveHot(int step) {
  const int count = static_cast<int>(rows_.size());
  int row = hot_;
  for (int tries = 0; tries < count; ++tries) {
    // Wraps around: with 4 rows, hot 3 and step +1 gives row 0, and hot -1 with step -1 starts at
    // row 3. The number of tries is capped at the row count, so if every row is a separator the
    // highlight stays as it was, and an empty level never reaches the modulo.
    row = row < 0 ? (step > 0 ? 0 : count - 1) : (row + step + count) % count;
    if (!rows_[static_cast<std::size_t>(row)].item.Separator()) {
      SetHot(row);
      return;
    }
  }
}

int PopupMenuLevel::RowAt(POINT point) const {
  // Rows are stacked without gaps, so only x can fall outside them sideways.
  if (point.x < 0 || point.x >= width_) return -1;
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    const RECT& rect = rows_[n].rect;
    if (point.y >= rect.top && point.y < rect.bottom) return static_cast<int>(n);
  }
  return -1;
}

int PopupMenuLevel::FirstSelectable() const {
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    if (!rows_[n].item.Separator()) return static_cast<int>(n);
  }
  return -1;
}

void PopupMenuLevel::PaintRow(HDC dc, std::size_t index) const {
  const Row& row = rows_[index];
  const bool hot = static_cast<int>(index) == hot_;
  const MenuItem& item = row.item;
  if (item.Separator()) {
    FillSolid(dc, row.rect, GetSysColor(COLOR_MENU));
    const int y = (row.rect.top + row.rect.bottom) / 2;
    FillSolid(dc, RECT{row.rect.left + ScaleToScreen(2), y, row.rect.right - ScaleToScreen(2), y + 1},
              GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  if (item.flags & MF_OWNERDRAW) {
    UINT state = 0;
    if (hot) state |= ODS_SELECTED;
    if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
    if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
    if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
    // For menu items the menu handle travels in the hwndItem slot.
    DRAWITEMSTRUCT draw{
        ODT_MENU,     0, static_cast<UINT>(item.id), ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu_), dc, row.rect,
        item.itemData};
    SendMessage(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  FillSolid(dc, row.rect, hot ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
  COLORREF color = hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
  // Gray text wins over the highlight text colour on a disabled row.
  if (item.Disabled()) color = GetSysColor(COLOR_GRAYTEXT);
  if (item.flags & MF_CHECKED) {
    // A tick in the left column.
    const int x = row.rect.left + ScaleToScreen(4);
    const int y = (row.rect.top + row.rect.bottom) / 2;
    const int size = ScaleToScreen(3);
    // The tick is a short stroke going down for size+1 columns, then a long stroke going up for
    // 2*size+1 columns, each column two pixels tall.
    for (int n = 0; n <= size; ++n) FillSolid(dc, RECT{x + n, y + n - 1, x + n + 1, y + n + 1}, color);
    for (int n = 0; n <= 2 * size; ++n) {
      FillSolid(dc, RECT{x + size + n, y + size - n - 1, x + size + n + 1, y + size - n + 1}, color);
    }
  }
  const auto [left, right] = Label(item.text);
  // Label and shortcut share one rectangle; the shortcut is right-aligned in it, 6 scaled pixels
  // from the edge.
  const RECT text{row.rect.left + textLeft_, row.rect.top, row.rect.right - ScaleToScreen(6), row.rect.bottom};
  DrawControlText(dc, nullptr, left.c_str(), text, color);
  if (!right.empty()) DrawControlText(dc, nullptr, right.c_str(), text, color, DT_RIGHT);
  if (item.Popup()) {
    // A small arrow pointing right marks a sub-menu.
    const int x = row.rect.right - ScaleToScreen(7);
    const int y = (row.rect.top + row.rect.bottom) / 2;
    const int half = ScaleToScreen(3);
    // Column n runs from y-(half-n) to y+(half-n), so each column is two pixels shorter than the
    // last and the arrow points right.
    for (int n = 0; n < half; ++n) FillSolid(dc, RECT{x + n, y - (half - n), x + n + 1, y + (half - n)}, color);
  }
}

void PopupMenuLevel::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  // If BeginPaint fails, the method returns without calling EndPaint.
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  FillSolid(dc, client, GetSysColor(COLOR_MENU));
  for (std::size_t n = 0; n < rows_.size(); ++n) PaintRow(dc, n);
  EndPaint(window_, &paint);
}

}  // namespace platform
