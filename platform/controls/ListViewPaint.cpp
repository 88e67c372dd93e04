// Drawing the list view: the header, the rows that show (and only those,
// so a virtual list asks its parent for visible rows only), the selection,
// grid lines and the scroll bar.

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "controls/ListView.h"
#include "controls/ScrollBarDrawing.h"

namespace platform {
namespace {

// A fixed grey, not a system colour, so grid lines do not follow the colour scheme.
constexpr COLORREF kGridColor = RGB(192, 192, 192);

UINT AlignmentOf(int format) {
  // The low two bits choose the alignment; LVCFMT_LEFT and any other value draw left.
  switch (format & 3) {
    case LVCFMT_RIGHT:
      return DT_RIGHT;
    case LVCFMT_CENTER:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

bool Overlaps(const RECT& a, const RECT& b) {
  // Right and bottom are exclusive, so rectangles that only share an edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The header spans the whole client width, over the scroll bar too; each column gets a shadow
// divider at its right edge, inset 2 scaled pixels top and bottom, and its text inset 4 on each
// side.
void PaintHeader(const ListViewState& state, HDC dc, const RECT& client) {
  const int height = HeaderHeight(state);
  if (height == 0) return;
  const RECT header{client.left, client.top, client.right, client.top + height};
  FillSolid(dc, header, GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  FillSolid(dc, RECT{header.left, header.bottom - 1, header.right, header.bottom}, shadow);
  int x = client.left;
  for (const ListColumn& column : state.columns) {
    const RECT box{x, header.top, x + column.width, header.bottom - 1};
    FillSolid(dc, RECT{box.right - 1, box.top + ScaleToScreen(2), box.right, box.bottom - ScaleToScreen(2)}, shadow);
    const RECT text{box.left + ScaleToScreen(4), box.top, box.right - ScaleToScreen(4), box.bottom};
    DrawControlText(dc, state.font, column.text.c_str(), text, GetSysColor(COLOR_BTNTEXT), AlignmentOf(column.format));
    x += column.width;
  }
}

// Each cell is laid left to right from the column widths, and one cell fills the row when there
// are no columns. Texts come from ShowItem per cell, so a virtual list's parent gets one
// LVN_GETDISPINFO for each cell drawn; the image is asked only for column 0 when small images
// exist.
void PaintRow(ListViewState& state, HDC dc, int item, const RECT& row) {
  const bool fullRow = (state.exStyle & LVS_EX_FULLROWSELECT) != 0;
  // A selection shows only with focus or LVS_SHOWSELALWAYS.
  const bool showSelection = state.focused || (GetWindowLong(state.self, GWL_STYLE) & LVS_SHOWSELALWAYS) != 0;
  const bool selected = showSelection && state.selected.count(item) != 0;
  // Without focus a kept selection shows in the button face, as the
  // handheld shows an inactive selection.
  const COLORREF selectionBack = state.focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  const COLORREF selectionText = state.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  int imageWidth = 0;
  int imageHeight = 0;
  const bool images =
      state.smallImages != nullptr && ImageList_GetIconSize(state.smallImages, &imageWidth, &imageHeight);
  int x = row.left;
  const int columns = std::max<int>(1, static_cast<int>(state.columns.size()));
  for (int column = 0; column < columns; ++column) {
    const int width =
        state.columns.empty() ? row.right - row.left : state.columns[static_cast<std::size_t>(column)].width;
    const RECT cell{x, row.top, x + width, row.bottom};
    x += width;
    // The first cell starting at or past the row's right edge ends the loop, so columns beyond the
    // rows' area are never asked for.
    if (cell.left >= row.right) break;
    const ShownItem shown = ShowItem(state, item, column, column == 0 && images);
    int textLeft = cell.left + ScaleToScreen(2);
    if (column == 0 && images) {
      if (shown.image >= 0) {
        // The icon is centred vertically; e.g. a row from 0 to 17 with a 16-pixel icon draws it at
        // 0.
        ImageList_Draw(state.smallImages, shown.image, dc, textLeft, (row.top + row.bottom - imageHeight) / 2,
                       selected && !fullRow ? ILD_SELECTED | ILD_TRANSPARENT : ILD_TRANSPARENT);
      }
      // The text moves past the image width even when the item has no image, so column 0's texts
      // stay aligned.
      textLeft += imageWidth + ScaleToScreen(2);
    }
    RECT text{textLeft, cell.top, cell.right - ScaleToScreen(2), cell.bottom};
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    if (selected && column == 0 && !fullRow) {
      // Only the label shows the selection.
      const int labelWidth = ControlTextWidth(state.font, shown.text);
      // The label's highlight covers the text width plus 1 pixel on each side, cut at the cell's
      // right edge.
      const RECT label{text.left - ScaleToScreen(1), row.top,
                       std::min<int>(text.left + labelWidth + ScaleToScreen(1), cell.right), row.bottom};
      FillSolid(dc, label, selectionBack);
      color = selectionText;
    } else if (selected && fullRow) {
      color = selectionText;
    }
    const UINT align =
        state.columns.empty() ? DT_LEFT : AlignmentOf(state.columns[static_cast<std::size_t>(column)].format);
    DrawControlText(dc, state.font, shown.text.c_str(), text, color, align);
  }
}

}  // namespace

// Fills the rows' area, draws the header, then clips to the rows' area within the update rectangle
// and draws each row from top until one starts below the area. Grid lines go on top of the rows;
// the clip is then removed so the scroll bar, outside the rows' area, can be drawn.
void PaintListView(ListViewState& state, HDC dc, const RECT& update) {
  RECT client{};
  GetClientRect(state.self, &client);
  const COLORREF background = state.background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : state.background;
  const RECT rows = RowsArea(state);
  FillSolid(dc, rows, background);
  PaintHeader(state, dc, client);

  const bool fullRow = (state.exStyle & LVS_EX_FULLROWSELECT) != 0;
  const bool showSelection = state.focused || (GetWindowLong(state.self, GWL_STYLE) & LVS_SHOWSELALWAYS) != 0;
  const COLORREF selectionBack = state.focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  const int count = ItemCount(state);
  const int height = RowHeight(state);
  HRGN clip = CreateRectRgn(rows.left, rows.top, rows.right, rows.bottom);
  SelectClipRgn(dc, clip);
  // The region can be deleted right after selecting it, since the DC keeps its own copy of the
  // clip; the update rectangle is then intersected into that clip.
  DeleteObject(clip);
  IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
  for (int item = state.top; item < count; ++item) {
    const RECT row = RowRect(state, item);
    if (row.top >= rows.bottom) break;
    // Rows outside the update rectangle are skipped, so their texts are not asked for.
    if (!Overlaps(row, update)) continue;
    // The full-row highlight is laid before PaintRow draws text over it; it spans the columns'
    // total width, capped at the row's right edge.
    if (fullRow && showSelection && state.selected.count(item) != 0) {
      int width = 0;
      for (const ListColumn& column : state.columns) width += column.width;
      if (state.columns.empty()) width = row.right - row.left;
      FillSolid(dc, RECT{row.left, row.top, std::min<int>(row.right, row.left + width), row.bottom}, selectionBack);
    }
    PaintRow(state, dc, item, row);
  }
  if (state.exStyle & LVS_EX_GRIDLINES) {
    // Horizontal lines fall on the last pixel of each row slot through the whole rows' area,
    // including empty slots below the last item.
    for (int y = rows.top + height - 1; y < rows.bottom; y += height) {
      FillSolid(dc, RECT{rows.left, y, rows.right, y + 1}, kGridColor);
    }
    int x = rows.left;
    for (const ListColumn& column : state.columns) {
      x += column.width;
      FillSolid(dc, RECT{x - 1, rows.top, x, rows.bottom}, kGridColor);
    }
  }
  SelectClipRgn(dc, nullptr);
  if (HasScrollBar(state)) {
    // The bar is built from the same count, page and top that SetTopRow clamps, so the thumb's
    // range matches the list's.
    FlatScrollBar(ScrollBarArea(state), count, RowsPerPage(state), state.top).Draw(dc);
  }
}

}  // namespace platform
