#pragma once
// The Almanet stand-in's window: class "Almanet", one page on show. A page
// request (WM_USER, wParam the page code) shows that page: its name is the
// window's title and is written large in the window, below the header that
// names the product.

#include <string>

#include "common/ProgramWindow.h"

namespace platform::almanet {

class AlmanetWindow final : public programs::ProgramWindow {
 public:
  explicit AlmanetWindow(WPARAM firstPage);
  bool Create(HINSTANCE instance);

 protected:
  void PaintContent(HDC dc, const RECT& area) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Show(WPARAM code);

  std::u16string page_;
};

}  // namespace platform::almanet
