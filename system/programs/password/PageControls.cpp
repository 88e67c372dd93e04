/*
 * Shared pieces for the password pages: child controls placed in 96-dpi units and scaled by a
 * whole factor, a control's text read into a UTF-16 string, and a message loop that ends on the
 * caller's condition or on WM_QUIT.
 */
#include "PageControls.h"

#include "platform/Gdi.h"

namespace platform::password {

HWND Child(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int x, int y, int width, int height) {
  // The factor is 2 when either screen side reaches 480: a 240x320 screen keeps 1, while on a
  // 480x640 screen a 220-wide box becomes 440 pixels wide.
  const int s = GetSystemMetrics(SM_CXSCREEN) >= 480 || GetSystemMetrics(SM_CYSCREEN) >= 480 ? 2 : 1;
  return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x * s, y * s, width * s, height * s, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

std::u16string TextOf(HWND control) {
  // One extra unit leaves room for the terminator GetWindowText writes; the resize then keeps only
  // the characters it copied.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void RunModal(const std::function<bool()>& done, const std::function<bool(const MSG&)>& preTranslate) {
  MSG msg{};
  while (!done()) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage gives 0 for WM_QUIT, whose wParam is the exit code to post again, and -1 on
    // error, which only ends the loop.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace platform::password
