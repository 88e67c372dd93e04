// The closed field of the drop-down list combo box and the combo box's
// messages. The field shows the selected item and an arrow button; a tap
// or Alt+Down/F4 opens the list, Up and Down change the selection without
// opening it.

#include "controls/ComboBox.h"

#include <algorithm>
#include <optional>

#include "base/WindowStates.h"
#include "controls/ControlMetrics.h"
#include "controls/ControlNotify.h"
#include "controls/ScrollBarDrawing.h"
#include "platform/WideText.h"

namespace platform {
namespace {

// CBS_SORT is read from the live style each time, so a style change affects later insertions.
bool Sorted(HWND combo) { return (GetWindowLong(combo, GWL_STYLE) & CBS_SORT) != 0; }

// An index of -1 appends; with CBS_SORT the given index is ignored and the item goes after every
// item that compares less or equal case-insensitively, so equal texts keep their insertion order.
// With items "apple" and "Cherry", "banana" lands at 1.
int InsertItem(ComboState& state, int index, std::u16string text) {
  const int count = static_cast<int>(state.items.size());
  if (index == -1) index = count;
  if (Sorted(state.self)) {
    index = 0;
    while (index < count && CompareWideNoCase(state.items[static_cast<std::size_t>(index)].text, text) <= 0) ++index;
  }
  // Any other index outside 0..count fails without inserting.
  if (index < 0 || index > count) return CB_ERR;
  state.items.insert(state.items.begin() + index, ComboItem{std::move(text), 0});
  // The selection and, while the list is open, its highlight shift up so they keep pointing at the
  // same items.
  if (state.selection >= index) ++state.selection;
  if (state.list != nullptr && state.hot >= index) ++state.hot;
  return index;
}

// The first item from start + 1 on (wrapping) whose text equals text, or
// with prefix, begins with it; CB_ERR when none does.
int FindItem(const ComboState& state, int start, std::u16string_view text, bool prefix) {
  const int count = static_cast<int>(state.items.size());
  if (count == 0) return CB_ERR;
  // An out-of-range start becomes -1, so the search begins at item 0.
  if (start < -1 || start >= count) start = -1;
  for (int step = 1; step <= count; ++step) {
    // Wraps around once through every item: with 4 items and start 2 it checks 3, 0, 1, then 2.
    const int index = (start + step) % count;
    std::u16string_view item = state.items[static_cast<std::size_t>(index)].text;
    // For a prefix match the item is cut to the search text's length before the case-insensitive
    // compare.
    if (prefix) item = item.substr(0, std::min(item.size(), text.size()));
    if (CompareWideNoCase(item, text) == 0) return index;
  }
  return CB_ERR;
}

RECT ArrowBox(HWND combo) {
  RECT client{};
  GetClientRect(combo, &client);
  // The arrow button is a strip as wide as a vertical scroll bar at the right of the client area.
  return RECT{client.right - ScrollBarWidth(), client.top, client.right, client.bottom};
}

void Paint(HWND combo, ComboState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(combo, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(combo, &client);
  const bool enabled = IsWindowEnabled(combo) != FALSE;
  // The disabled field takes the button face colour.
  FillSolid(dc, client, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
  FrameFlat(dc, client, GetSysColor(COLOR_WINDOWFRAME));

  RECT arrow = ArrowBox(combo);
  FillSolid(dc, arrow, GetSysColor(COLOR_BTNFACE));
  FrameFlat(dc, arrow, GetSysColor(COLOR_WINDOWFRAME));
  // The arrow: a small solid triangle pointing down.
  const int centreX = (arrow.left + arrow.right) / 2;
  const int centreY = (arrow.top + arrow.bottom) / 2;
  // Row 0 is the widest and each row below is one pixel narrower on each side: with 3 rows the
  // widths are 5, 3 and 1, starting one row above the centre.
  const int rows = ScaleToScreen(3);
  const COLORREF arrowColor = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  for (int row = 0; row < rows; ++row) {
    const int half = rows - 1 - row;
    const int y = centreY - rows / 2 + row;
    FillSolid(dc, RECT{centreX - half, y, centreX + half + 1, y + 1}, arrowColor);
  }

  // The text area sits inside the one-pixel frame and stops at the arrow.
  RECT text{client.left + 1, client.top + 1, arrow.left, client.bottom - 1};
  COLORREF textColor = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
  // The focused field is shown highlighted only while the list is closed and the control is
  // enabled.
  if (state.focused && state.list == nullptr && enabled) {
    FillSolid(dc, text, GetSysColor(COLOR_HIGHLIGHT));
    textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  // With no selection (-1) or one past the items, the field shows no text.
  if (state.selection >= 0 && state.selection < static_cast<int>(state.items.size())) {
    RECT inset{text.left + ScaleToScreen(2), text.top, text.right - ScaleToScreen(2), text.bottom};
    DrawControlText(dc, state.font, state.items[static_cast<std::size_t>(state.selection)].text.c_str(), inset,
                    textColor);
  }
  EndPaint(combo, &paint);
}

void Redraw(HWND combo) { InvalidateRect(combo, nullptr, TRUE); }

// GetKeyState sets the high bit, making the value negative, while the key is down.
bool AltDown() { return GetKeyState(VK_MENU) < 0; }

// Keys: Up and Down move the selection (or the list's highlight when it is
// open), Alt+Down and F4 open and close the list, Enter picks the
// highlight, Escape closes the list without picking.
bool HandleKey(HWND combo, ComboState& state, WPARAM key) {
  // Returns true when the key is used; false lets the caller pass it to DefWindowProc.
  const int count = static_cast<int>(state.items.size());
  const bool open = state.list != nullptr;
  // F4 or Alt with Up or Down toggles the list; closing this way picks the highlight.
  if (key == VK_F4 || ((key == VK_DOWN || key == VK_UP) && AltDown())) {
    if (open) {
      CloseComboList(combo, ComboClose::Pick);
    } else {
      OpenComboList(combo);
    }
    return true;
  }
  if (open) {
    switch (key) {
      case VK_RETURN:
        CloseComboList(combo, ComboClose::Pick);
        return true;
      case VK_ESCAPE:
        CloseComboList(combo, ComboClose::Cancel);
        return true;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT: {
        // An empty list swallows the key.
        if (count == 0) return true;
        // A page moves one row less than the list shows, never less than one row.
        const int page = std::max(1, ComboListRows(state) - 1);
        // The first move with no highlight only puts it on the selection (or item 0) without
        // stepping: with hot -1 and selection 4, Down sets hot to 4.
        int hot = state.hot < 0 ? (state.selection < 0 ? 0 : state.selection) : state.hot;
        if (state.hot >= 0) {
          hot += key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
        }
        // The highlight is clamped to the items and scrolled into view.
        state.hot = std::clamp(hot, 0, count - 1);
        ScrollComboListTo(state, state.hot);
        InvalidateRect(state.list, nullptr, TRUE);
        return true;
      }
      default:
        return false;
    }
  }
  int next = state.selection;
  switch (key) {
    case VK_UP:
      // Up with no selection goes to item 0; Down from -1 also reaches 0 after the clamp.
      next = state.selection < 0 ? 0 : state.selection - 1;
      break;
    case VK_DOWN:
      next = state.selection + 1;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    default:
      return false;
  }
  // With no items, Up, Down, Home and End are used but do nothing.
  if (count == 0) return true;
  next = std::clamp(next, 0, count - 1);
  // The selection and its notifications change only when the clamped index differs.
  if (next != state.selection) SetComboSelection(combo, next, true);
  return true;
}

}  // namespace

std::shared_ptr<ComboState> FindComboState(HWND combo) { return WindowStates<ComboState>::Find(combo); }

// An item row is the font's line height plus 2 units; the closed field is the line height plus 7.
int ComboItemHeight(const ComboState& state) { return FontLineHeight(state.font) + ScaleToScreen(2); }

int ComboFieldHeight(const ComboState& state) { return FontLineHeight(state.font) + ScaleToScreen(7); }

// Does not check the index; callers keep it within -1..count-1.
void SetComboSelection(HWND combo, int index, bool notify) {
  auto state = FindComboState(combo);
  if (!state) return;
  state->selection = index;
  Redraw(combo);
  if (!notify) return;
  NotifyCommand(combo, CBN_SELCHANGE);
  // The SELCHANGE handler may destroy the combo box, so SELENDOK is sent only if it still exists.
  if (IsWindow(combo)) NotifyCommand(combo, CBN_SELENDOK);
}

namespace {

std::optional<LRESULT> ComboListMessage(HWND combo, const std::shared_ptr<ComboState>& state, int count, UINT message,
                                        WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (text == nullptr) return CB_ERR;
      // CB_INSERTSTRING takes its position from wParam, where -1 means the end.
      const int index = message == CB_ADDSTRING ? -1 : static_cast<int>(wParam);
      // CB_ADDSTRING appends (or sorts); CB_INSERTSTRING never sorts.
      int result = CB_ERR;
      // Insertion into a sorted combo box keeps the given position instead of sorting.
      if (message == CB_INSERTSTRING && Sorted(combo)) {
        const int at = index == -1 ? count : index;
        if (at < 0 || at > count) return CB_ERR;
        state->items.insert(state->items.begin() + at, ComboItem{std::u16string(WideView(text)), 0});
        if (state->selection >= at) ++state->selection;
        result = at;
      } else {
        result = InsertItem(*state, index, std::u16string(WideView(text)));
      }
      if (result != CB_ERR) {
        Redraw(combo);
        // An open list is repainted too, since it shows the same items.
        if (state->list != nullptr) InvalidateRect(state->list, nullptr, TRUE);
      }
      return result;
    }
    case CB_DELETESTRING: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= count) return CB_ERR;
      state->items.erase(state->items.begin() + index);
      // Deleting the selected item leaves no selection; deleting one before it moves the selection
      // down to stay on the same item.
      if (state->selection == index) {
        state->selection = -1;
      } else if (state->selection > index) {
        --state->selection;
      }
      // The highlight is pulled back onto the last item, or to -1 once the list is empty.
      if (state->hot >= static_cast<int>(state->items.size())) state->hot = static_cast<int>(state->items.size()) - 1;
      Redraw(combo);
      if (state->list != nullptr) InvalidateRect(state->list, nullptr, TRUE);
      // Returns how many items remain.
      return static_cast<LRESULT>(state->items.size());
    }
    case CB_RESETCONTENT:
      // Closing the list may run code that destroys the combo box, so the reset stops if the
      // window is gone.
      if (state->list != nullptr) CloseComboList(combo, ComboClose::Cancel);
      if (!IsWindow(combo)) return CB_ERR;
      state->items.clear();
      state->selection = -1;
      state->top = 0;
      Redraw(combo);
      return CB_OKAY;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ComboSelectionMessage(HWND combo, const std::shared_ptr<ComboState>& state, int count,
                                             UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return state->selection;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(wParam);
      // Clearing the selection with -1 succeeds but still returns CB_ERR.
      if (index == -1) {
        SetComboSelection(combo, -1, false);
        return CB_ERR;
      }
      // An index past the end leaves the selection as it was.
      if (index < 0 || index >= count) return CB_ERR;
      SetComboSelection(combo, index, false);
      return index;
    }
    case CB_GETLBTEXT: {
      const int index = static_cast<int>(wParam);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (index < 0 || index >= count || buffer == nullptr) return CB_ERR;
      const std::u16string& text = state->items[static_cast<std::size_t>(index)].text;
      // The caller's buffer must hold the text plus a terminator, one more than CB_GETLBTEXTLEN
      // reports; the returned length leaves out the terminator.
      std::copy(text.begin(), text.end(), buffer);
      buffer[text.size()] = 0;
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= count) return CB_ERR;
      return static_cast<LRESULT>(state->items[static_cast<std::size_t>(index)].text.size());
    }
    case CB_GETITEMDATA: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= count) return CB_ERR;
      return state->items[static_cast<std::size_t>(index)].data;
    }
    case CB_SETITEMDATA: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= count) return CB_ERR;
      state->items[static_cast<std::size_t>(index)].data = lParam;
      return CB_OKAY;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (text == nullptr) return CB_ERR;
      // wParam is the index after which the search starts; CB_FINDSTRING matches a prefix,
      // CB_FINDSTRINGEXACT the whole text.
      return FindItem(*state, static_cast<int>(wParam), WideView(text), message == CB_FINDSTRING);
    }
    case CB_SELECTSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (text == nullptr) return CB_ERR;
      // Selects the first prefix match without notifying the parent; no match leaves the selection
      // unchanged.
      const int index = FindItem(*state, static_cast<int>(wParam), WideView(text), true);
      if (index != CB_ERR) SetComboSelection(combo, index, false);
      return index;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ComboDropDownMessage(HWND combo, const std::shared_ptr<ComboState>& state, UINT message,
                                            WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_SHOWDROPDOWN:
      // Asking for the state the list already has does nothing; the answer is always TRUE.
      if (wParam != 0 && state->list == nullptr) {
        OpenComboList(combo);
      } else if (wParam == 0 && state->list != nullptr) {
        CloseComboList(combo, ComboClose::Cancel);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->list != nullptr ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
      return ComboItemHeight(*state);
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return CB_ERR;
      GetWindowRect(combo, rect);
      // The dropped rectangle starts at the field's top and is as tall as the creation height, but
      // never shorter than the field: created with cy 100 and a field height of 20, it is 100
      // tall.
      rect->bottom = rect->top + std::max(state->droppedHeight, ComboFieldHeight(*state));
      return CB_OKAY;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ComboInputMessage(HWND combo, const std::shared_ptr<ComboState>& state, int count, UINT message,
                                         WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      state->focused = true;
      Redraw(combo);
      NotifyCommand(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      if (state->list != nullptr) CloseComboList(combo, ComboClose::Cancel);
      // Closing the list may destroy the combo box, so nothing more is done if it is gone.
      if (!IsWindow(combo)) return 0;
      Redraw(combo);
      NotifyCommand(combo, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Focus comes first; the focus change may destroy the window, hence the check before opening
      // the list.
      if (GetFocus() != combo) SetFocus(combo);
      if (IsWindow(combo) && state->list == nullptr) OpenComboList(combo);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKey(combo, *state, wParam)) return 0;
      // Unused keys go to DefWindowProc, so Alt combinations still reach the system.
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      // A null or zero-length buffer gets nothing.
      if (buffer == nullptr || wParam == 0) return 0;
      const std::u16string_view text =
          state->selection >= 0 && state->selection < count
              ? std::u16string_view(state->items[static_cast<std::size_t>(state->selection)].text)
              : std::u16string_view();
      CopyWide(buffer, wParam, text);
      // Reports the copied length, capped to leave room for the terminator: 10 characters into a
      // buffer of 5 report 4.
      return static_cast<LRESULT>(std::min<std::size_t>(text.size(), wParam - 1));
    }
    case WM_GETTEXTLENGTH:
      return state->selection >= 0 && state->selection < count
                 ? static_cast<LRESULT>(state->items[static_cast<std::size_t>(state->selection)].text.size())
                 : 0;
    // The field only ever shows the selected item, so its text cannot be set.
    case WM_SETTEXT:
      return CB_ERR;
    default:
      return std::nullopt;
  }
}

LRESULT ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The state records its own window so InsertItem can read the sort style.
    auto state = std::make_shared<ComboState>();
    state->self = combo;
    WindowStates<ComboState>::Attach(combo, state);
    return DefWindowProc(combo, message, wParam, lParam);
  }
  auto state = WindowStates<ComboState>::Find(combo);
  if (!state) return DefWindowProc(combo, message, wParam, lParam);
  // The count is taken once, before any handler runs; handlers that change the items read the size
  // again afterwards.
  const int count = static_cast<int>(state->items.size());
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The creator's height becomes the dropped list's height, and the window shrinks to the
      // field's height.
      state->droppedHeight = create->cy;
      // The window is the closed field; the height the creator gave is
      // kept for the list, as the handheld's combo box does.
      SetWindowPos(combo, nullptr, 0, 0, create->cx, ComboFieldHeight(*state),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      if (state->list != nullptr) {
        // state->list is cleared before the list is destroyed, so messages sent during the
        // destruction see the list as closed.
        HWND list = state->list;
        state->list = nullptr;
        DestroyWindow(list);
      }
      return 0;
    case WM_NCDESTROY:
      WindowStates<ComboState>::Drop(combo);
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_PAINT:
      Paint(combo, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      {
        RECT rect{};
        GetWindowRect(combo, &rect);
        // A new font changes the field height, so the window is resized to it while keeping its
        // width.
        SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, ComboFieldHeight(*state),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (LOWORD(lParam) != 0) Redraw(combo);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
      Redraw(combo);
      return 0;
    default:
      break;
  }
  if (auto handled = ComboInputMessage(combo, state, count, message, wParam, lParam)) return *handled;
  if (auto handled = ComboListMessage(combo, state, count, message, wParam, lParam)) return *handled;
  if (auto handled = ComboSelectionMessage(combo, state, count, message, wParam, lParam)) return *handled;
  if (auto handled = ComboDropDownMessage(combo, state, message, wParam, lParam)) return *handled;
  return DefWindowProc(combo, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASS windowClass{};
  // The class is global and registers the class of its drop-down list along with it.
  windowClass.style = CS_DBLCLKS | CS_GLOBALCLASS;
  windowClass.lpfnWndProc = ComboProc;
  windowClass.lpszClassName = WC_COMBOBOX;
  RegisterClass(&windowClass);
  RegisterComboDropListClass();
}

}  // namespace platform
