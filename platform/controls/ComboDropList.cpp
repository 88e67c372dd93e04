// The combo box's pop-up list: a top-level pop-up under (or, where the
// screen ends, above) the field that holds the pen capture while it is
// open. A pen-down outside it cancels; inside, the item under the pen is
// highlighted as the pen moves, and lifting the pen over an item picks it.
// Dragging past the top or bottom edge scrolls a row per move; the scroll
// bar's arrows and track scroll, and its thumb can be dragged.

#include <algorithm>

#include "controls/ComboBox.h"
#include "controls/ControlMetrics.h"
#include "controls/ControlNotify.h"
#include "controls/ScrollBarDrawing.h"

namespace platform {
namespace {

// The class name that RegisterComboDropListClass registers and CreateComboDropList creates, so
// both must use this one constant.
constexpr char16_t kDropListClass[] = u"ComboDropList";

// Reads back the combo box handle that OpenComboList stores in the list's user data once the list
// has been created; it passes through DWORD because the store writes a LONG.
HWND ComboOf(HWND list) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<DWORD>(GetWindowLong(list, GWL_USERDATA))));
}

// A scroll bar shows only when there are more items than rows: 12 items in 8 rows need one, while
// 8 items in 8 rows do not.
bool NeedsScrollBar(const ComboState& state) { return static_cast<int>(state.items.size()) > ComboListRows(state); }

// The client area less the scroll bar's strip on the right, when there is one; items are painted
// and hit-tested only inside it.
RECT ItemArea(HWND list, const ComboState& state) {
  RECT client{};
  GetClientRect(list, &client);
  if (NeedsScrollBar(state)) client.right -= ScrollBarWidth();
  return client;
}

// Rebuilt on every use from the item count, the rows per page and state.top, so the thumb always
// matches the current scroll.
FlatScrollBar ScrollBarOf(HWND list, const ComboState& state) {
  RECT client{};
  GetClientRect(list, &client);
  const RECT area{client.right - ScrollBarWidth(), client.top, client.right, client.bottom};
  return FlatScrollBar(area, static_cast<int>(state.items.size()), ComboListRows(state), state.top);
}

// The item under a point of the list's client area, or -1.
int ItemAt(HWND list, const ComboState& state, POINT point) {
  // Rows are ComboItemHeight tall and counted from state.top: with top 3, rows 20 pixels tall and
  // y at 45, the index is 3 + 45 / 20 = 5; the blank space below the last item gives -1.
  const RECT area = ItemArea(list, state);
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom) return -1;
  const int index = state.top + (point.y - area.top) / ComboItemHeight(state);
  return index < static_cast<int>(state.items.size()) ? index : -1;
}

void SetTop(HWND list, ComboState& state, int top) {
  // The largest top still fills the list: 12 items in 8 rows allow a top from 0 to 4, and fewer
  // items than rows allow only 0. The highlight is left where it was.
  const int maxTop = std::max(0, static_cast<int>(state.items.size()) - ComboListRows(state));
  top = std::clamp(top, 0, maxTop);
  if (top == state.top) return;
  state.top = top;
  InvalidateRect(list, nullptr, TRUE);
}

void PaintList(HWND list, ComboState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(list, &paint);
  // Erasing is skipped in WM_ERASEBKGND, so this fill does the erasing.
  if (dc == nullptr) return;
  const RECT area = ItemArea(list, state);
  FillSolid(dc, area, GetSysColor(COLOR_WINDOW));
  const int height = ComboItemHeight(state);
  const int rows = ComboListRows(state);
  for (int row = 0; row < rows; ++row) {
    const int index = state.top + row;
    // Fewer items than rows leave the remaining rows blank.
    if (index >= static_cast<int>(state.items.size())) break;
    const RECT box{area.left, area.top + row * height, area.right, area.top + (row + 1) * height};
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    if (index == state.hot) {
      FillSolid(dc, box, GetSysColor(COLOR_HIGHLIGHT));
      color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // The text is inset by two scaled pixels on each side of its row.
    const RECT text{box.left + ScaleToScreen(2), box.top, box.right - ScaleToScreen(2), box.bottom};
    DrawControlText(dc, state.font, state.items[static_cast<std::size_t>(index)].text.c_str(), text, color);
  }
  if (NeedsScrollBar(state)) ScrollBarOf(list, state).Draw(dc);
  EndPaint(list, &paint);
}

// Follows the pen. A point beside the item area, such as over the scroll bar, changes nothing. A
// point above or below it scrolls one row per call and highlights the new edge row. With top 4, 8
// rows and 12 items, a pen below keeps top at 4 and highlights min(12, 12) - 1 = 11.
void Track(HWND list, ComboState& state, POINT point) {
  const RECT area = ItemArea(list, state);
  if (point.x < area.left || point.x >= area.right) return;
  if (point.y < area.top) {
    SetTop(list, state, state.top - 1);
    state.hot = state.top;
  } else if (point.y >= area.bottom) {
    SetTop(list, state, state.top + 1);
    state.hot = std::min(state.top + ComboListRows(state), static_cast<int>(state.items.size())) - 1;
  } else {
    const int index = ItemAt(list, state, point);
    if (index < 0) return;
    state.hot = index;
  }
  InvalidateRect(list, nullptr, TRUE);
}

// The shared pointer keeps the state alive while a notification that CloseComboList sends lets the
// parent destroy the combo box.
LRESULT DropListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = ComboOf(list);
  auto state = combo != nullptr ? FindComboState(combo) : nullptr;
  // CloseComboList clears state->list before it releases the capture and destroys the window, so
  // the messages that follow from that reach DefWindowProc here and do not close the list a second
  // time.
  if (!state || state->list != list) return DefWindowProc(list, message, wParam, lParam);
  // Meaningful only for the pen messages below; it is computed for every message.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      PaintList(list, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT client{};
      GetClientRect(list, &client);
      // The list holds the capture, so a tap anywhere on the screen arrives here in client
      // coordinates; a tap outside the client area cancels.
      const bool inside =
          point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
      if (!inside) {
        CloseComboList(combo, ComboClose::Cancel);
        return 0;
      }
      if (NeedsScrollBar(*state)) {
        const FlatScrollBar bar = ScrollBarOf(list, *state);
        // A page keeps one row in view: 8 rows page by 7, and a single row still pages by 1.
        const int page = std::max(1, ComboListRows(*state) - 1);
        switch (bar.HitTest(point)) {
          case ScrollPart::UpArrow:
            SetTop(list, *state, state->top - 1);
            return 0;
          case ScrollPart::DownArrow:
            SetTop(list, *state, state->top + 1);
            return 0;
          case ScrollPart::PageUp:
            SetTop(list, *state, state->top - page);
            return 0;
          case ScrollPart::PageDown:
            SetTop(list, *state, state->top + page);
            return 0;
          case ScrollPart::Thumb:
            state->draggingThumb = true;
            // Remembers where on the thumb the pen holds it, so the thumb keeps that offset under
            // the pen while it is dragged.
            state->thumbGrab = point.y - bar.Thumb().top;
            return 0;
          // A point on the bar outside every part goes on to the item handling below.
          case ScrollPart::None:
            break;
        }
      }
      // Only a pen marked as in the list can pick an item when it is lifted.
      state->penInList = true;
      Track(list, *state, point);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Movement without the button down is ignored, so the highlight follows only a pressed pen.
      if ((wParam & MK_LBUTTON) == 0) return 0;
      if (state->draggingThumb) {
        // The thumb's new top is the pen's y less the grab offset; SetTop clamps the resulting
        // position.
        SetTop(list, *state, ScrollBarOf(list, *state).PositionForThumbTop(point.y - state->thumbGrab));
        return 0;
      }
      {
        // The pen that opened the list on the field may slide into it.
        const RECT area = ItemArea(list, *state);
        const bool overItems =
            point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
        // Once the pen is in the list it stays tracked, so sliding past the top or bottom edge
        // keeps scrolling.
        if (overItems) state->penInList = true;
      }
      if (state->penInList) Track(list, *state, point);
      return 0;
    case WM_LBUTTONUP: {
      // Ending a thumb drag never picks an item.
      if (state->draggingThumb) {
        state->draggingThumb = false;
        return 0;
      }
      // A lift over blank space, or after a press that never entered the items, leaves the list
      // open, and the flag is reset so the next lift needs a new press or move.
      const bool picked = state->penInList && ItemAt(list, *state, point) >= 0;
      state->penInList = false;
      if (picked) {
        // The item under the pen is picked, not whatever the highlight last held.
        state->hot = ItemAt(list, *state, point);
        CloseComboList(combo, ComboClose::Pick);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Someone else took the pen: the list cannot go on tracking it.
      if (reinterpret_cast<HWND>(lParam) != list) CloseComboList(combo, ComboClose::Cancel);
      return 0;
    default:
      return DefWindowProc(list, message, wParam, lParam);
  }
}

}  // namespace

int ComboListRows(const ComboState& state) {
  const int count = static_cast<int>(state.items.size());
  const int height = ComboItemHeight(state);
  // The space the creator's height leaves below the field, less 2 for the border. For example, a
  // height of 200, a field of 24 and rows of 20 leave 174, which is 8 rows.
  const int room = state.droppedHeight - ComboFieldHeight(state) - 2;
  const int wanted = std::max(1, room / height);
  // The screen rows below a field, less one: a screen 320 tall gives (320 - 24) / 20 - 1 = 13. The
  // result is the smallest of the item count, the wanted rows and this, and never below 1, even
  // with no items.
  const int screenRows = std::max(1, (GetSystemMetrics(SM_CYSCREEN) - ComboFieldHeight(state)) / height - 1);
  return std::max(1, std::min({count, wanted, screenRows}));
}

// Scrolls as little as possible: with 8 rows and top 0, item 10 sets top to 3, and an item above
// the view becomes the top. The top is updated even while no list is open, so OpenComboList can
// place it before creating the window.
void ScrollComboListTo(ComboState& state, int item) {
  const int rows = ComboListRows(state);
  int top = state.top;
  if (item < top) top = item;
  if (item >= top + rows) top = item - rows + 1;
  top = std::clamp(top, 0, std::max(0, static_cast<int>(state.items.size()) - rows));
  if (top != state.top && state.list != nullptr) InvalidateRect(state.list, nullptr, TRUE);
  state.top = top;
}

void RegisterComboDropListClass() {
  WNDCLASS windowClass{};
  windowClass.style = CS_GLOBALCLASS;
  windowClass.lpfnWndProc = DropListProc;
  windowClass.lpszClassName = kDropListClass;
  RegisterClass(&windowClass);
}

HWND CreateComboDropList(HWND combo, const RECT& screen) {
  // WM_EX_NOACTIVATE here, with SW_SHOWNOACTIVATE when it is shown, keeps activation where it was
  // while the list is open.
  return CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kDropListClass, u"", WS_POPUP | WS_BORDER,
                        screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top, combo, nullptr,
                        nullptr, nullptr);
}

void OpenComboList(HWND combo) {
  auto state = FindComboState(combo);
  if (!state || state->list != nullptr) return;
  // The parent may change the items, destroy the combo box or open the list from inside this
  // notification, so both checks are repeated afterwards.
  NotifyCommand(combo, CBN_DROPDOWN);
  if (!IsWindow(combo) || state->list != nullptr) return;
  RECT field{};
  GetWindowRect(combo, &field);
  // The rows are counted after CBN_DROPDOWN, so items the parent adds in it are included; the + 2
  // makes room for WS_BORDER.
  const int rows = ComboListRows(*state);
  const int height = rows * ComboItemHeight(*state) + 2;
  RECT screen{field.left, field.bottom, field.right, field.bottom + height};
  // The list goes above the field only when it would pass the bottom of the screen and fits above;
  // otherwise it stays below, even if the screen cuts it off.
  if (screen.bottom > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0) {
    screen = RECT{field.left, field.top - height, field.right, field.top};
  }
  // The highlight starts on the selection, and the list scrolls so it shows: with selection 10 and
  // 8 rows, top becomes 3.
  state->hot = state->selection;
  state->top = 0;
  state->penInList = false;
  state->draggingThumb = false;
  if (state->hot >= 0) ScrollComboListTo(*state, state->hot);
  HWND list = CreateComboDropList(combo, screen);
  if (list == nullptr) return;
  // The combo handle is stored before state->list is set, and messages sent while the window is
  // being created find state->list still null, so DropListProc hands them to DefWindowProc.
  SetWindowLong(list, GWL_USERDATA, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(combo)));
  state->list = list;
  ShowWindow(list, SW_SHOWNOACTIVATE);
  UpdateWindow(list);
  // From here on every pen message goes to the list until CloseComboList releases the capture.
  SetCapture(list);
  InvalidateRect(combo, nullptr, TRUE);
}

void CloseComboList(HWND combo, ComboClose how) {
  auto state = FindComboState(combo);
  if (!state || state->list == nullptr) return;
  HWND list = state->list;
  // The list is gone before anyone hears of it, so a parent that opens it
  // again from a notification gets a new one.
  state->list = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  // A pick whose highlight is not a valid item ends as a cancel.
  if (how == ComboClose::Pick && state->hot >= 0 && state->hot < static_cast<int>(state->items.size())) {
    const int picked = state->hot;
    if (picked != state->selection) {
      state->selection = picked;
      InvalidateRect(combo, nullptr, TRUE);
      NotifyCommand(combo, CBN_SELCHANGE);
      // A parent may destroy the combo box during any notification, so each later step checks
      // IsWindow first; the held shared pointer keeps the state readable until then.
      if (!IsWindow(combo)) return;
    }
    // Picking the item that is already selected sends only CBN_SELENDOK.
    NotifyCommand(combo, CBN_SELENDOK);
  } else {
    NotifyCommand(combo, CBN_SELENDCANCEL);
  }
  if (!IsWindow(combo)) return;
  InvalidateRect(combo, nullptr, TRUE);
  NotifyCommand(combo, CBN_CLOSEUP);
}

}  // namespace platform
