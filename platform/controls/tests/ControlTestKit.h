#pragma once
// A top-level window that holds the control under test and records the
// notifications it sends, on the standalone screen.

#include <vector>

#include "WindowTestKit.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"

namespace platform::testing {

class ControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent_ = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294, nullptr,
                             [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                               if (message == WM_COMMAND) notifications_.push_back({LOWORD(wParam), HIWORD(wParam)});
                               return std::nullopt;
                             });
    Pump();
  }
  HWND Make(LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int width, int height, int id,
            DWORD exStyle = 0) {
    HWND control = CreateWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent_,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    Pump();
    return control;
  }
  // The notifications with code, from control id.
  int Count(int id, int code) const {
    int count = 0;
    for (const auto& [from, what] : notifications_) count += from == id && what == code;
    return count;
  }
  // How many pixels of a window on screen have colour.
  int PixelsOf(HWND window, COLORREF color) {
    RECT rect{};
    GetWindowRect(window, &rect);
    int count = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
      for (LONG x = rect.left; x < rect.right; ++x) count += Screen().Pixel(POINT{x, y}) == color;
    }
    return count;
  }
  std::u16string TextOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowText(window, text, 256);
    return text;
  }

  HWND parent_ = nullptr;
  std::vector<std::pair<int, int>> notifications_;
};

}  // namespace platform::testing
