/*
 * Reads the width, height and bits per pixel from the header of a PNG or BMP file without decoding
 * any pixels. EncodeIconGroup then writes the icon group directory that lists images already
 * stored as separate icon resources. It takes the sizes from the ImageInfo that SniffImage
 * produced for each image.
 */
#include "ByteWriter.h"
#include "Encoders.h"

namespace rc {
namespace {

// PNG header fields are big-endian and BMP fields are little-endian. These helpers do no bounds
// checks, so callers must first confirm that the span holds at + 4 bytes.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
std::uint32_t Little32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Little16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::optional<ImageInfo> SniffImage(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 26 bytes cover the 8-byte signature, the IHDR chunk length and type, the width and height
  // (bytes 16 to 23), the bit depth (byte 24) and the colour type (byte 25).
  if (b.size() >= 26 && std::equal(kPng, kPng + 8, b.begin()) && b[12] == 'I' && b[13] == 'H' && b[14] == 'D' &&
      b[15] == 'R') {
    ImageInfo info{true, BigEndian32(b, 16), BigEndian32(b, 20), 0};
    // Samples per pixel, indexed by IHDR colour type; a zero entry marks a colour type that is
    // refused.
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = b[25];
    if (info.width == 0 || info.height == 0 || colourType > 6 || kChannels[colourType] == 0) return std::nullopt;
    // Bits per pixel is bit depth times samples; for example, depth 8 with colour type 6 gives 8 *
    // 4 = 32.
    info.bitCount = static_cast<std::uint16_t>(b[24] * kChannels[colourType]);
    return info;
  }
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    const std::uint32_t headerSize = Little32(b, 14);
    ImageInfo info;
    // A 12-byte header stores width and height as 16-bit values; headers of 40 bytes or more store
    // them as signed 32-bit values.
    if (headerSize == 12) {
      info = {false, Little16(b, 18), Little16(b, 20), Little16(b, 24)};
    } else if (headerSize >= 40 && b.size() >= 30) {
      const auto width = static_cast<std::int32_t>(Little32(b, 18));
      const auto height = static_cast<std::int32_t>(Little32(b, 22));
      // A negative height means rows run top-down, so its absolute value is used; INT32_MIN is
      // refused because negating it would overflow.
      if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
      info = {false, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height),
              Little16(b, 28)};
    } else {
      return std::nullopt;
    }
    if (info.width == 0 || info.height == 0) return std::nullopt;
    return info;
  }
  return std::nullopt;
}

// The directory is three 16-bit words (0, 1, count), then a 14-byte entry for each image; the
// count is narrowed to 16 bits.
std::vector<std::uint8_t> EncodeIconGroup(const std::vector<IconImage>& images) {
  ByteWriter out;
  out.U16(0);
  out.U16(1);
  out.U16(static_cast<std::uint16_t>(images.size()));
  for (const IconImage& image : images) {
    // 256 pixels is written as 0, as the directory has one byte per side.
    out.U8(static_cast<std::uint8_t>(image.info.width >= 256 ? 0 : image.info.width));
    out.U8(static_cast<std::uint8_t>(image.info.height >= 256 ? 0 : image.info.height));
    out.U8(0);
    out.U8(0);
    out.U16(1);
    out.U16(image.info.bitCount);
    out.U32(image.size);
    out.U16(image.id);
  }
  return out.Take();
}

}  // namespace rc
