/*
 * Reads and writes RGB PNG files through libpng's simplified API and compares a rendering with its
 * golden picture. Compare walks every pixel once in row order. It counts pixels outside text boxes
 * that differ at all apart from text pixels whose largest channel difference passes
 * kTextChannelTolerance. WithinTolerance turns those counts into a verdict. CheckGolden ties them
 * together: when VOLTORA_UPDATE_GOLDENS is "1" it rewrites the golden and checks that it reads
 * back; otherwise it compares and saves a rendering that does not match next to the golden.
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
  // The format is set after the header is read, so any PNG is converted to three bytes per pixel
  // and PNG_IMAGE_SIZE gives width * height * 3.
  png.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
  // A row stride of 0 means rows are packed with no padding, which matches the indexing in
  // RgbImage::At.
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

bool WritePng(const std::filesystem::path& path, const RgbImage& image) {
  std::error_code ignored;
  // Errors here are ignored; a folder that could not be made shows up as a failed write below.
  std::filesystem::create_directories(path.parent_path(), ignored);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // libpng returns nonzero on success.
  return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

namespace {

// Boxes are half-open, so {0, 0, 10, 10} covers x and y from 0 to 9; with no boxes no pixel is
// text.
bool InAnyBox(int x, int y, const std::vector<RECT>& boxes) {
  for (const RECT& box : boxes) {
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
  // Returns at once with zero counts, because indexing pixels by the golden's size could run past
  // the end of a smaller rendering.
  if (golden.width != rendered.width || golden.height != rendered.height) {
    difference.sizeMatches = false;
    return difference;
  }
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      const std::uint8_t* g = golden.At(x, y);
      const std::uint8_t* r = rendered.At(x, y);
      int largest = 0;
      // The bytes are promoted to int, so the difference can be negative before abs: golden (10,
      // 200, 30) against rendered (20, 120, 30) gives 80.
      for (int channel = 0; channel < 3; ++channel) largest = std::max(largest, std::abs(g[channel] - r[channel]));
      const bool text = InAnyBox(x, y, textBoxes);
      if (text) ++difference.textPixels;
      // A text pixel fails only above 64 in some channel, so 80 fails; a pixel outside text fails
      // on any difference.
      const bool mismatch = text ? largest > kTextChannelTolerance : largest != 0;
      if (!mismatch) continue;
      // Only the first failing pixel in row order is described; later ones are only counted.
      if (difference.firstMismatch.empty()) difference.firstMismatch = DescribeAt(x, y, g, r);
      ++(text ? difference.textMismatches : difference.exactMismatches);
    }
  }
  return difference;
}

bool WithinTolerance(const GoldenDifference& difference) {
  // With 2000 text pixels, 20 mismatches pass (20000 <= 20000) and 21 fail.
  return difference.sizeMatches && difference.exactMismatches == 0 &&
         difference.textMismatches * 1000 <= difference.textPixels * kTextOutlierPerMille;
}

std::string CheckGolden(const GoldenPlace& place, const RgbImage& rendered, const std::vector<RECT>& textBoxes) {
  const char* update = std::getenv("VOLTORA_UPDATE_GOLDENS");
  // Only the exact value "1" switches to writing; any other value compares.
  if (update != nullptr && std::string(update) == "1") {
    if (!WritePng(place.golden, rendered) || !WritePng(place.docsCopy, rendered)) {
      return "could not write " + place.golden.string() + " and " + place.docsCopy.string();
    }
    RgbImage written;
    // Reading the golden back and comparing bytes catches a file that was written but does not
    // round-trip.
    if (!ReadPng(place.golden, &written) || written.pixels != rendered.pixels) {
      return place.golden.string() + " does not read back as written";
    }
    return {};
  }
  RgbImage expected;
  if (!ReadPng(place.golden, &expected)) {
    return place.golden.string() + " is missing; run with VOLTORA_UPDATE_GOLDENS=1 to write it";
  }
  const GoldenDifference difference = Compare(expected, rendered, textBoxes);
  if (WithinTolerance(difference)) return {};
  // The result of this write is not checked; the message is returned either way.
  WritePng(place.actual, rendered);
  return "the rendering differs from " + place.golden.string() + " (written to " + place.actual.string() +
         "): " + (difference.sizeMatches ? "" : "the sizes differ; ") + std::to_string(difference.exactMismatches) +
         " pixels outside text differ, " + std::to_string(difference.textMismatches) + " of " +
         std::to_string(difference.textPixels) + " text pixels beyond tolerance; first at " + difference.firstMismatch;
}

}  // namespace toolkit_test
