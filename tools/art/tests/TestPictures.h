#pragma once
// Helpers the picture generator's tests share: a scratch folder, file
// reading and writing, and readers for the files the generator writes that
// do not go through the generator's own encoders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PictureSpec.h"
#include "Raster.h"

namespace art::test {

// The key colour of the pictures, and the title bar's blue.
inline constexpr Rgb kMagenta{255, 0, 255};
inline constexpr Rgb kTitleBlue{16, 85, 181};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::filesystem::path InputsFolder();
std::string RsvgConvert();

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, std::string_view text);

// What a BMP file's headers say, read field by field.
struct BmpHeader {
  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t xPixelsPerMetre = 0;
  std::uint32_t yPixelsPerMetre = 0;
};
std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> file);
// The pixels of an uncompressed, bottom-up 24-bit BMP; nothing for any
// other file.
std::optional<RgbRaster> ReadBmp24(std::span<const std::uint8_t> file);

// The IHDR fields of a PNG file: size, bit depth and colour type.
struct PngHeader {
  Size size;
  int bitDepth = 0;
  int colourType = 0;
};
std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> file);
// The pixels of a PNG file that has no transparency; nothing otherwise.
std::optional<RgbRaster> ReadOpaquePng(std::span<const std::uint8_t> file);

// The picture in a generated file of either format.
std::optional<RgbRaster> ReadPicture(std::span<const std::uint8_t> file, PictureFormat format);

// Whether every channel of a is within tolerance of b.
bool Near(Rgb a, Rgb b, int tolerance);

}  // namespace art::test
