/*
 * Drives PictureBuilder with the real rsvg-convert on the drawings in the test inputs folder,
 * building one picture from a one-line manifest and reading back the files it writes. The tests
 * check that keyed pictures hold only the exact key or colours near the drawn ones, and that each
 * frame lands in its own cell at both resolutions. They also check the sizes and resolutions in
 * the BMP and PNG files, and that bad drawings are refused with messages starting at the manifest
 * line.
 */
#include "PictureBuilder.h"

#include <gtest/gtest.h>

#include "Manifest.h"
#include "TestPictures.h"

namespace art {
namespace {

using test::kMagenta;
using test::kTitleBlue;

class PictureBuilderTest : public ::testing::Test {
 protected:
  // builder_ is given renderer_, the folder sources are found in, and the manifest name its
  // messages begin with. renderer_ must stay declared before builder_, because members are built
  // in declaration order.
  PictureBuilderTest() : renderer_(test::RsvgConvert()), builder_(renderer_, test::InputsFolder(), "pictures.txt") {}

  // Builds the only picture of a one-line manifest.
  Result<std::vector<PictureVariant>> Build(const std::string& line) {
    // A parse problem is passed on as the build's problem. spec_ keeps a copy of the spec so tests
    // can read its format, frames and sizes after building.
    auto manifest = Manifest::Parse(line, "pictures.txt");
    if (!manifest) return manifest.problem();
    spec_ = manifest->Pictures().at(0);
    return builder_.Build(spec_);
  }

  SvgRenderer renderer_;
  PictureBuilder builder_;
  PictureSpec spec_;
};

// The key stays pure: each pixel is exactly the key or a drawn colour, and
// the anti-aliased rim of a disc keeps the disc's colour instead of being
// mixed with the key. Checked on the file that is written, at both sizes.
TEST_F(PictureBuilderTest, KeyColourStaysPureAtBothResolutions) {
  struct Case {
    const char* line;
    Rgb key;
    Rgb drawn;
    Size low;
    Size high;
  };
  // The near-key drawing differs from the key #1055b5 by one step in blue, so its rim pixels that
  // round onto the key must stay drawn. The last case asks for an explicit 40x40 high-resolution
  // size.
  const Case cases[] = {
      {"disc disc.svg bmp 16x16 1 #ff00ff 2x", kMagenta, {0x30, 0x80, 0xc0}, {16, 16}, {32, 32}},
      {"disc disc.svg png 16x16 1 #1055b5 2x", kTitleBlue, {0x30, 0x80, 0xc0}, {16, 16}, {32, 32}},
      {"near near-key.svg png 16x16 1 #1055b5 2x", kTitleBlue, {0x10, 0x55, 0xb4}, {16, 16}, {32, 32}},
      {"near near-key.svg bmp 16x16 1 #1055b5 40x40", kTitleBlue, {0x10, 0x55, 0xb4}, {16, 16}, {40, 40}},
  };
  for (const Case& c : cases) {
    auto variants = Build(c.line);
    ASSERT_TRUE(variants) << variants.problem().Format();
    // Every case asks for a high-resolution size, so both a low and a high variant are built.
    ASSERT_EQ(variants->size(), 2u) << c.line;
    for (const PictureVariant& variant : *variants) {
      const Size wanted = variant.resolution == Resolution::Low ? c.low : c.high;
      const auto picture = test::ReadPicture(variant.file, spec_.format);
      ASSERT_TRUE(picture) << c.line;
      ASSERT_EQ(picture->GetSize(), wanted) << c.line;
      int keyed = 0;
      int drawn = 0;
      for (int y = 0; y < wanted.height; ++y) {
        for (int x = 0; x < wanted.width; ++x) {
          const Rgb colour = ColourAt(*picture, x, y);
          if (colour == c.key) {
            ++keyed;
          } else {
            ++drawn;
            // Straight colour from the renderer may round by a step or two
            // at the rim; a blend with the key would be far further off.
            EXPECT_TRUE(test::Near(colour, c.drawn, 2))
                << c.line << " " << wanted.ToString() << " (" << x << ", " << y << ") " << colour.ToString();
          }
        }
      }
      EXPECT_GT(keyed, 0) << c.line;
      // More than a quarter of the pixels must be drawn, for example over 64 of the 256 at 16x16.
      EXPECT_GT(drawn, wanted.width * wanted.height / 4) << c.line;
      // The centre is drawn and the corners are background.
      EXPECT_NE(ColourAt(*picture, wanted.width / 2, wanted.height / 2), c.key) << c.line;
      EXPECT_EQ(ColourAt(*picture, 0, 0), c.key) << c.line;
      EXPECT_EQ(ColourAt(*picture, wanted.width - 1, wanted.height - 1), c.key) << c.line;
    }
  }
}

// Frame f holds the colour drawn into cell f, at both resolutions, and
// nothing of the other cells' colours.
TEST_F(PictureBuilderTest, FramesLandInTheirCells) {
  struct Case {
    const char* line;
    std::vector<Rgb> frameColours;
  };
  // strip is two stacked frames of 16x16 at low resolution; grid is 2 columns by 3 rows of 10x10
  // frames, which become 20x20 at high resolution.
  const Case cases[] = {
      {"strip strip.svg bmp 16x32 2:stacked #ff00ff 2x", {{0, 0, 255}, {0, 0xc0, 0}}},
      {"grid grid.svg png 20x30 2x3:grid #ff00ff 2x",
       {{0x10, 0, 0}, {0x20, 0, 0}, {0x30, 0, 0}, {0x40, 0, 0}, {0x50, 0, 0}, {0x60, 0, 0}}},
  };
  for (const Case& c : cases) {
    auto variants = Build(c.line);
    ASSERT_TRUE(variants) << variants.problem().Format();
    ASSERT_EQ(variants->size(), 2u);
    for (const PictureVariant& variant : *variants) {
      const auto picture = test::ReadPicture(variant.file, spec_.format);
      ASSERT_TRUE(picture);
      ASSERT_EQ(picture->GetSize(), spec_.SizeAt(variant.resolution));
      const Size frame = spec_.frames.FrameSize(picture->GetSize());
      for (int index = 0; index < spec_.frames.Count(); ++index) {
        // Frames are numbered row by row: in the 2x3 grid at 20x30, frame 3 is in column 3 % 2 = 1
        // and row 3 / 2 = 1, so its cell starts at (10, 10).
        const int left = index % spec_.frames.columns * frame.width;
        const int top = index / spec_.frames.columns * frame.height;
        int own = 0;
        for (int y = top; y < top + frame.height; ++y) {
          for (int x = left; x < left + frame.width; ++x) {
            const Rgb colour = ColourAt(*picture, x, y);
            // Only the key is skipped; any other pixel in the cell must be near this frame's
            // colour, so colour spilling over from a neighbouring frame fails.
            if (colour == kMagenta) continue;
            EXPECT_TRUE(test::Near(colour, c.frameColours[static_cast<std::size_t>(index)], 2))
                << c.line << " frame " << index << " at " << picture->GetSize().ToString() << ": " << colour.ToString();
            ++own;
          }
        }
        EXPECT_GT(own, frame.width * frame.height / 3) << c.line << " frame " << index;
      }
    }
  }
}

TEST_F(PictureBuilderTest, FormatsCarryTheirResolution) {
  auto bmp = Build("strip strip.svg bmp 16x32 2:stacked #ff00ff 2x");
  ASSERT_TRUE(bmp) << bmp.problem().Format();
  // at(0) is the low-resolution variant and at(1) the high one; 3780 and 7559 pixels per metre are
  // 96 and 192 dpi.
  const auto low = test::ReadBmpHeader(bmp->at(0).file);
  const auto high = test::ReadBmpHeader(bmp->at(1).file);
  ASSERT_TRUE(low && high);
  EXPECT_EQ(bmp->at(0).resolution, Resolution::Low);
  EXPECT_EQ(low->xPixelsPerMetre, 3780u);
  EXPECT_EQ(low->bitsPerPixel, 24);
  EXPECT_EQ(bmp->at(1).resolution, Resolution::High);
  EXPECT_EQ(high->xPixelsPerMetre, 7559u);
  EXPECT_EQ(high->width, 32);
  EXPECT_EQ(high->height, 64);

  auto png = Build("disc disc.svg png 16x16 1 #1055b5 -");
  ASSERT_TRUE(png) << png.problem().Format();
  ASSERT_EQ(png->size(), 1u) << "no high-resolution variant was asked for";
  const auto header = test::ReadPngHeader(png->at(0).file);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->size, (Size{16, 16}));
  EXPECT_EQ(header->bitDepth, 8);
  EXPECT_EQ(header->colourType, 2);  // RGB, no alpha
}

TEST_F(PictureBuilderTest, UnkeyedPicturesKeepEveryColour) {
  // With the key none, the white corner and the magenta at (5, 5) come through unchanged. They are
  // checked on the in-memory variant.picture, where the same point is (10, 10) at high resolution.
  auto variants = Build("panel opaque.svg png 20x10 1 none 2x");
  ASSERT_TRUE(variants) << variants.problem().Format();
  for (const PictureVariant& variant : *variants) {
    const int scale = variant.resolution == Resolution::Low ? 1 : 2;
    EXPECT_EQ(ColourAt(variant.picture, 0, 0), (Rgb{255, 255, 255}));
    // Magenta is an ordinary colour in a picture without a key.
    EXPECT_EQ(ColourAt(variant.picture, 5 * scale, 5 * scale), kMagenta);
  }
}

TEST_F(PictureBuilderTest, BadArtIsNamedWithTheManifestLine) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // The cases are a drawing of the wrong size, an empty frame, a drawing too faint to leave a
  // drawn pixel, and a drawing in the key colour. They also cover an unkeyed drawing with
  // transparency, an SVG the renderer refuses, a missing source, and a drawing with a <text>
  // element.
  const Case cases[] = {
      {"w wrong-size.svg bmp 16x16 1 #ff00ff 2x",
       "wrong-size.svg at 96 dpi: the drawing is 17x16 pixels but the manifest asks for 16x16"},
      {"h half-empty.svg bmp 16x32 2:stacked #ff00ff 2x",
       "half-empty.svg at 96 dpi: frame 1 of frames 0 to 1 (column 0, row 1) is empty"},
      {"f faint.svg png 16x16 1 #ff00ff 2x", "faint.svg at 96 dpi: frame 0 of frames 0 to 0"},
      {"p painted-key.svg png 16x16 1 #ff00ff 2x",
       "painted-key.svg at 96 dpi: the key colour #ff00ff is drawn at pixel (5, 6)"},
      {"o disc.svg png 16x16 1 none 2x", "disc.svg at 96 dpi: pixel (0, 0) is transparent"},
      {"b broken.svg png 16x16 1 #ff00ff 2x", "rsvg-convert could not draw it"},
      {"m missing.svg png 16x16 1 #ff00ff 2x", "source 'missing.svg' of 'm' does not exist"},
      {"t lettering.svg png 16x16 1 #ff00ff 2x", "lettering.svg has a <text> element; turn its lettering into paths"},
  };
  for (const Case& c : cases) {
    auto variants = Build(c.line);
    ASSERT_FALSE(variants) << c.line;
    const std::string message = variants.problem().Format();
    EXPECT_EQ(message.rfind("pictures.txt:1: error: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.line << "\n  gave: " << message;
  }
}

TEST_F(PictureBuilderTest, RendererComplaintIsQuoted) {
  auto variants = Build("b broken.svg png 16x16 1 #ff00ff 2x");
  ASSERT_FALSE(variants);
  const std::string& message = variants.problem().message;
  // The renderer's exit status is followed by its complaint, which names the drawing.
  EXPECT_NE(message.find("could not draw it (status 1): "), std::string::npos) << message;
  EXPECT_NE(message.find("broken.svg"), std::string::npos) << message;
}

TEST(SvgRenderer, MissingProgramIsAProblem) {
  // A program path that does not exist makes Render fail with a problem that names the program it
  // could not start.
  const SvgRenderer renderer("/nonexistent/rsvg-convert");
  auto drawn = renderer.Render(test::InputsFolder() / "disc.svg", std::nullopt);
  ASSERT_FALSE(drawn);
  EXPECT_NE(drawn.problem().message.find("cannot start /nonexistent/rsvg-convert"), std::string::npos)
      << drawn.problem().message;
}

}  // namespace
}  // namespace art
