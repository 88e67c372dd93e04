/*
 * Turns a straight-alpha RGBA raster into a 24-bit raster, pixel by pixel, or stops at the first
 * pixel that cannot be placed. The result is the same size as the input, and each problem names
 * the pixel that caused it.
 */
#include "Flatten.h"

namespace art {

namespace {

std::string At(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

Result<RgbRaster> Flatten(const RgbaRaster& drawn, std::optional<Rgb> key) {
  RgbRaster flat(drawn.GetSize());
  for (int y = 0; y < drawn.Height(); ++y) {
    for (int x = 0; x < drawn.Width(); ++x) {
      const std::uint8_t* in = drawn.Pixel(x, y);
      std::uint8_t* out = flat.Pixel(x, y);
      const Rgb colour{in[0], in[1], in[2]};
      const int alpha = in[3];
      // Without a key there is nothing to stand in for transparency, so any alpha other than 255
      // fails.
      if (!key) {
        if (alpha != 255) {
          return MakeProblem(At(x, y) +
                             " is transparent but the picture has no key colour; fill the background or give it a key");
        }
      } else if (alpha < kDrawnAlpha) {
        out[0] = key->red;
        out[1] = key->green;
        out[2] = key->blue;
        continue;
      } else if (colour == *key && alpha < 255) {
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = static_cast<std::uint8_t>(colour.blue ^ 1);
        continue;
      } else if (colour == *key) {
        return MakeProblem("the key colour " + key->ToString() + " is drawn at " + At(x, y) +
                           "; leave the background transparent and draw in other colours");
      }
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
    }
  }
  return flat;
}

}  // namespace art
