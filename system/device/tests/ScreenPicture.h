#pragma once
// A screenshot of the device, decoded, for tests that look at what the
// screen shows: single pixels, and how many pixels of an area (and where)
// pass a test.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gdi/DecodedImage.h"
#include "platform/Types.h"

namespace platform::device::testing {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
using PixelTest = std::function<bool(Rgb)>;

constexpr int RedOf(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Rgb c) { return static_cast<int>(c & 0xFF); }

class ScreenPicture {
 public:
  // Nothing when png is not a PNG picture.
  static std::optional<ScreenPicture> FromPng(const std::string& png);

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  // The pixel's colour; 0xFFFFFFFF (no colour) outside the picture.
  Rgb Pixel(int x, int y) const;
  // How many pixels of area (clipped to the picture) pass test.
  int Count(const RECT& area, const PixelTest& test) const;
  // The smallest rectangle holding every pixel of area that passes test;
  // empty (all zero) when none does.
  RECT Bounds(const RECT& area, const PixelTest& test) const;

 private:
  explicit ScreenPicture(DecodedImage image) : image_(std::move(image)) {}
  DecodedImage image_;
};

}  // namespace platform::device::testing
