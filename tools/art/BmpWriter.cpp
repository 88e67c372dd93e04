/*
 * Builds a complete 24-bit .bmp file in memory from an RgbRaster. LittleEndianWriter appends 16-
 * and 32-bit fields low byte first to the caller's vector. EncodeBmp writes the 14-byte file
 * header, then the 40-byte information header, then every pixel row, so the byte order matches the
 * file's layout.
 */
#include "BmpWriter.h"

#include <cmath>

namespace art {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void U16(std::uint32_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const RgbRaster& picture, int dpi) {
  const std::uint32_t width = static_cast<std::uint32_t>(picture.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(picture.Height());
  // Each stored row is rounded up to a multiple of four bytes: a width of 5 gives 15 bytes of
  // pixels, padded to 16.
  const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const std::uint32_t imageSize = rowBytes * height;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  // BMP records resolution per metre: 96 dpi is 96 / 0.0254 = 3779.5, rounded to 3780; 192 dpi
  // gives 7559.
  const auto pixelsPerMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));

  std::vector<std::uint8_t> out;
  out.reserve(offset + imageSize);
  LittleEndianWriter le(out);
  out.push_back('B');
  out.push_back('M');
  // The file size field counts both headers plus the padded pixel rows.
  le.U32(offset + imageSize);
  le.U32(0);  // two reserved words
  le.U32(offset);

  le.U32(kInfoHeaderSize);
  le.U32(width);
  le.U32(height);  // positive: the rows are stored bottom-up
  le.U16(1);       // planes
  le.U16(24);      // bits per pixel
  le.U32(0);       // uncompressed
  le.U32(imageSize);
  le.U32(pixelsPerMetre);
  le.U32(pixelsPerMetre);
  le.U32(0);  // no palette
  le.U32(0);

  // Counts y down from height - 1 to 0 without wrapping the unsigned counter; a height of 0 writes
  // no rows.
  for (std::uint32_t y = height; y-- > 0;) {
    const std::uint8_t* row = picture.Row(static_cast<int>(y));
    for (std::uint32_t x = 0; x < width; ++x) {
      // The raster holds red, green, blue per pixel; the file wants blue, green, red, so the bytes
      // are reversed.
      out.push_back(row[x * 3 + 2]);
      out.push_back(row[x * 3 + 1]);
      out.push_back(row[x * 3]);
    }
    for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace art
