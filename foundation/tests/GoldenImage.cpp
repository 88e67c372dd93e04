/*
 * Reads and writes RGB PNG files through libpng's simplified API and compares a rendered image
 * with a golden one pixel by pixel. Pixels inside the text boxes may differ up to a per-channel
 * tolerance, and only a per-mille share of them may exceed it. Every other pixel must match
 * exactly. Compare collects the counts and the first mismatch, and WithinTolerance judges them.
 */
#include "GoldenImage.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace toolkit_test {

bool ReadPng(const std::filesystem::path& path, RgbImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // The format is set after the header is read, so finish_read converts any source PNG to 3 bytes
  // per pixel, and PNG_IMAGE_SIZE then gives width × height × 3 bytes.
  png.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

bool WritePng(const std::filesystem::path& path, const RgbImage& image) {
  std::error_code ignored;
  // The parent folder is created first. Errors there are ignored and show up as a failed write.
  std::filesystem::create_directories(path.parent_path(), ignored);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

namespace {

bool InAnyBox(int x, int y, const std::vector<RECT>& boxes) {
  for (const RECT& box : boxes) {
    // Boxes are half-open: right and bottom are excluded.
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return true;
  }
  return false;
}

std::string DescribeAt(int x, int y, const std::uint8_t* golden, const std::uint8_t* rendered) {
  auto rgb = [](const std::uint8_t* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  };
  return std::to_string(x) + "," + std::to_string(y) + ": golden " + rgb(golden) + ", rendered " + rgb(rendered);
}

}  // namespace

GoldenDifference Compare(const RgbImage& golden, const RgbImage& rendered, const std::vector<RECT>& textBoxes) {
  GoldenDifference difference;
  // On a size mismatch the result returns at once, with every count still zero.
  if (golden.width != rendered.width || golden.height != rendered.height) {
    difference.sizeMatches = false;
    return difference;
  }
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      const std::uint8_t* g = golden.At(x, y);
      const std::uint8_t* r = rendered.At(x, y);
      int largest = 0;
      // For example, golden (10,20,30) against rendered (12,20,25) gives a largest difference of
      // 5.
      for (int channel = 0; channel < 3; ++channel) largest = std::max(largest, std::abs(g[channel] - r[channel]));
      const bool text = InAnyBox(x, y, textBoxes);
      // textPixels counts every pixel inside a box, whether or not it differs.
      if (text) ++difference.textPixels;
      const bool mismatch = text ? largest > kTextChannelTolerance : largest != 0;
      if (!mismatch) continue;
      if (difference.firstMismatch.empty()) difference.firstMismatch = DescribeAt(x, y, g, r);
      ++(text ? difference.textMismatches : difference.exactMismatches);
    }
  }
  return difference;
}

bool WithinTolerance(const GoldenDifference& difference) {
  return difference.sizeMatches && difference.exactMismatches == 0 &&
         difference.textMismatches * 1000 <= difference.textPixels * kTextOutlierPerMille;
}

}  // namespace toolkit_test
