#include "menu/PopupMenuTracker.h"

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "platform/Errors.h"
#include "platform/Window.h"

namespace platform {
namespace {

constexpr char16_t kPopupMenuClass[] = u"PopupMenuWindow";

thread_local PopupMenuTracker* current = nullptr;

// The label as drawn: "&&" is an ampersand, a single "&" marks the access
// key and is not shown; the part after a tab is the shortcut, drawn at the
// right.
std::pair<std::u16string, std::u16string> Label(const std::u16string& text) {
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

PopupMenuTracker::PopupMenuTracker(HMENU menu, HWND owner, std::vector<MenuItem> items) : menu_(menu), owner_(owner) {
  for (MenuItem& item : items) rows_.push_back(Row{std::move(item), {}});
}

SIZE PopupMenuTracker::Layout() {
  const int textHeight = FontLineHeight(nullptr);
  const int rowHeight = textHeight + ControlScale(5);
  const int separatorHeight = ControlScale(5);
  textLeft_ = ControlScale(14);
  const int rightMargin = ControlScale(10);
  int width = ControlScale(60);
  int y = 0;
  for (Row& row : rows_) {
    int height = rowHeight;
    int rowWidth = 0;
    if (row.item.Separator()) {
      height = separatorHeight;
    } else if (row.item.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT measure{ODT_MENU, 0, static_cast<UINT>(row.item.id), 0,
                                static_cast<UINT>(rowHeight), row.item.itemData};
      SendMessage(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      height = static_cast<int>(std::min<UINT>(measure.itemHeight, 2048));
      rowWidth = static_cast<int>(std::min<UINT>(measure.itemWidth, 2048)) + textLeft_;
    } else {
      const auto [left, right] = Label(row.item.text);
      rowWidth = textLeft_ + ControlTextWidth(nullptr, left) + rightMargin;
      if (!right.empty()) rowWidth += ControlScale(12) + ControlTextWidth(nullptr, right);
    }
    width = std::max(width, rowWidth);
    row.rect = RECT{0, y, 0, y + height};
    y += height;
  }
  for (Row& row : rows_) row.rect.right = width;
  width_ = width;
  return SIZE{width, y};
}

void PopupMenuTracker::PaintRow(HDC dc, std::size_t index) {
  const Row& row = rows_[index];
  const bool hot = static_cast<int>(index) == hot_;
  const MenuItem& item = row.item;
  if (item.Separator()) {
    FillSolid(dc, row.rect, GetSysColor(COLOR_MENU));
    const int y = (row.rect.top + row.rect.bottom) / 2;
    FillSolid(dc, RECT{row.rect.left + ControlScale(2), y, row.rect.right - ControlScale(2), y + 1},
              GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  if (item.flags & MF_OWNERDRAW) {
    UINT state = 0;
    if (hot) state |= ODS_SELECTED;
    if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
    if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
    if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
    DRAWITEMSTRUCT draw{ODT_MENU,         0,  static_cast<UINT>(item.id), ODA_DRAWENTIRE, state,
                        reinterpret_cast<HWND>(menu_), dc, row.rect, item.itemData};
    SendMessage(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  FillSolid(dc, row.rect, hot ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
  COLORREF color = hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
  if (item.Disabled()) color = GetSysColor(COLOR_GRAYTEXT);
  if (item.flags & MF_CHECKED) {
    // A tick in the left column.
    const int x = row.rect.left + ControlScale(4);
    const int y = (row.rect.top + row.rect.bottom) / 2;
    const int size = ControlScale(3);
    for (int n = 0; n <= size; ++n) {
      FillSolid(dc, RECT{x + n, y + n - 1, x + n + 1, y + n + 1}, color);
    }
    for (int n = 0; n <= 2 * size; ++n) {
      FillSolid(dc, RECT{x + size + n, y + size - n - 1, x + size + n + 1, y + size - n + 1}, color);
    }
  }
  const auto [left, right] = Label(item.text);
  const RECT text{row.rect.left + textLeft_, row.rect.top, row.rect.right - ControlScale(6), row.rect.bottom};
  DrawControlText(dc, nullptr, left.c_str(), text, color);
  if (!right.empty()) DrawControlText(dc, nullptr, right.c_str(), text, color, DT_RIGHT);
  if (item.Popup()) {
    // A small arrow marks a pop-up.
    const int x = row.rect.right - ControlScale(7);
    const int y = (row.rect.top + row.rect.bottom) / 2;
    for (int n = 0; n < ControlScale(3); ++n) FillSolid(dc, RECT{x + n, y - (ControlScale(3) - n), x + n + 1, y + (ControlScale(3) - n)}, color);
  }
}

void PopupMenuTracker::Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  FillSolid(dc, client, GetSysColor(COLOR_MENU));
  for (std::size_t n = 0; n < rows_.size(); ++n) PaintRow(dc, n);
  EndPaint(window, &paint);
}

int PopupMenuTracker::RowAt(POINT point) const {
  if (point.x < 0 || point.x >= width_) return -1;
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    const RECT& rect = rows_[n].rect;
    if (point.y >= rect.top && point.y < rect.bottom) return static_cast<int>(n);
  }
  return -1;
}

void PopupMenuTracker::SetHot(int hot) {
  if (hot >= 0 && rows_[static_cast<std::size_t>(hot)].item.Separator()) hot = -1;
  if (hot == hot_) return;
  hot_ = hot;
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
}

void PopupMenuTracker::MoveHot(int step) {
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return;
  int hot = hot_;
  for (int tries = 0; tries < count; ++tries) {
    hot = hot < 0 ? (step > 0 ? 0 : count - 1) : (hot + step + count) % count;
    if (!rows_[static_cast<std::size_t>(hot)].item.Separator()) {
      SetHot(hot);
      return;
    }
  }
}

void PopupMenuTracker::Choose(int row) {
  if (row < 0) return;
  const MenuItem& item = rows_[static_cast<std::size_t>(row)].item;
  // Separators, disabled items and pop-ups choose nothing; the menu stays.
  if (item.Separator() || item.Disabled() || item.Popup()) return;
  chosen_ = static_cast<UINT>(item.id);
  done_ = true;
}

bool PopupMenuTracker::HandleKey(WPARAM key) {
  switch (key) {
    case VK_UP: MoveHot(-1); return true;
    case VK_DOWN: MoveHot(1); return true;
    case VK_RETURN: Choose(hot_); return true;
    case VK_ESCAPE:
    case VK_LEFT: done_ = true; return true;
    default: return true;  // a menu takes every key while it is open
  }
}

LRESULT PopupMenuTracker::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PopupMenuTracker* tracker = current;
  if (tracker == nullptr || tracker->window_ != window) return DefWindowProc(window, message, wParam, lParam);
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: tracker->Paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT client{};
      GetClientRect(window, &client);
      if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        tracker->done_ = true;  // a tap outside cancels
        return 0;
      }
      tracker->penDown_ = true;
      tracker->SetHot(tracker->RowAt(point));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracker->penDown_) tracker->SetHot(tracker->RowAt(point));
      return 0;
    case WM_LBUTTONUP:
      if (!tracker->penDown_) return 0;
      tracker->penDown_ = false;
      tracker->Choose(tracker->RowAt(point));
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window) tracker->done_ = true;
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

void PopupMenuTracker::RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = &PopupMenuTracker::WindowProc;
    windowClass.lpszClassName = kPopupMenuClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

void PopupMenuTracker::Loop() {
  MSG msg{};
  while (!done_) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The program is ending: the menu goes and the loop above hears of it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        done_ = true;
        break;
      }
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        HandleKey(msg.wParam);
        continue;
      }
      if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (!IsWindow(owner_) || !IsWindow(window_)) done_ = true;
      continue;
    }
    SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(window_));
    if (done_ || !IsWindow(owner_)) break;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
    WaitMessage();
  }
}

std::optional<UINT> PopupMenuTracker::Run(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude) {
  if (current != nullptr) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return std::nullopt;
  }
  if ((flags & TPM_NONOTIFY) == 0) {
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  auto items = MenuTable::Instance().Items(menu);
  if (!items || !IsWindow(owner)) return std::nullopt;
  RegisterWindowClass();
  PopupMenuTracker tracker(menu, owner, std::move(*items));
  const SIZE size = tracker.Layout();
  const int width = size.cx + 2;
  const int height = size.cy + 2;  // the border
  int x = at.x;
  int y = at.y;
  if (flags & TPM_RIGHTALIGN) {
    x -= width;
  } else if (flags & TPM_CENTERALIGN) {
    x -= width / 2;
  }
  if (flags & TPM_BOTTOMALIGN) {
    y -= height;
  } else if (flags & TPM_VCENTERALIGN) {
    y -= height / 2;
  }
  // Kept on the screen; a menu that would cover the excluded rectangle
  // goes above it.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (exclude != nullptr && y < exclude->bottom && y + height > exclude->top) y = exclude->top - height;
  x = std::clamp(x, 0, std::max(0, screenWidth - width));
  y = std::clamp(y, 0, std::max(0, screenHeight - height));

  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kPopupMenuClass, u"",
                               WS_POPUP | WS_BORDER, x, y, width, height, owner, nullptr, nullptr, nullptr);
  if (window == nullptr) return std::nullopt;
  current = &tracker;
  tracker.window_ = window;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  SetCapture(window);
  tracker.Loop();
  current = nullptr;
  if (GetCapture() == window) ReleaseCapture();
  DestroyWindow(window);
  return tracker.chosen_;
}

bool PopupMenuTracker::CancelCurrent() {
  if (current == nullptr) return false;
  current->done_ = true;
  if (current->window_ != nullptr) PostMessage(current->window_, WM_NULL, 0, 0);
  return true;
}

}  // namespace platform

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (GetMenuItemCount(menu) < 0) return FALSE;
  const RECT* exclude = params != nullptr && params->cbSize == sizeof(TPMPARAMS) ? &params->rcExclude : nullptr;
  const auto chosen = platform::PopupMenuTracker::Run(menu, flags, POINT{x, y}, owner, exclude);
  if (flags & TPM_RETURNCMD) return chosen ? static_cast<BOOL>(*chosen) : 0;
  if (!chosen) return FALSE;
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() { return platform::PopupMenuTracker::CancelCurrent() ? TRUE : FALSE; }
