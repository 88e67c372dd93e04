/*
 * Shared helpers for the picture generator's tests. They provide a scratch folder made with
 * mkdtemp and removed recursively, whole-file reads and writes, and BMP and PNG readers. The
 * header readers pull fields from fixed byte offsets, and ReadBmp24 decodes pixels by hand, so
 * neither depends on the generator's encoders. PNG pixels go through DecodePng. ReadPicture picks
 * ReadBmp24 or ReadOpaquePng by format. Both give a top-down RGB raster, or nullopt when the file
 * is not the kind they accept.
 */
#include "TestPictures.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "PngCodec.h"

namespace art::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "voltora-art-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so pattern then holds the created
  // path. If it fails the process aborts, since no test can go on without the folder.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
  std::filesystem::remove_all(path_, error);
}

std::filesystem::path InputsFolder() { return VOLTORA_ART_TEST_INPUTS; }
std::string RsvgConvert() { return VOLTORA_RSVG_CONVERT; }

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// Reads count bytes little-endian by starting at the highest byte and shifting earlier ones up.
// For bytes 36 00, i=1 gives 0x00 and i=0 gives 0x0036 = 54.
std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

std::uint32_t Be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

}  // namespace

std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> file) {
  // 54 is the 14-byte file header plus the 40-byte info header. biSize must be exactly 40, so
  // files with other info header sizes are refused.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || Le(file, 14, 4) != 40) return std::nullopt;
  BmpHeader header;
  header.fileSize = Le(file, 2, 4);
  header.pixelOffset = Le(file, 10, 4);
  // Width and height are read as signed, so a negative (top-down) height reaches ReadBmp24 as
  // negative and is refused there.
  header.width = static_cast<std::int32_t>(Le(file, 18, 4));
  header.height = static_cast<std::int32_t>(Le(file, 22, 4));
  header.planes = static_cast<std::uint16_t>(Le(file, 26, 2));
  header.bitsPerPixel = static_cast<std::uint16_t>(Le(file, 28, 2));
  header.compression = Le(file, 30, 4);
  header.imageSize = Le(file, 34, 4);
  header.xPixelsPerMetre = Le(file, 38, 4);
  header.yPixelsPerMetre = Le(file, 42, 4);
  return header;
}

std::optional<RgbRaster> ReadBmp24(std::span<const std::uint8_t> file) {
  const auto header = ReadBmpHeader(file);
  if (!header || header->bitsPerPixel != 24 || header->compression != 0 || header->width <= 0 || header->height <= 0) {
    return std::nullopt;
  }
  // Rows are padded to four bytes. A width of 7 needs 21 bytes, and (21+3)/4*4 = 24.
  const std::size_t rowBytes = (static_cast<std::size_t>(header->width) * 3 + 3) / 4 * 4;
  // Every padded row must lie inside the file from pixelOffset on, so the reads below stay in
  // bounds.
  if (file.size() < header->pixelOffset + rowBytes * static_cast<std::size_t>(header->height)) return std::nullopt;
  RgbRaster raster(Size{header->width, header->height});
  for (int y = 0; y < header->height; ++y) {
    // The file stores rows bottom-up, so raster row y comes from file row height-1-y.
    const std::size_t row = header->pixelOffset + rowBytes * static_cast<std::size_t>(header->height - 1 - y);
    for (int x = 0; x < header->width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x) * 3;
      std::uint8_t* pixel = raster.Pixel(x, y);
      // BMP pixels are stored blue, green, red.
      pixel[0] = file[at + 2];
      pixel[1] = file[at + 1];
      pixel[2] = file[at];
    }
  }
  return raster;
}

std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes covers the 8-byte signature, the chunk length and type (8 bytes), the 13 IHDR data
  // bytes and their 4-byte CRC. Only the signature and chunk type are checked, not the CRC.
  if (file.size() < 33 || !std::equal(kSignature, kSignature + 8, file.begin())) return std::nullopt;
  if (file[12] != 'I' || file[13] != 'H' || file[14] != 'D' || file[15] != 'R') return std::nullopt;
  PngHeader header;
  // IHDR fields are big-endian: width at 16, height at 20, bit depth at 24, colour type at 25.
  header.size = Size{static_cast<int>(Be32(file, 16)), static_cast<int>(Be32(file, 20))};
  header.bitDepth = file[24];
  header.colourType = file[25];
  return header;
}

std::optional<RgbRaster> ReadOpaquePng(std::span<const std::uint8_t> file) {
  auto decoded = DecodePng(file);
  if (!decoded) return std::nullopt;
  RgbRaster raster(decoded->GetSize());
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const std::uint8_t* in = decoded->Pixel(x, y);
      // One pixel that is not fully opaque rejects the whole file.
      if (in[3] != 255) return std::nullopt;
      std::copy(in, in + 3, raster.Pixel(x, y));
    }
  }
  return raster;
}

std::optional<RgbRaster> ReadPicture(std::span<const std::uint8_t> file, PictureFormat format) {
  return format == PictureFormat::Bmp ? ReadBmp24(file) : ReadOpaquePng(file);
}

// The check is inclusive per channel, so a tolerance of 0 means an exact match.
bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace art::test
