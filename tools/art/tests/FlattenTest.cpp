#include "Flatten.h"

#include <gtest/gtest.h>

#include "TestPictures.h"

namespace art {
namespace {

using test::kMagenta;
using test::kTitleBlue;

RgbaRaster OnePixel(Rgb colour, std::uint8_t alpha) {
  RgbaRaster raster(Size{1, 1});
  std::uint8_t* p = raster.Pixel(0, 0);
  p[0] = colour.red;
  p[1] = colour.green;
  p[2] = colour.blue;
  p[3] = alpha;
  return raster;
}

TEST(Flatten, KeyedPixelsAreTheKeyOrTheirOwnColour) {
  struct Case {
    Rgb colour;
    int alpha;
    Rgb key;
    Rgb expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, kMagenta, kMagenta},                     // empty background
      {{200, 10, 10}, 127, kMagenta, kMagenta},               // faint edge: background
      {{200, 10, 10}, kDrawnAlpha, kMagenta, {200, 10, 10}},  // half-covered edge keeps its colour
      {{200, 10, 10}, 255, kMagenta, {200, 10, 10}},
      {{254, 0, 255}, 255, kMagenta, {254, 0, 255}},  // one step from the key is still drawn
      {{16, 85, 180}, 200, kTitleBlue, {16, 85, 180}},
      {{255, 0, 255}, 255, kTitleBlue, {255, 0, 255}},  // magenta is an ordinary colour under a blue key
      {{255, 255, 255}, 40, kTitleBlue, kTitleBlue},
      // The rim of a shape drawn one step from the key may round onto the
      // key; it moves one step off it instead of vanishing.
      {{16, 85, 181}, 200, kTitleBlue, {16, 85, 180}},
      {{255, 0, 255}, 254, kMagenta, {255, 0, 254}},
  };
  for (const Case& c : cases) {
    auto flat = Flatten(OnePixel(c.colour, static_cast<std::uint8_t>(c.alpha)), c.key);
    ASSERT_TRUE(flat) << flat.problem().Format();
    EXPECT_EQ(ColourAt(*flat, 0, 0), c.expected) << c.colour.ToString() << " alpha " << c.alpha;
  }
}

TEST(Flatten, DrawingTheKeyColourIsAProblemNamingThePixel) {
  RgbaRaster raster(Size{4, 3});
  std::uint8_t* p = raster.Pixel(2, 1);
  p[0] = 16;
  p[1] = 85;
  p[2] = 181;
  p[3] = 255;
  auto flat = Flatten(raster, kTitleBlue);
  ASSERT_FALSE(flat);
  EXPECT_EQ(flat.problem().message,
            "the key colour #1055b5 is drawn at pixel (2, 1); leave the background transparent and draw in other "
            "colours");
}

TEST(Flatten, WithoutAKeyEveryPixelMustBeOpaque) {
  RgbaRaster raster(Size{3, 2});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = raster.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 50);
      p[1] = static_cast<std::uint8_t>(y * 50);
      p[2] = 255;
      p[3] = 255;
    }
  }
  auto opaque = Flatten(raster, std::nullopt);
  ASSERT_TRUE(opaque) << opaque.problem().Format();
  EXPECT_EQ(ColourAt(*opaque, 2, 1), (Rgb{100, 50, 255}));
  EXPECT_EQ(ColourAt(*opaque, 0, 0), (Rgb{0, 0, 255}));

  raster.Pixel(1, 1)[3] = 254;
  auto holed = Flatten(raster, std::nullopt);
  ASSERT_FALSE(holed);
  EXPECT_NE(holed.problem().message.find("pixel (1, 1) is transparent but the picture has no key colour"),
            std::string::npos)
      << holed.problem().message;
}

}  // namespace
}  // namespace art
