/*
 * Answers questions about a decoded PNG screenshot. FromPng decodes with default limits, Pixel
 * reads one colour, and Count and Bounds both scan a clipped rectangle through Pixel.
 */
#include "device/tests/ScreenPicture.h"

#include <algorithm>
#include <span>

#include "gdi/PngDecoder.h"

namespace platform::device::testing {

std::optional<ScreenPicture> ScreenPicture::FromPng(const std::string& png) {
  auto image = DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), ImageLimits{});
  if (!image) return std::nullopt;
  return ScreenPicture(std::move(image.value()));
}

Rgb ScreenPicture::Pixel(int x, int y) const {
  // 0xFFFFFFFF has its top byte set, so no colour inside the picture, masked to 24 bits below, can
  // equal it.
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0xFFFFFFFFu;
  // Pixels are stored row by row, and the mask drops the top byte to leave 0xRRGGBB.
  return image_.pixels[static_cast<std::size_t>(y) * image_.width + x] & 0xFFFFFFu;
}

int ScreenPicture::Count(const RECT& area, const PixelTest& test) const {
  int count = 0;
  // The loop bounds clip area to the picture, so an area partly outside counts only its overlap
  // and an inverted one counts nothing.
  for (int y = std::max(0, area.top); y < std::min(image_.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image_.width, area.right); ++x) {
      if (test(Pixel(x, y))) ++count;
    }
  }
  return count;
}

RECT ScreenPicture::Bounds(const RECT& area, const PixelTest& test) const {
  RECT bounds{0, 0, 0, 0};
  bool any = false;
  for (int y = std::max(0, area.top); y < std::min(image_.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image_.width, area.right); ++x) {
      if (!test(Pixel(x, y))) continue;
      // The first passing pixel seeds bounds, since taking the minimum against the zero start
      // would otherwise pin left and top to 0.
      if (!any) bounds = RECT{x, y, x + 1, y + 1};
      any = true;
      bounds.left = std::min<LONG>(bounds.left, x);
      bounds.top = std::min<LONG>(bounds.top, y);
      bounds.right = std::max<LONG>(bounds.right, x + 1);
      bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

}  // namespace platform::device::testing
