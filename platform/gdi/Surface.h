#pragma once
// A pixel buffer: the one kind of image every DC draws into. Bitmaps, DIB
// sections, the screen and window back buffers are all surfaces. Rows are
// 24- or 32-bit BGR(X) as in a DIB, padded to 4 bytes, stored bottom-up or
// top-down; monochrome bitmaps are kept as 32-bit black and white so every
// drawing path serves them too.

#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "gdi/Geometry.h"

namespace platform {

// A colour as it sits in a 32-bit DIB word: 0x00RRGGBB (blue in the lowest
// byte). COLORREF is 0x00BBGGRR.
using Pixel = std::uint32_t;

inline constexpr Pixel ToPixel(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
inline constexpr COLORREF ToColorRef(Pixel pixel) {
  return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

enum class RowOrder { TopDown, BottomUp };

class Surface {
 public:
  // The largest surface, in bytes, and its largest side: enough for any
  // screen and image the suite handles, small enough that a corrupt size can
  // never exhaust memory.
  static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;
  static constexpr int kMaxSide = 32767;

  // depth is 1, 24 or 32 bits per pixel. The pixels start black (white for
  // a monochrome surface, as a fresh monochrome bitmap is).
  static Result<std::shared_ptr<Surface>> Create(int width, int height, int depth, RowOrder order = RowOrder::TopDown);
  // A surface over memory the caller owns (a frame buffer in shared
  // memory), which must outlive the surface. stride is in bytes.
  static Result<std::shared_ptr<Surface>> Wrap(void* bits, int width, int height, int stride, int depth,
                                               RowOrder order);

  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The depth the bitmap reports: 1, 24 or 32.
  int Depth() const { return depth_; }
  int BytesPerPixel() const { return bytesPerPixel_; }
  int Stride() const { return stride_; }
  bool Monochrome() const { return depth_ == 1; }
  RowOrder Order() const { return order_; }
  IntRect Bounds() const { return {0, 0, width_, height_}; }
  // The buffer as a DIB's bits pointer sees it: the first row in memory is
  // the bottom row of a bottom-up surface.
  void* Bits() { return bits_; }

  // Row y counted from the top, whatever the memory order.
  std::uint8_t* Row(int y) {
    return bits_ + static_cast<std::ptrdiff_t>(order_ == RowOrder::TopDown ? y : height_ - 1 - y) * stride_;
  }
  const std::uint8_t* Row(int y) const { return const_cast<Surface*>(this)->Row(y); }

  // Unchecked pixel access; callers clip first.
  Pixel Get(int x, int y) const {
    const std::uint8_t* p = Row(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel_;
    return static_cast<Pixel>(p[0]) | (static_cast<Pixel>(p[1]) << 8) | (static_cast<Pixel>(p[2]) << 16);
  }
  void Set(int x, int y, Pixel pixel) {
    std::uint8_t* p = Row(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel_;
    p[0] = static_cast<std::uint8_t>(pixel);
    p[1] = static_cast<std::uint8_t>(pixel >> 8);
    p[2] = static_cast<std::uint8_t>(pixel >> 16);
  }
  // The colour a pixel of this surface can hold: black or white on a
  // monochrome surface (by brightness), the colour itself otherwise.
  Pixel Representable(Pixel pixel) const;

 private:
  Surface(int width, int height, int depth, int stride, RowOrder order);

  int width_;
  int height_;
  int depth_;
  int bytesPerPixel_;
  int stride_;
  RowOrder order_;
  std::uint8_t* bits_ = nullptr;
  bool owned_ = false;
};

}  // namespace platform
