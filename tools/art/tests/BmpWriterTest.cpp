/*
 * Checks EncodeBmp's output byte for byte. The first test checks the header fields written for
 * rasters of several sizes and two resolutions. The second checks the order, channel swap and
 * padding of the pixel rows that follow the 54 bytes of headers. test::ReadBmpHeader parses the
 * headers back for comparison.
 */
#include "BmpWriter.h"

#include <gtest/gtest.h>

#include "TestPictures.h"

namespace art {
namespace {

// Channel values depend on position, so rows and columns can be told apart. For 16x32, the largest
// size used, the third channel peaks at 200 + 15 + 31 = 246 and never wraps.
RgbRaster Gradient(Size size) {
  RgbRaster raster(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      std::uint8_t* p = raster.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(10 + x);
      p[1] = static_cast<std::uint8_t>(100 + y);
      p[2] = static_cast<std::uint8_t>(200 + x + y);
    }
  }
  return raster;
}

TEST(BmpWriter, HeadersDescribeAnUncompressed24BitBottomUpBitmap) {
  struct Case {
    Size size;
    int dpi;
    std::uint32_t rowBytes;
    std::uint32_t pixelsPerMetre;
  };
  // rowBytes is width times 3 rounded up to a multiple of 4, so 5 pixels give 15 bytes padded to
  // 16. pixelsPerMetre is dpi divided by 0.0254 and rounded, so 96 gives 3779.53, rounded to 3780,
  // and 192 gives 7559.
  const Case cases[] = {
      {{1, 1}, 96, 4, 3780},   {{2, 3}, 96, 8, 3780},   {{3, 2}, 96, 12, 3780},
      {{4, 1}, 192, 12, 7559}, {{5, 2}, 192, 16, 7559}, {{16, 32}, 96, 48, 3780},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> file = EncodeBmp(Gradient(c.size), c.dpi);
    const auto header = test::ReadBmpHeader(file);
    ASSERT_TRUE(header) << c.size.ToString();
    const std::uint32_t imageSize = c.rowBytes * static_cast<std::uint32_t>(c.size.height);
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, so a 2x3 picture
    // takes 54 + 8 * 3 = 78 bytes.
    EXPECT_EQ(file.size(), 54u + imageSize) << c.size.ToString();
    EXPECT_EQ(header->fileSize, file.size());
    EXPECT_EQ(header->pixelOffset, 54u);
    EXPECT_EQ(header->width, c.size.width);
    EXPECT_EQ(header->height, c.size.height);  // positive: bottom-up
    EXPECT_EQ(header->planes, 1);
    EXPECT_EQ(header->bitsPerPixel, 24);
    EXPECT_EQ(header->compression, 0u);
    EXPECT_EQ(header->imageSize, imageSize);
    EXPECT_EQ(header->xPixelsPerMetre, c.pixelsPerMetre);
    EXPECT_EQ(header->yPixelsPerMetre, c.pixelsPerMetre);
  }
}

TEST(BmpWriter, RowsAreStoredBottomUpInBlueGreenRedOrderWithZeroPadding) {
  RgbRaster raster(Size{2, 2});
  const Rgb colours[2][2] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = raster.Pixel(x, y);
      p[0] = colours[y][x].red;
      p[1] = colours[y][x].green;
      p[2] = colours[y][x].blue;
    }
  }
  const std::vector<std::uint8_t> file = EncodeBmp(raster, 96);
  // Each 2-pixel row is 6 bytes of colour plus 2 bytes of zero padding.
  const std::vector<std::uint8_t> pixels(file.begin() + 54, file.end());
  // The bottom row (7 8 9, 10 11 12) comes first, then the top row.
  const std::vector<std::uint8_t> expected = {9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0};
  EXPECT_EQ(pixels, expected);
}

}  // namespace
}  // namespace art
