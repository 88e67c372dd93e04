/*
 * Shared helpers for the control tests. CreateParent makes a logging parent window, which must not
 * outlive its ParentLog because the log is held by reference. The pen and key helpers each
 * dispatch messages after every step, so a control handles one input before the next arrives.
 */
#include "ControlsTestSupport.h"

namespace platform::testing {

HWND CreateParent(ParentLog& log, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer) {
  // The parent starts a twelfth of the screen down and fills the rest. On a 320-pixel-tall screen
  // that is y = 26 and a height of 294.
  return CreateRecorded(
      0, WS_POPUP | WS_VISIBLE, 0, GetSystemMetrics(SM_CYSCREEN) / 12, GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYSCREEN) / 12, nullptr,
      [&log, answer](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        // Only commands whose lParam names a control are logged, so commands from menus or
        // accelerators are left out.
        if (message == WM_COMMAND && lParam != 0) log.commands.push_back(HIWORD(wParam));
        if (message == WM_NOTIFY) log.notices.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        // answer sees every message, not only WM_NOTIFY, and it runs after the logging.
        if (answer) return answer(window, message, wParam, lParam);
        return std::nullopt;
      });
}

POINT ToScreen(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

void TapClient(StandaloneScreen& screen, HWND window, int x, int y) {
  const POINT point = ToScreen(window, x, y);
  // The pump between pen down and pen up lets the control handle the press before the release
  // arrives.
  screen.PenDown(point);
  Pump();
  screen.PenUp(point);
  Pump();
}

void DragClient(StandaloneScreen& screen, HWND window, POINT from, POINT to) {
  screen.PenDown(ToScreen(window, from.x, from.y));
  Pump();
  screen.PenMove(ToScreen(window, to.x, to.y));
  Pump();
  screen.PenUp(ToScreen(window, to.x, to.y));
  Pump();
}

void Press(StandaloneScreen& screen, BYTE key) {
  screen.PressKey(key);
  Pump();
}

}  // namespace platform::testing
