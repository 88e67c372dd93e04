#pragma once
// A picture in memory: 8-bit channels, rows from the top, no padding. Four
// channels (red, green, blue, straight alpha) for what the SVG renderer
// draws; three for the 24-bit pictures the generator writes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PictureSpec.h"

namespace art {

template <int Channels>
class Raster {
 public:
  static constexpr int kChannels = Channels;

  Raster() = default;
  explicit Raster(Size size) : size_(size), bytes_(static_cast<std::size_t>(size.width) * size.height * Channels) {}

  Size GetSize() const { return size_; }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }

  std::uint8_t* Pixel(int x, int y) { return bytes_.data() + Offset(x, y); }
  const std::uint8_t* Pixel(int x, int y) const { return bytes_.data() + Offset(x, y); }
  std::uint8_t* Row(int y) { return Pixel(0, y); }
  const std::uint8_t* Row(int y) const { return Pixel(0, y); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * size_.width + x) * Channels; }

  Size size_;
  std::vector<std::uint8_t> bytes_;
};

using RgbaRaster = Raster<4>;
using RgbRaster = Raster<3>;

inline Rgb ColourAt(const RgbRaster& raster, int x, int y) {
  const std::uint8_t* p = raster.Pixel(x, y);
  return Rgb{p[0], p[1], p[2]};
}

}  // namespace art
