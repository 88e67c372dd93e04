#pragma once
// Double-buffered painting: a bitmap the size of a window's client area in
// a memory DC compatible with the window's, drawn into first and then
// copied to the window in one block.

#include <platform/Gdi.h>

namespace gaugelet {

class Offscreen {
 public:
  Offscreen(HDC reference, int width, int height)
      : dc_(CreateCompatibleDC(reference)),
        bitmap_(CreateCompatibleBitmap(reference, width, height)),
        old_(SelectObject(dc_, bitmap_)),
        width_(width),
        height_(height) {}
  ~Offscreen() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  HDC Dc() const { return dc_; }
  // The whole bitmap to (0, 0) of target.
  void CopyTo(HDC target) const { BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  int width_;
  int height_;
};

}  // namespace gaugelet
