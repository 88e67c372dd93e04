/*
 * Builds a temporary device root that describes a screen, and a memory back buffer whose pixels
 * the tests read directly.
 */
#include "ToolkitTestSupport.h"

#include <cstdlib>
#include <string>

#include "foundation/DpiScale.h"

namespace toolkit_test {

ScopedScreen::ScopedScreen(int width, int height, int dpi, const char* orientation) {
  const std::string config = "[screen]\nwidth=" + std::to_string(width) + "\nheight=" + std::to_string(height) +
                             "\ndpi=" + std::to_string(dpi) + "\norientation=" + orientation + "\n";
  root_ = std::make_unique<platform::testing::ScopedDeviceRoot>(config.c_str());
  // Read after the root exists so the cached metrics describe the new screen.
  ReadScreenMetrics();
}

BackBuffer::BackBuffer(int width, int height, COLORREF fill) : width_(width), height_(height) {
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so Row(0) is the top row, as Pixel expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Without a DC, a bitmap or bits nothing can be drawn or read, so the process stops.
  if (dc_ == nullptr || bitmap_ == nullptr || bits == nullptr) std::abort();
  bits_ = static_cast<std::uint8_t*>(bits);
  old_ = SelectObject(dc_, bitmap_);
  HBRUSH brush = CreateSolidBrush(fill);
  const RECT all{0, 0, width, height};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

BackBuffer::~BackBuffer() {
  // The original bitmap goes back in first so the DIB is no longer selected when it is deleted.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

COLORREF BackBuffer::Pixel(int x, int y) const {
  const std::uint8_t* p = Row(y) + static_cast<std::ptrdiff_t>(x) * 4;
  // The DIB stores blue, green, red; RGB takes them in the opposite order.
  return RGB(p[2], p[1], p[0]);
}

std::string Describe(COLORREF colour) {
  return std::to_string(GetRValue(colour)) + "," + std::to_string(GetGValue(colour)) + "," +
         std::to_string(GetBValue(colour));
}

}  // namespace toolkit_test
