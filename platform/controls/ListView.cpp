// The list view's messages, the pen and the keys. A tap selects the row
// under the pen (LVN_ITEMCHANGED for each item whose state changed) and
// lifting the pen on it sends NM_CLICK; a double tap or Enter activates the
// focused item (LVN_ITEMACTIVATE). Dragging over the rows moves the
// selection and scrolls past the edges; the scroll bar scrolls by row, by
// page or by its thumb.

#include <algorithm>
#include <optional>

#include "base/WindowStates.h"
#include "controls/ControlMetrics.h"
#include "controls/ControlNotify.h"
#include "controls/ListView.h"
#include "controls/ScrollBarDrawing.h"
#include "platform/WideText.h"

namespace platform {
namespace {

// Read from the window style on each call, so a style change applies to the next selection.
bool SingleSelection(const ListViewState& state) { return (GetWindowLong(state.self, GWL_STYLE) & LVS_SINGLESEL) != 0; }

// Builds an item's LVIS bits from the shared selected set and the focus index; no other state bits
// are kept.
UINT StateOf(const ListViewState& state, int item) {
  UINT bits = 0;
  if (state.selected.count(item) != 0) bits |= LVIS_SELECTED;
  if (state.focus == item) bits |= LVIS_FOCUSED;
  return bits;
}

// Only rows from top to top + RowsPerPage are invalidated, including the partly shown row after
// the last full one; other rows are painted when scrolled into view.
void RedrawItem(ListViewState& state, int item) {
  if (item < state.top || item > state.top + RowsPerPage(state)) return;
  const RECT row = RowRect(state, item);
  InvalidateRect(state.self, &row, TRUE);
}

// The notification carries the item's lParam only for a plain list and an index in range; a
// virtual list stores none.
void NotifyChanged(ListViewState& state, int item, UINT oldState, UINT newState) {
  NMLISTVIEW info{};
  info.iItem = item;
  info.uOldState = oldState;
  info.uNewState = newState;
  info.uChanged = LVIF_STATE;
  if (!IsVirtual(state) && item >= 0 && item < static_cast<int>(state.items.size())) {
    info.lParam = state.items[static_cast<std::size_t>(item)].param;
  }
  NotifyParent(state.self, LVN_ITEMCHANGED, &info.hdr);
}

// Sets the state bits of mask on an item; tells the parent when they
// changed. Returns false when the control went away meanwhile.
bool ApplyState(ListViewState& state, int item, UINT bits, UINT mask) {
  // before is taken first so that one notification reports the whole change, with selection and
  // focus together.
  const UINT before = StateOf(state, item);
  if (mask & LVIS_SELECTED) {
    if (bits & LVIS_SELECTED) {
      if (SingleSelection(state)) {
        // One selected item at most: the others give theirs up first.
        const std::set<int> others = state.selected;
        for (int other : others) {
          if (other != item && !ApplyState(state, other, 0, LVIS_SELECTED)) return false;
        }
      }
      state.selected.insert(item);
    } else {
      state.selected.erase(item);
    }
  }
  if (mask & LVIS_FOCUSED) {
    if (bits & LVIS_FOCUSED) {
      if (state.focus != item && state.focus >= 0) {
        const int old = state.focus;
        // The old focus is cleared, and its change sent, before the new item takes focus, so the
        // parent never sees two focused items. The parent may destroy the window in that
        // notification, so the check that follows stops the call.
        state.focus = -1;
        RedrawItem(state, old);
        NotifyChanged(state, old, LVIS_FOCUSED | (state.selected.count(old) ? LVIS_SELECTED : 0u),
                      state.selected.count(old) ? LVIS_SELECTED : 0u);
        if (!IsWindow(state.self)) return false;
      }
      state.focus = item;
    } else if (state.focus == item) {
      state.focus = -1;
    }
  }
  const UINT after = StateOf(state, item);
  // Nothing is drawn or sent when the bits did not change, for example when an already selected
  // item is selected again.
  if (after == before) return true;
  RedrawItem(state, item);
  NotifyChanged(state, item, before, after);
  // The parent may destroy the window while handling LVN_ITEMCHANGED; false tells callers to stop
  // using state.
  return IsWindow(state.self) != FALSE;
}

// Makes item the only selected one and the focused one.
bool SelectOnly(ListViewState& state, int item) {
  // A negative item only clears the selection, and focus stays where it was.
  const std::set<int> previous = state.selected;
  for (int other : previous) {
    if (other != item && !ApplyState(state, other, 0, LVIS_SELECTED)) return false;
  }
  if (item < 0) return true;
  return ApplyState(state, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ptAction is the pen point; uNewState is filled only for a real item.
void NotifyActivate(ListViewState& state, UINT code, int item, POINT at) {
  NMITEMACTIVATE info{};
  info.iItem = item;
  info.ptAction = at;
  if (item >= 0) info.uNewState = StateOf(state, item);
  NotifyParent(state.self, code, &info.hdr);
}

// Moves indexes at or after from by delta (an insertion or a deletion).
void ShiftIndexes(ListViewState& state, int from, int delta) {
  // On an insertion (delta 1), every index at or after from moves up one. On a deletion (delta
  // -1), the removed index is dropped and later ones move down. Deleting item 3 turns selected {2,
  // 3, 5} into {2, 4}, and a focus of 3 becomes -1.
  std::set<int> moved;
  for (int item : state.selected) {
    if (item < from) {
      moved.insert(item);
    } else if (delta > 0 || item >= from - delta) {
      moved.insert(item + delta);
    }
  }
  state.selected = std::move(moved);
  if (state.focus >= from) {
    state.focus = delta < 0 && state.focus < from - delta ? -1 : state.focus + delta;
  }
}

// texts and callback grow to at least the column count, the subitem plus one, and one. They never
// shrink, so the subitem write below stays in range.
void StoreItemFields(ListItem& item, const LVITEM& in, std::size_t columns) {
  const std::size_t subItem = static_cast<std::size_t>(in.iSubItem);
  const std::size_t needed = std::max({columns, subItem + 1, static_cast<std::size_t>(1)});
  if (item.texts.size() < needed) {
    item.texts.resize(needed);
    item.callback.resize(needed, false);
  }
  if (in.mask & LVIF_TEXT) {
    // LPSTR_TEXTCALLBACK marks the subitem as one whose text the parent supplies, and any stored
    // text is cleared.
    if (in.pszText == LPSTR_TEXTCALLBACK) {
      item.callback[subItem] = true;
      item.texts[subItem].clear();
    } else {
      item.callback[subItem] = false;
      item.texts[subItem] = std::u16string(WideView(in.pszText));
    }
  }
  // Image and lParam belong to the item itself, so only a subitem-0 call sets them.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.param = in.lParam;
  }
}

// Virtual lists and subitem inserts are refused with -1. iItem is clamped, so a negative index
// inserts first and one past the end appends.
int InsertItem(ListViewState& state, const LVITEM& in) {
  if (IsVirtual(state) || in.iSubItem != 0) return -1;
  const int count = static_cast<int>(state.items.size());
  const int index = std::clamp(in.iItem, 0, count);
  ListItem item;
  StoreItemFields(item, in, state.columns.size());
  state.items.insert(state.items.begin() + index, std::move(item));
  // Selection and focus at or after the new index move up one before the parent hears of the item.
  ShiftIndexes(state, index, 1);
  InvalidateRect(state.self, nullptr, TRUE);
  NMLISTVIEW info{};
  info.iItem = index;
  NotifyParent(state.self, LVN_INSERTITEM, &info.hdr);
  if (!IsWindow(state.self)) return index;
  // State is applied last, after LVN_INSERTITEM, so the parent learns the item exists before any
  // LVN_ITEMCHANGED for it.
  if ((in.mask & LVIF_STATE) && in.stateMask != 0) ApplyState(state, index, in.state, in.stateMask);
  return index;
}

// ItemCount gives the virtual count or the number of stored items, depending on the mode.
bool DeleteItem(ListViewState& state, int index) {
  if (index < 0 || index >= ItemCount(state)) return false;
  NMLISTVIEW info{};
  info.iItem = index;
  if (!IsVirtual(state)) info.lParam = state.items[static_cast<std::size_t>(index)].param;
  NotifyParent(state.self, LVN_DELETEITEM, &info.hdr);
  // The parent may delete items or destroy the window while handling LVN_DELETEITEM, so the index
  // is checked again before anything is removed.
  if (!IsWindow(state.self) || index >= ItemCount(state)) return false;
  if (IsVirtual(state)) {
    --state.virtualCount;
  } else {
    state.items.erase(state.items.begin() + index);
  }
  ShiftIndexes(state, index, -1);
  // Sets the current top again against the list that is now one shorter.
  SetTopRow(state, state.top);
  InvalidateRect(state.self, nullptr, TRUE);
  return true;
}

void DeleteAll(ListViewState& state) {
  NMLISTVIEW info{};
  info.iItem = -1;
  // A parent that answers TRUE does not want LVN_DELETEITEM for each item.
  const bool quiet = NotifyParent(state.self, LVN_DELETEALLITEMS, &info.hdr) != 0;
  // The parent may destroy the window while handling any of these notifications, so each step
  // after one stops once the window is gone.
  if (!IsWindow(state.self)) return;
  // A virtual list gets no per-item notifications, since it holds no items to report.
  if (!quiet && !IsVirtual(state)) {
    for (int item = 0; item < static_cast<int>(state.items.size()); ++item) {
      NMLISTVIEW one{};
      one.iItem = item;
      one.lParam = state.items[static_cast<std::size_t>(item)].param;
      NotifyParent(state.self, LVN_DELETEITEM, &one.hdr);
      if (!IsWindow(state.self)) return;
    }
  }
  // Items, selection, focus and scroll are all reset together, with no LVN_ITEMCHANGED sent for
  // the cleared selection.
  state.items.clear();
  state.virtualCount = 0;
  state.selected.clear();
  state.focus = -1;
  state.top = 0;
  InvalidateRect(state.self, nullptr, TRUE);
}

// The special widths LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER.
constexpr int kAutosize = -1;
constexpr int kAutosizeUseHeader = -2;

// Other negative widths are refused; zero and above are stored as given.
BOOL SetColumnWidth(ListViewState& state, int index, int width) {
  if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
  ListColumn& column = state.columns[static_cast<std::size_t>(index)];
  const int padding = ScaleToScreen(8);
  if (width == kAutosizeUseHeader && index == static_cast<int>(state.columns.size()) - 1) {
    // The last column takes the rest of the width.
    const RECT rows = RowsArea(state);
    int used = 0;
    for (int n = 0; n < index; ++n) used += state.columns[static_cast<std::size_t>(n)].width;
    // With rows 240 wide and earlier columns of 60 and 80, the last column takes max(header text +
    // padding, 100).
    width = std::max<int>(ControlTextWidth(state.font, column.text) + padding, rows.right - rows.left - used);
  } else if (width == kAutosizeUseHeader) {
    width = ControlTextWidth(state.font, column.text) + padding;
  } else if (width == kAutosize) {
    width = padding;
    const int count = ItemCount(state);
    int images = 0;
    int imageHeight = 0;
    // Only column 0 makes room for the small image width.
    if (index == 0 && state.smallImages != nullptr) ImageList_GetIconSize(state.smallImages, &images, &imageHeight);
    // A virtual list measures what shows; a plain one every item.
    const int first = IsVirtual(state) ? state.top : 0;
    // The range runs one past the page so the partly shown last row is measured too.
    const int last = IsVirtual(state) ? std::min(count, state.top + RowsPerPage(state) + 1) : count;
    for (int item = first; item < last; ++item) {
      width = std::max(width, ControlTextWidth(state.font, ItemText(state, item, index)) + padding + images);
    }
  } else if (width < 0) {
    return FALSE;
  }
  column.width = width;
  InvalidateRect(state.self, nullptr, TRUE);
  return TRUE;
}

// Walks down, or up with LVNI_ABOVE, starting from the item after start; the selected and focused
// filters combine. A start of -1 searching down begins at item 0, and searching up from -1 finds
// nothing. Returns -1 when no item matches.
int NextItem(const ListViewState& state, int start, UINT flags) {
  const int count = ItemCount(state);
  const bool above = (flags & LVNI_ABOVE) != 0;
  const int step = above ? -1 : 1;
  for (int item = start < 0 && !above ? 0 : start + step; item >= 0 && item < count; item += step) {
    if ((flags & LVNI_SELECTED) && state.selected.count(item) == 0) continue;
    if ((flags & LVNI_FOCUSED) && state.focus != item) continue;
    return item;
  }
  return -1;
}

void HandlePenDown(ListViewState& state, POINT point, bool doubleTap) {
  // Focus is taken first, and the parent's focus notifications may destroy the window.
  if (GetFocus() != state.self) SetFocus(state.self);
  if (!IsWindow(state.self)) return;
  if (HasScrollBar(state)) {
    // The bar is rebuilt from the current count, page and top for each hit test.
    const FlatScrollBar bar(ScrollBarArea(state), ItemCount(state), RowsPerPage(state), state.top);
    // A page step is one row less than a full page, so one row stays in view, and never less than
    // one row; 8 rows scroll by 7.
    const int page = std::max(1, RowsPerPage(state) - 1);
    switch (bar.HitTest(point)) {
      case ScrollPart::UpArrow:
        SetTopRow(state, state.top - 1);
        return;
      case ScrollPart::DownArrow:
        SetTopRow(state, state.top + 1);
        return;
      case ScrollPart::PageUp:
        SetTopRow(state, state.top - page);
        return;
      case ScrollPart::PageDown:
        SetTopRow(state, state.top + page);
        return;
      case ScrollPart::Thumb:
        state.draggingThumb = true;
        // thumbGrab is the pen's offset inside the thumb, so the thumb keeps the same spot under
        // the pen during the drag.
        state.thumbGrab = point.y - bar.Thumb().top;
        SetCapture(state.self);
        return;
      case ScrollPart::None:
        break;
    }
  }
  const int item = ItemAtPoint(state, point);
  // With CS_DBLCLKS the second tap arrives as WM_LBUTTONDBLCLK. It only sends NM_DBLCLK and then
  // LVN_ITEMACTIVATE for a tap on an item, and the selection stays as it is.
  if (doubleTap) {
    if (item < 0) return;
    NotifyActivate(state, NM_DBLCLK, item, point);
    if (IsWindow(state.self)) NotifyActivate(state, LVN_ITEMACTIVATE, item, point);
    return;
  }
  const RECT rows = RowsArea(state);
  if (point.y < rows.top) return;  // the header
  // A tap below the last item gives -1, which clears the selection; the pen is still tracked, so a
  // drag can select.
  if (!SelectOnly(state, item)) return;
  state.penOnRows = true;
  state.pressedItem = item;
  // Capture keeps moves and the lift coming here after the pen leaves the window.
  SetCapture(state.self);
}

void HandlePenMove(ListViewState& state, POINT point) {
  if (state.draggingThumb) {
    const FlatScrollBar bar(ScrollBarArea(state), ItemCount(state), RowsPerPage(state), state.top);
    // The thumb's new top is the pen's y minus the grab offset, and the bar turns it into a top
    // row.
    SetTopRow(state, bar.PositionForThumbTop(point.y - state.thumbGrab));
    return;
  }
  if (!state.penOnRows) return;
  const RECT rows = RowsArea(state);
  int item = -1;
  // Above or below the rows, the list scrolls one row per move message and the edge row takes the
  // selection. With top 10 and 8 rows per page, a move below scrolls to 11 and selects 18.
  if (point.y < rows.top) {
    SetTopRow(state, state.top - 1);
    item = state.top;
  } else if (point.y >= rows.bottom) {
    SetTopRow(state, state.top + 1);
    item = std::min(ItemCount(state), state.top + RowsPerPage(state)) - 1;
  } else {
    // The x is pinned to the rows' left edge, so only the pen's height picks the row.
    item = ItemAtPoint(state, POINT{rows.left, point.y});
  }
  // Selection changes only when the row under the pen is not already focused, so holding the pen
  // still sends nothing.
  if (item >= 0 && state.focus != item) SelectOnly(state, item);
}

void HandlePenUp(ListViewState& state, POINT point) {
  // Both kinds of drag end here. NM_CLICK is sent only when the press was on the rows, and it
  // names the item under the lift point, or -1.
  const bool wasOnRows = state.penOnRows;
  state.draggingThumb = false;
  state.penOnRows = false;
  if (GetCapture() == state.self) ReleaseCapture();
  if (!wasOnRows) return;
  const int item = ItemAtPoint(state, point);
  NotifyActivate(state, NM_CLICK, item, point);
}

// Clamps to 0..count-1, scrolls the item into view, then makes it the only selected and focused
// item. An empty list ignores the key.
void MoveFocus(ListViewState& state, int item) {
  const int count = ItemCount(state);
  if (count == 0) return;
  item = std::clamp(item, 0, count - 1);
  EnsureRowVisible(state, item, false);
  SelectOnly(state, item);
}

bool HandleKey(ListViewState& state, WPARAM key) {
  NMLVKEYDOWN info{};
  info.wVKey = static_cast<WORD>(key);
  // The parent hears every key first, whether the list handles it or not.
  NotifyParent(state.self, LVN_KEYDOWN, &info.hdr);
  if (!IsWindow(state.self)) return true;
  const int page = std::max(1, RowsPerPage(state) - 1);
  // With no focus, up and page up go to item 0 and down goes to from+1 = 0. With focus 5 and a
  // page of 7, page down targets 12, clamped to the last item.
  const int from = state.focus;
  switch (key) {
    case VK_UP:
      MoveFocus(state, from < 0 ? 0 : from - 1);
      return true;
    case VK_DOWN:
      MoveFocus(state, from + 1);
      return true;
    case VK_PRIOR:
      MoveFocus(state, from < 0 ? 0 : from - page);
      return true;
    case VK_NEXT:
      MoveFocus(state, from + page);
      return true;
    case VK_HOME:
      MoveFocus(state, 0);
      return true;
    case VK_END:
      MoveFocus(state, ItemCount(state) - 1);
      return true;
    case VK_RETURN:
      // Enter activates at point 0,0, since there is no pen position.
      if (state.focus >= 0) NotifyActivate(state, LVN_ITEMACTIVATE, state.focus, POINT{0, 0});
      return true;
    // false makes the window procedure pass the key on to DefWindowProc.
    default:
      return false;
  }
}

// A missing text buffer fails the whole call. lParam reads as 0 for a virtual list.
LRESULT GetItem(ListViewState& state, LVITEM* out) {
  if (out == nullptr || out->iItem < 0 || out->iItem >= ItemCount(state) || out->iSubItem < 0) return FALSE;
  if (out->mask & LVIF_TEXT) {
    if (out->pszText == nullptr || out->cchTextMax <= 0) return FALSE;
    CopyWide(out->pszText, static_cast<std::size_t>(out->cchTextMax), ItemText(state, out->iItem, out->iSubItem));
  }
  if (out->mask & LVIF_IMAGE) out->iImage = ShowItem(state, out->iItem, 0, true).image;
  if (out->mask & LVIF_PARAM) {
    out->lParam = IsVirtual(state) ? 0 : state.items[static_cast<std::size_t>(out->iItem)].param;
  }
  // Only the bits asked for in stateMask come back.
  if (out->mask & LVIF_STATE) out->state = StateOf(state, out->iItem) & out->stateMask;
  return TRUE;
}

// A plain list refuses a subitem past the last column, or past 0 when there are no columns, and
// stores the text, image and lParam. A virtual list stores no data, so only the state part
// applies.
LRESULT SetItem(ListViewState& state, const LVITEM* in) {
  if (in == nullptr || in->iItem < 0 || in->iItem >= ItemCount(state) || in->iSubItem < 0) return FALSE;
  if (!IsVirtual(state)) {
    if (in->iSubItem > 0 && static_cast<std::size_t>(in->iSubItem) >= std::max<std::size_t>(state.columns.size(), 1)) {
      return FALSE;
    }
    StoreItemFields(state.items[static_cast<std::size_t>(in->iItem)], *in, state.columns.size());
    RedrawItem(state, in->iItem);
  }
  if ((in->mask & LVIF_STATE) && in->stateMask != 0) ApplyState(state, in->iItem, in->state, in->stateMask);
  return TRUE;
}

std::optional<LRESULT> ListItemMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETITEMCOUNT:
      return ItemCount(state);
    // A plain list only reserves room. A virtual list takes count as its length and drops
    // selection and focus past the new end.
    case LVM_SETITEMCOUNT: {
      const int count = static_cast<int>(wParam);
      if (count < 0) return FALSE;
      if (!IsVirtual(state)) {
        state.items.reserve(static_cast<std::size_t>(count));
        return TRUE;
      }
      state.virtualCount = count;
      // selected is ordered, so lower_bound(count) begins the tail of indexes at or above count.
      state.selected.erase(state.selected.lower_bound(count), state.selected.end());
      if (state.focus >= count) state.focus = -1;
      SetTopRow(state, state.top);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTITEM: {
      const auto* in = reinterpret_cast<const LVITEM*>(lParam);
      return in == nullptr ? -1 : InsertItem(state, *in);
    }
    case LVM_SETITEM:
      return SetItem(state, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEM:
      return GetItem(state, reinterpret_cast<LVITEM*>(lParam));
    // wParam names the item; only the text fields of the passed LVITEM are used.
    case LVM_SETITEMTEXT: {
      const auto* in = reinterpret_cast<const LVITEM*>(lParam);
      if (in == nullptr) return FALSE;
      LVITEM item = *in;
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(wParam);
      return SetItem(state, &item);
    }
    case LVM_GETITEMTEXT: {
      auto* out = reinterpret_cast<LVITEM*>(lParam);
      if (out == nullptr || out->pszText == nullptr || out->cchTextMax <= 0) return 0;
      const int item = static_cast<int>(wParam);
      if (item < 0 || item >= ItemCount(state)) {
        // An item out of range yields an empty string.
        out->pszText[0] = 0;
        return 0;
      }
      const std::u16string text = ItemText(state, item, out->iSubItem);
      CopyWide(out->pszText, static_cast<std::size_t>(out->cchTextMax), text);
      // Returns the characters copied, not counting the terminator; a 10-character text in a
      // buffer of 5 returns 4.
      return static_cast<LRESULT>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(out->cchTextMax) - 1));
    }
    case LVM_DELETEITEM:
      return DeleteItem(state, static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
      DeleteAll(state);
      return TRUE;
    case LVM_SETITEMSTATE: {
      const auto* in = reinterpret_cast<const LVITEM*>(lParam);
      const int item = static_cast<int>(wParam);
      if (in == nullptr || item < -1 || item >= ItemCount(state)) return FALSE;
      if (item >= 0) return ApplyState(state, item, in->state, in->stateMask) ? TRUE : FALSE;
      // -1: every item. Clearing touches only the items that have the
      // state, so a long virtual list is not walked.
      const bool setting = (in->state & in->stateMask & LVIS_SELECTED) != 0;
      // Clearing walks a copy of the selected set, since each call erases from it. Setting walks
      // every item, and only when multiple selection is allowed, so a single-selection list keeps
      // what it has.
      if ((in->stateMask & LVIS_SELECTED) && !setting) {
        const std::set<int> selected = state.selected;
        for (int one : selected) {
          if (!ApplyState(state, one, 0, LVIS_SELECTED)) return FALSE;
        }
      } else if (setting && !SingleSelection(state)) {
        for (int one = 0; one < ItemCount(state); ++one) {
          if (!ApplyState(state, one, LVIS_SELECTED, LVIS_SELECTED)) return FALSE;
        }
      }
      // Focus can be cleared for all items but not set for all; a set focus flag with item -1 is
      // ignored.
      if ((in->stateMask & LVIS_FOCUSED) && (in->state & LVIS_FOCUSED) == 0 && state.focus >= 0) {
        ApplyState(state, state.focus, 0, LVIS_FOCUSED);
      }
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      const int item = static_cast<int>(wParam);
      if (item < 0 || item >= ItemCount(state)) return 0;
      // lParam is the mask of the bits wanted.
      return StateOf(state, item) & static_cast<UINT>(lParam);
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ListSelectionAndViewMessage(ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETSELECTEDCOUNT:
      return static_cast<LRESULT>(state.selected.size());
    case LVM_GETNEXTITEM:
      // Only the low word of lParam carries flags.
      return NextItem(state, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)));
    case LVM_REDRAWITEMS: {
      // The range is cut down to the visible rows; an inverted range fails.
      const int first = std::max(static_cast<int>(wParam), state.top);
      const int last = std::min(static_cast<int>(lParam), state.top + RowsPerPage(state));
      if (static_cast<int>(wParam) > static_cast<int>(lParam)) return FALSE;
      for (int item = first; item <= last; ++item) RedrawItem(state, item);
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= ItemCount(state)) return FALSE;
      EnsureRowVisible(state, static_cast<int>(wParam), lParam != 0);
      return TRUE;
    case LVM_SCROLL:
      // lParam is in pixels and is turned into whole rows, truncating toward zero, so 50 pixels
      // with 20-pixel rows scrolls 2. The horizontal amount is ignored.
      SetTopRow(state, state.top + static_cast<int>(lParam) / RowHeight(state));
      return TRUE;
    case LVM_GETTOPINDEX:
      return state.top;
    case LVM_GETCOUNTPERPAGE:
      return RowsPerPage(state);
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      const int item = static_cast<int>(wParam);
      if (rect == nullptr || item < 0 || item >= ItemCount(state)) return FALSE;
      // On input, rect->left holds the LVIR code. Codes other than icon and label return the whole
      // row.
      const int code = rect->left;
      RECT row = RowRect(state, item);
      int images = 0;
      int imageHeight = 0;
      if (state.smallImages != nullptr) ImageList_GetIconSize(state.smallImages, &images, &imageHeight);
      const int firstWidth = state.columns.empty() ? row.right - row.left : state.columns[0].width;
      // The icon box is a 2-pixel margin plus the image width. The label starts after it plus a
      // second gap and is at most as wide as the first column.
      if (code == LVIR_ICON) {
        row.right = row.left + ScaleToScreen(2) + images;
      } else if (code == LVIR_LABEL) {
        row.left += ScaleToScreen(2) + (images > 0 ? images + ScaleToScreen(2) : 0);
        row.right = std::min<int>(row.right, row.left + firstWidth);
      }
      *rect = row;
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      // Only items are found, and the subitem is always reported as 0.
      info->iItem = ItemAtPoint(state, info->pt);
      info->iSubItem = 0;
      info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      return info->iItem;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ListColumnMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTCOLUMN: {
      const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (in == nullptr) return -1;
      // wParam is clamped, so a large index appends the column.
      const int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(state.columns.size()));
      ListColumn column;
      if (in->mask & LVCF_TEXT) column.text = std::u16string(WideView(in->pszText));
      if (in->mask & LVCF_WIDTH) column.width = std::max(0, in->cx);
      if (in->mask & LVCF_FMT) column.format = in->fmt;
      state.columns.insert(state.columns.begin() + index, std::move(column));
      // Column 0 holds the item's own text, so inserting there shifts no subitems. Items with no
      // more texts than the index are left alone.
      if (!IsVirtual(state) && index > 0) {
        // Subitems after the new column move one along.
        for (ListItem& item : state.items) {
          if (static_cast<std::size_t>(index) < item.texts.size()) {
            item.texts.insert(item.texts.begin() + index, std::u16string());
            item.callback.insert(item.callback.begin() + index, false);
          }
        }
      }
      InvalidateRect(list, nullptr, TRUE);
      return index;
    }
    case LVM_DELETECOLUMN: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
      // Items keep their subitem texts; only the column itself is removed.
      state.columns.erase(state.columns.begin() + index);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMN: {
      auto* out = reinterpret_cast<LVCOLUMN*>(lParam);
      const int index = static_cast<int>(wParam);
      if (out == nullptr || index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
      const ListColumn& column = state.columns[static_cast<std::size_t>(index)];
      if (out->mask & LVCF_TEXT) {
        if (out->pszText == nullptr || out->cchTextMax <= 0) return FALSE;
        CopyWide(out->pszText, static_cast<std::size_t>(out->cchTextMax), column.text);
      }
      if (out->mask & LVCF_WIDTH) out->cx = column.width;
      if (out->mask & LVCF_FMT) out->fmt = column.format;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = index;
      return TRUE;
    }
    case LVM_SETCOLUMN: {
      const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
      const int index = static_cast<int>(wParam);
      if (in == nullptr || index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
      ListColumn& column = state.columns[static_cast<std::size_t>(index)];
      if (in->mask & LVCF_TEXT) column.text = std::u16string(WideView(in->pszText));
      if (in->mask & LVCF_WIDTH) column.width = std::max(0, in->cx);
      if (in->mask & LVCF_FMT) column.format = in->fmt;
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(state.columns.size())) return 0;
      return state.columns[static_cast<std::size_t>(index)].width;
    }
    case LVM_SETCOLUMNWIDTH:
      // LOWORD is read as signed, so the autosize codes arrive as -1 and -2.
      return SetColumnWidth(state, static_cast<int>(wParam), static_cast<SHORT>(LOWORD(lParam)));
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ListStyleMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_SETIMAGELIST: {
      // Any wParam other than LVSIL_SMALL selects the normal image list slot.
      HIMAGELIST& slot = wParam == LVSIL_SMALL ? state.smallImages : state.normalImages;
      HIMAGELIST previous = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      SetTopRow(state, state.top);
      InvalidateRect(list, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? state.smallImages : state.normalImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD previous = state.exStyle;
      // A zero mask means all bits; otherwise only the bits in wParam change. With old bits A|B,
      // mask B and lParam 0, only A is left.
      const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
      state.exStyle = (state.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(list, nullptr, TRUE);
      return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return state.exStyle;
    case LVM_SETBKCOLOR:
      state.background = static_cast<COLORREF>(lParam);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    default:
      return std::nullopt;
  }
}

LRESULT ListViewProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // State is made at WM_NCCREATE so it exists for every later message; messages before then find
  // none and go to DefWindowProc.
  if (message == WM_NCCREATE) {
    auto state = std::make_shared<ListViewState>();
    state->self = list;
    WindowStates<ListViewState>::Attach(list, state);
    return DefWindowProc(list, message, wParam, lParam);
  }
  auto held = WindowStates<ListViewState>::Find(list);
  // A window without state, after WM_NCDESTROY for example, gets default handling.
  if (!held) return DefWindowProc(list, message, wParam, lParam);
  ListViewState& state = *held;
  // Decoded for every message but used only by the pen handlers.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_NCDESTROY:
      WindowStates<ListViewState>::Drop(list);
      return DefWindowProc(list, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(list, &paint);
      if (dc != nullptr) {
        PaintListView(state, dc, paint.rcPaint);
        EndPaint(list, &paint);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // Nonzero tells Windows the background is handled, so no separate erase runs before
      // WM_PAINT.
      return 1;
    case WM_SIZE:
      SetTopRow(state, state.top);
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      // A nonzero low word of lParam asks for a redraw now.
      if (LOWORD(lParam) != 0) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      state.focused = message == WM_SETFOCUS;
      InvalidateRect(list, nullptr, TRUE);
      NMHDR header{};
      NotifyParent(list, state.focused ? NM_SETFOCUS : NM_KILLFOCUS, &header);
      return 0;
    }
    case WM_LBUTTONDOWN:
      HandlePenDown(state, point, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      HandlePenDown(state, point, true);
      return 0;
    case WM_MOUSEMOVE:
      // Moves without the button down are ignored.
      if (wParam & MK_LBUTTON) HandlePenMove(state, point);
      return 0;
    case WM_LBUTTONUP:
      HandlePenUp(state, point);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window ends a row or thumb drag without sending NM_CLICK.
      if (reinterpret_cast<HWND>(lParam) != list) {
        state.penOnRows = false;
        state.draggingThumb = false;
      }
      return 0;
    case WM_KEYDOWN:
      if (HandleKey(state, wParam)) return 0;
      return DefWindowProc(list, message, wParam, lParam);
    default:
      break;
  }
  // Messages not handled above go through the four groups in turn. The first group that returns a
  // value answers, and the rest fall to DefWindowProc.
  if (auto handled = ListItemMessage(list, state, message, wParam, lParam)) return *handled;
  if (auto handled = ListSelectionAndViewMessage(state, message, wParam, lParam)) return *handled;
  if (auto handled = ListColumnMessage(list, state, message, wParam, lParam)) return *handled;
  if (auto handled = ListStyleMessage(list, state, message, wParam, lParam)) return *handled;
  return DefWindowProc(list, message, wParam, lParam);
}

}  // namespace

void RegisterListViewClass() {
  WNDCLASS windowClass{};
  // CS_DBLCLKS makes a quick second tap arrive as WM_LBUTTONDBLCLK, and CS_GLOBALCLASS lets any
  // module in the process create the class.
  windowClass.style = CS_DBLCLKS | CS_GLOBALCLASS;
  windowClass.lpfnWndProc = ListViewProc;
  windowClass.lpszClassName = WC_LISTVIEW;
  RegisterClass(&windowClass);
}

}  // namespace platform
