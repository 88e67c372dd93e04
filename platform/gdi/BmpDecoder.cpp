/*
 * Decodes an uncompressed or bit-field BMP from memory into top-down 32-bit ARGB pixels with alpha
 * 0xFF. Both the 12-byte core header and info headers of 40 to 1024 bytes are read. The palette,
 * masks and row stride are derived from those headers, and the pixel block is bounds-checked once
 * against the byte count before rows are converted. Rows are stored bottom-up unless the height is
 * negative. Each failure returns ERROR_INVALID_DATA with a reason, except when the size check or
 * allocation fails.
 */
#include "gdi/BmpDecoder.h"

#include <bit>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Both readers take little-endian values and read at and the bytes after it without checking
// bounds.
std::uint32_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
  return Read16(b, at) | (Read16(b, at + 2) << 16);
}

// One colour channel under a bit-field mask, widened to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask >> shift);
  std::uint32_t v = (value & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  // Repeat the bits so that a full channel becomes 255.
  std::uint32_t wide = 0;
  // The channel's bits are repeated and the top 8 are kept. With mask 0x7C00 and value 31, wide
  // becomes 1023, and the shift is ((8+4)/5)*5-8 = 2, giving 255. A value of 16 gives 132.
  for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | v;
  return (wide >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

Error CorruptBmp(const std::string& why) { return MakeError(ERROR_INVALID_DATA, "BMP: " + why); }

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Result<DecodedImage> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // At least 18 bytes are needed: the file header plus the header-size field at offset 14.
  if (!LooksLikeBmp(bytes) || bytes.size() < kFileHeaderSize + 4) return CorruptBmp("not a bitmap file");
  const std::uint64_t pixelOffset = Read32(bytes, 10);
  const std::uint32_t headerSize = Read32(bytes, 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, depth = 0, compression = kBiRgb, colorsUsed = 0;
  std::size_t paletteEntry = 4;
  // The core header has an unsigned 16-bit width, a signed 16-bit height and 3-byte palette
  // entries. The info header has signed 32-bit sizes, compression and a colour count.
  if (headerSize == kCoreHeaderSize) {
    if (bytes.size() < kFileHeaderSize + kCoreHeaderSize) return CorruptBmp("truncated header");
    width = Read16(bytes, 18);
    height = static_cast<std::int16_t>(Read16(bytes, 20));
    planes = Read16(bytes, 22);
    depth = Read16(bytes, 24);
    paletteEntry = 3;
  } else if (headerSize >= kInfoHeaderSize && headerSize <= 1024) {
    if (bytes.size() < kFileHeaderSize + headerSize) return CorruptBmp("truncated header");
    width = static_cast<std::int32_t>(Read32(bytes, 18));
    height = static_cast<std::int32_t>(Read32(bytes, 22));
    planes = Read16(bytes, 26);
    depth = Read16(bytes, 28);
    compression = Read32(bytes, 30);
    colorsUsed = Read32(bytes, 46);
  } else {
    return CorruptBmp("unknown header of " + std::to_string(headerSize) + " bytes");
  }
  if (planes != 1) return CorruptBmp("more than one plane");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (auto size = CheckImageSize(width, height, limits); !size) return size.error();
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    return CorruptBmp(std::to_string(depth) + " bits per pixel");
  }
  std::size_t paletteStart = kFileHeaderSize + headerSize;
  std::uint32_t masks[3] = {0, 0, 0};
  // These are the default channel layouts when no bit-field masks are given: 5-5-5 for 16 bits and
  // 8-8-8 for 32.
  if (depth == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  // The masks are always read at offset 54. Only after a plain 40-byte header do they push the
  // palette back by 12 bytes. Bit fields at other depths are refused as compressed.
  if (compression == kBiBitfields && (depth == 16 || depth == 32)) {
    // The masks follow a plain info header, or sit inside a larger one, at
    // the same place in the file.
    const std::size_t at = kFileHeaderSize + kInfoHeaderSize;
    if (bytes.size() < at + 12) return CorruptBmp("truncated colour masks");
    for (int i = 0; i < 3; ++i) masks[i] = Read32(bytes, at + 4 * static_cast<std::size_t>(i));
    if (headerSize == kInfoHeaderSize) paletteStart += 12;
  } else if (compression != kBiRgb) {
    return CorruptBmp("compressed bitmaps are not supported");
  }

  std::vector<std::uint32_t> palette;
  if (depth <= 8) {
    // A colour count of 0 means 1<<depth entries. Entries are stored blue, green, red.
    std::uint64_t count = colorsUsed != 0 ? colorsUsed : (1u << depth);
    if (count > 256) return CorruptBmp("palette of " + std::to_string(count) + " colours");
    if (paletteStart + count * paletteEntry > bytes.size()) return CorruptBmp("truncated palette");
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t at = paletteStart + static_cast<std::size_t>(i) * paletteEntry;
      palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                        (static_cast<std::uint32_t>(bytes[at + 1]) << 8) | bytes[at]);
    }
  }

  // Rows are padded to 4 bytes: width 5 at 24 bits gives (120+31)/32*4 = 16 bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * depth + 31) / 32 * 4;
  if (pixelOffset > bytes.size() || stride * static_cast<std::uint64_t>(height) > bytes.size() - pixelOffset) {
    return CorruptBmp("truncated pixel data");
  }
  DecodedImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  try {
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "out of memory for a bitmap file");
  }
  for (int y = 0; y < image.height; ++y) {
    // Bottom-up files store the last image row first.
    const int fileRow = topDown ? y : image.height - 1 - y;
    const std::uint8_t* row = bytes.data() + pixelOffset + stride * static_cast<std::uint64_t>(fileRow);
    std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel = 0xFF000000u;
      switch (depth) {
        case 1:
        case 4:
        case 8: {
          const unsigned bitOffset = static_cast<unsigned>(x) * depth;
          // Pixels are packed from the high bits. At depth 4, x=3 gives bitOffset 12, so the low
          // nibble of byte 1 (shift 0). At depth 1, x=0 takes bit 7.
          const unsigned index = (row[bitOffset / 8] >> (8 - depth - bitOffset % 8)) & ((1u << depth) - 1);
          // An index past the palette shows black.
          if (index < palette.size()) pixel = palette[index];
          break;
        }
        case 16:
        case 32: {
          // Each span ends just after the value being read.
          const std::uint32_t value =
              depth == 16
                  ? Read16(std::span(row, 2 * static_cast<std::size_t>(x) + 2), 2 * static_cast<std::size_t>(x))
                  : Read32(std::span(row, 4 * static_cast<std::size_t>(x) + 4), 4 * static_cast<std::size_t>(x));
          pixel |= (Channel(value, masks[0]) << 16) | (Channel(value, masks[1]) << 8) | Channel(value, masks[2]);
          break;
        }
        case 24: {
          const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
          // The three bytes are stored blue, green, red.
          pixel |= (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
          break;
        }
        default:
          break;
      }
      out[x] = pixel;
    }
  }
  return image;
}

}  // namespace platform
