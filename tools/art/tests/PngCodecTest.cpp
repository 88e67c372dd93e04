/*
 * Tests of the PNG codec. A gradient raster is encoded, its IHDR is read with the separate header
 * reader from TestPictures, and it is decoded back and compared channel by channel. Two encodes of
 * the same picture must give the same bytes. A grey-plus-alpha file written straight through
 * libpng's simplified API must decode to RGBA. Truncated, corrupted, non-PNG and empty inputs must
 * each give a problem with a message instead of a picture.
 */
#include "PngCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string_view>

#include "TestPictures.h"

namespace art {
namespace {

// Each channel comes from x and y in its own way, so swapped channels or rows show up. Values wrap
// through the uint8_t cast: at x=7, y=3 red is 7*37+3 = 262, stored as 6.
RgbRaster Pattern(Size size) {
  RgbRaster raster(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      std::uint8_t* p = raster.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 37 + y);
      p[1] = static_cast<std::uint8_t>(y * 11);
      p[2] = static_cast<std::uint8_t>(255 - x);
    }
  }
  return raster;
}

TEST(PngCodec, WritesEightBitRgbThatReadsBackExactly) {
  // A 7-pixel row is 21 bytes, not a multiple of four, so a row length that is not word-sized is
  // covered as well as the single pixel.
  for (Size size : {Size{1, 1}, Size{7, 3}, Size{32, 64}}) {
    const RgbRaster picture = Pattern(size);
    auto file = EncodePng(picture);
    ASSERT_TRUE(file) << file.problem().Format();
    const auto header = test::ReadPngHeader(*file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size, size);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, PNG_COLOR_TYPE_RGB);

    auto decoded = DecodePng(*file);
    ASSERT_TRUE(decoded) << decoded.problem().Format();
    ASSERT_EQ(decoded->GetSize(), size);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const std::uint8_t* p = decoded->Pixel(x, y);
        ASSERT_EQ((Rgb{p[0], p[1], p[2]}), ColourAt(picture, x, y)) << x << "," << y;
        // The file was checked above to be plain RGB with no alpha channel, so every decoded pixel
        // must come back fully opaque.
        ASSERT_EQ(p[3], 255);
      }
    }
  }
}

TEST(PngCodec, SamePictureGivesTheSameBytes) {
  auto first = EncodePng(Pattern({9, 5}));
  auto second = EncodePng(Pattern({9, 5}));
  // Both calls get equal rasters, so any byte that differs means the output depends on something
  // besides the pixels.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
}

// Renderers may hand back grey or paletted files; the decoder expands them.
TEST(PngCodec, DecodesGreyWithAlphaToStraightRgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_GA;
  // The pixels are grey and alpha pairs: grey 200 fully opaque, then grey 60 fully transparent.
  const std::uint8_t pixels[] = {200, 255, 60, 0};
  png_alloc_size_t size = 0;
  // With a null buffer the call only stores the needed byte count in size. The second call writes
  // the file, and resize trims the vector to the count actually written.
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
  std::vector<std::uint8_t> file(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr));
  file.resize(size);

  auto decoded = DecodePng(file);
  ASSERT_TRUE(decoded) << decoded.problem().Format();
  const std::uint8_t* opaque = decoded->Pixel(0, 0);
  EXPECT_EQ(opaque[0], 200);
  EXPECT_EQ(opaque[1], 200);
  EXPECT_EQ(opaque[2], 200);
  EXPECT_EQ(opaque[3], 255);
  // Only the alpha of the transparent pixel is pinned; its colour channels are not checked.
  EXPECT_EQ(decoded->Pixel(1, 0)[3], 0);
}

TEST(PngCodec, BrokenInputIsAProblem) {
  auto good = EncodePng(Pattern({8, 8}));
  ASSERT_TRUE(good);
  // Cutting the file at half its length loses the end of the image data and the IEND chunk.
  const std::vector<std::uint8_t> truncated(good->begin(), good->begin() + static_cast<long>(good->size() / 2));
  std::vector<std::uint8_t> corrupted = *good;
  const std::string_view text(reinterpret_cast<const char*>(corrupted.data()), corrupted.size());
  // find returns the first place the chunk type "IDAT" appears. The chunk data starts four bytes
  // later, so data + 6 is the third data byte.
  const std::size_t data = text.find("IDAT");
  ASSERT_NE(data, std::string_view::npos);
  corrupted[data + 6] ^= 0xFF;  // inside the image data, so its checksum fails
  // A GIF signature padded to eight bytes, as long as a PNG signature but with other bytes.
  const std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  const std::vector<std::uint8_t>* inputs[] = {&truncated, &corrupted, &notPng};
  for (const std::vector<std::uint8_t>* bytes : inputs) {
    auto decoded = DecodePng(*bytes);
    ASSERT_FALSE(decoded);
    EXPECT_FALSE(decoded.problem().message.empty());
  }
  // An empty span must be refused as well, not read as a zero-sized picture.
  EXPECT_FALSE(DecodePng(std::span<const std::uint8_t>()));
}

}  // namespace
}  // namespace art
