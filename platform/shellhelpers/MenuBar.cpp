// The menu bar along the bottom of the screen: buttons from a menu bar
// resource, each sending its command to the owner or opening a pop-up of
// the resource's menu above the bar.

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "base/WindowStates.h"
#include "controls/ControlMetrics.h"
#include "menu/MenuTable.h"
#include "modules/MenuTemplate.h"
#include "platform/Errors.h"
#include "platform/Resources.h"
#include "platform/ShellHelpers.h"
#include "shellhelpers/MenuBar.h"

namespace platform {
namespace {

constexpr char16_t kMenuBarClass[] = u"MenuBarWindow";

// A button's rectangle is in the bar's client coordinates and is filled in by LayOut.
struct MenuBarButton {
  MenuBarButtonTemplate source;
  RECT rect{};
};

// One per bar window; pressed is the index of the button whose pop-up is open, or -1 for none. The
// bar owns menu and destroys it on WM_DESTROY.
struct MenuBarState {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  std::vector<MenuBarButton> buttons;
  int pressed = -1;
};

// Buttons are placed left to right from x = 0, each as tall as the bar. A width is the text plus 8
// units of padding on each side, but at least 36 units: in 96-dpi units, text 20 wide gives 36 and
// text 30 wide gives 46.
void LayOut(MenuBarState& state) {
  int x = 0;
  const int height = SHMenuBarHeight();
  for (MenuBarButton& button : state.buttons) {
    const int width = std::max(ControlTextWidth(nullptr, button.source.text) + 2 * ScaleToScreen(8), ScaleToScreen(36));
    button.rect = RECT{x, 0, x + width, height};
    x += width;
  }
}

void Paint(HWND bar, MenuBarState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(bar, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(bar, &client);
  FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
  // A one-pixel shadow line runs along the top edge of the bar.
  FillSolid(dc, RECT{client.left, client.top, client.right, client.top + 1}, GetSysColor(COLOR_BTNSHADOW));
  for (std::size_t n = 0; n < state.buttons.size(); ++n) {
    const MenuBarButton& button = state.buttons[n];
    const bool pressed = static_cast<int>(n) == state.pressed;
    // The face starts one pixel down, so the pressed highlight does not cover the top shadow line.
    RECT face{button.rect.left, button.rect.top + 1, button.rect.right, button.rect.bottom};
    if (pressed) FillSolid(dc, face, GetSysColor(COLOR_HIGHLIGHT));
    const bool disabled = (button.source.flags & kMenuBarButtonDisabled) != 0;
    COLORREF color = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    if (pressed) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    DrawControlText(dc, nullptr, button.source.text.c_str(), face, color, DT_CENTER);
    // This draws a separator at each button's right edge, inset 4 units from the top and bottom.
    FillSolid(dc,
              RECT{button.rect.right - 1, button.rect.top + ScaleToScreen(4), button.rect.right,
                   button.rect.bottom - ScaleToScreen(4)},
              GetSysColor(COLOR_BTNSHADOW));
  }
  EndPaint(bar, &paint);
}

// Rectangles are half-open, so a point on a shared edge belongs to the right-hand button; -1 means
// no button.
int ButtonAt(const MenuBarState& state, POINT point) {
  for (std::size_t n = 0; n < state.buttons.size(); ++n) {
    const RECT& rect = state.buttons[n].rect;
    if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) {
      return static_cast<int>(n);
    }
  }
  return -1;
}

void Press(HWND bar, MenuBarState& state, int index) {
  const MenuBarButton button = state.buttons[static_cast<std::size_t>(index)];
  if (button.source.flags & kMenuBarButtonDisabled) return;
  HWND owner = state.owner;
  // A button with no pop-up index, or a bar with no menu, sends its command instead.
  HMENU popup =
      button.source.popup >= 0 && state.menu != nullptr ? GetSubMenu(state.menu, button.source.popup) : nullptr;
  if (popup == nullptr) {
    // The command id is posted in the low word, with the bar's handle as lParam.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(button.source.command, 0), reinterpret_cast<LPARAM>(bar));
    return;
  }
  // The pop-up is bottom-aligned at the button's top-left corner in screen coordinates, so it
  // opens above the bar.
  POINT corner{button.rect.left, button.rect.top};
  ClientToScreen(bar, &corner);
  state.pressed = index;
  InvalidateRect(bar, nullptr, TRUE);
  UpdateWindow(bar);
  TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, corner.x, corner.y, owner, nullptr);
  // The bar can be destroyed while the pop-up is tracked; in that case it is not repainted.
  if (!IsWindow(bar)) return;
  state.pressed = -1;
  InvalidateRect(bar, nullptr, TRUE);
}

LRESULT MenuBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  auto held = WindowStates<MenuBarState>::Find(bar);
  // Messages that arrive before state is attached, such as those sent during CreateWindowEx, go to
  // the default procedure.
  if (!held) return DefWindowProc(bar, message, wParam, lParam);
  MenuBarState& state = *held;
  switch (message) {
    case WM_PAINT:
      Paint(bar, state);
      return 0;
    case WM_ERASEBKGND:
      // Erasing is skipped because Paint fills the whole client area.
      return 1;
    // A button acts on release, not on press.
    case WM_LBUTTONUP: {
      const int index = ButtonAt(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (index >= 0) Press(bar, state, index);
      return 0;
    }
    case SHCMBM_GETMENU:
      return reinterpret_cast<LRESULT>(state.menu);
    // The low 16 bits of lParam are matched against button commands; the first matching pop-up
    // button's submenu is returned, and 0 if none matches.
    case SHCMBM_GETSUBMENU:
      for (const MenuBarButton& button : state.buttons) {
        if (button.source.command == static_cast<WORD>(lParam) && button.source.popup >= 0 && state.menu != nullptr) {
          return reinterpret_cast<LRESULT>(GetSubMenu(state.menu, button.source.popup));
        }
      }
      return 0;
    case WM_DESTROY:
      if (state.menu != nullptr) DestroyMenu(state.menu);
      state.menu = nullptr;
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message, so the state is dropped here.
      WindowStates<MenuBarState>::Drop(bar);
      return DefWindowProc(bar, message, wParam, lParam);
    default:
      return DefWindowProc(bar, message, wParam, lParam);
  }
}

void RegisterMenuBarClass() {
  // The static is initialised once, so the class is registered at most once per process; a failed
  // registration is not retried.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = MenuBarProc;
    windowClass.lpszClassName = kMenuBarClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

// The buttons and menu of a menu bar resource; false when it is missing or
// malformed.
bool LoadBar(HINSTANCE instance, UINT id, MenuBarState& state) {
  HRSRC resource = FindResource(instance, MAKEINTRESOURCE(id), RT_MENUBAR);
  if (resource == nullptr) return false;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  if (bytes == nullptr) return false;
  // The resource's bytes are parsed within its reported size; a parse error's code becomes the
  // last error.
  auto parsed = ParseMenuBarTemplate(std::span<const BYTE>(bytes, SizeofResource(instance, resource)));
  if (!parsed) {
    SetLastError(parsed.error().code);
    return false;
  }
  // A menu id of 0 means the bar has no menu.
  if (parsed->menuId != 0) {
    state.menu = LoadMenu(instance, MAKEINTRESOURCE(parsed->menuId));
    if (state.menu == nullptr) return false;
  }
  for (MenuBarButtonTemplate& button : parsed->buttons) state.buttons.push_back(MenuBarButton{std::move(button), {}});
  return true;
}

}  // namespace
}  // namespace platform

int SHMenuBarHeight() { return platform::ScaleToScreen(platform::kMenuBarHeight96); }

namespace platform {
namespace {

// The bar is a topmost, non-activating pop-up spanning the screen's width along the bottom edge.
// If creation fails, the menu it would have owned is destroyed here.
HWND CreateBarWindow(HWND owner, const std::shared_ptr<MenuBarState>& state, bool visible) {
  LayOut(*state);
  RegisterMenuBarClass();
  const int height = SHMenuBarHeight();
  HWND bar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kMenuBarClass, u"", WS_POPUP, 0,
                            GetSystemMetrics(SM_CYSCREEN) - height, GetSystemMetrics(SM_CXSCREEN), height, owner,
                            nullptr, nullptr, nullptr);
  if (bar == nullptr) {
    if (state->menu != nullptr) DestroyMenu(state->menu);
    return nullptr;
  }
  // State is attached only after creation, so messages sent during CreateWindowEx see none.
  WindowStates<MenuBarState>::Attach(bar, state);
  if (visible) {
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    UpdateWindow(bar);
  }
  return bar;
}

// Each top-level item becomes one button; a pop-up item keeps its position as the index GetSubMenu
// uses and has command 0. When the table has no items for the menu, no buttons are added.
void AddMenuButtons(MenuBarState& state) {
  const auto items = MenuTable::Instance().Items(state.menu);
  for (std::size_t n = 0; items && n < items->size(); ++n) {
    const MenuItem& item = (*items)[n];
    MenuBarButton button;
    button.source.text = item.text;
    button.source.popup = item.Popup() ? static_cast<SHORT>(n) : static_cast<SHORT>(-1);
    button.source.command = item.Popup() ? 0 : static_cast<WORD>(item.id);
    if (item.Disabled()) button.source.flags = kMenuBarButtonDisabled;
    state.buttons.push_back(std::move(button));
  }
}

}  // namespace

HWND CreateMenuBarForMenu(HWND owner, HMENU menu, bool visible) {
  auto state = std::make_shared<MenuBarState>();
  state->owner = owner;
  state->menu = menu;
  AddMenuButtons(*state);
  return CreateBarWindow(owner, state, visible);
}

}  // namespace platform

BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
  // The size field must match exactly and the parent must be a live window.
  if (info == nullptr || info->cbSize != sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Resource IDs are 16 bits; a larger one names no resource rather than
  // being cut to another's.
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0 && info->nToolBarId > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  auto state = std::make_shared<platform::MenuBarState>();
  state->owner = info->hwndParent;
  // An empty bar loads nothing and gets no menu and no buttons.
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0) {
    if (info->dwFlags & SHCMBF_HMENU) {
      // The id names a menu: its top-level items are the buttons.
      state->menu = LoadMenu(info->hInstRes, MAKEINTRESOURCE(info->nToolBarId));
      if (state->menu == nullptr) return FALSE;
      platform::AddMenuButtons(*state);
    } else if (!platform::LoadBar(info->hInstRes, info->nToolBarId, *state)) {
      if (state->menu != nullptr) DestroyMenu(state->menu);
      return FALSE;
    }
  }
  HWND bar = platform::CreateBarWindow(info->hwndParent, state, (info->dwFlags & SHCMBF_HIDDEN) == 0);
  if (bar == nullptr) return FALSE;
  // The handle is written back only on success.
  info->hwndMB = bar;
  return TRUE;
}

namespace {

// The menu bar window itself, or the one a window owns; null when none.
HWND MenuBarOf(HWND window) {
  if (platform::WindowStates<platform::MenuBarState>::Find(window)) return window;
  struct Search {
    HWND owner;
    HWND bar;
  } search{window, nullptr};
  // EnumWindows stops at the first bar window that the given window owns.
  EnumWindows(
      [](HWND candidate, LPARAM lParam) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(lParam);
        if (!platform::WindowStates<platform::MenuBarState>::Find(candidate) ||
            GetWindow(candidate, GW_OWNER) != wanted->owner)
          return TRUE;
        wanted->bar = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.bar;
}

}  // namespace

extern "C" BOOL ShowMenuBar(HWND window, BOOL show) {
  // A null window, or one that neither is nor owns a bar, gives ERROR_INVALID_WINDOW_HANDLE.
  HWND bar = window != nullptr ? MenuBarOf(window) : nullptr;
  if (bar == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ShowWindow(bar, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  return TRUE;
}
