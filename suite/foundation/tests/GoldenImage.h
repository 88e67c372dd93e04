#pragma once
// Golden pictures: PNG files committed beside the tests that a rendering
// must match. Pixels must be equal except inside text boxes, where
// antialiased glyphs may differ a little between FreeType builds.
//
// Set VOLTORA_UPDATE_GOLDENS=1 to write the current rendering as the new
// golden (under foundation/tests/golden/ and, for people to look at,
// docs/images/) instead of comparing.

#include <platform/GdiTypes.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace toolkit_test {

// An RGB picture, rows top to bottom, three bytes per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool ReadPng(const std::filesystem::path& path, RgbImage* image);
bool WritePng(const std::filesystem::path& path, const RgbImage& image);

// How far a rendering is from its golden.
struct GoldenDifference {
  bool sizeMatches = true;
  int exactMismatches = 0;    // pixels outside text boxes that differ at all
  int textMismatches = 0;     // text pixels beyond the channel tolerance
  int textPixels = 0;         // pixels inside text boxes
  std::string firstMismatch;  // "x,y: golden r,g,b, rendered r,g,b"
};

// A channel of a text pixel may differ by this much.
inline constexpr int kTextChannelTolerance = 64;
// This share of the text pixels (in thousandths) may differ by more.
inline constexpr int kTextOutlierPerMille = 10;

GoldenDifference Compare(const RgbImage& golden, const RgbImage& rendered, const std::vector<RECT>& textBoxes);
bool WithinTolerance(const GoldenDifference& difference);

// Where a golden picture lives, where its copy for people to look at goes,
// and where a rendering that does not match it is written.
struct GoldenPlace {
  std::filesystem::path golden;
  std::filesystem::path docsCopy;
  std::filesystem::path actual;
};

// With VOLTORA_UPDATE_GOLDENS=1, writes rendered as the golden and its
// copy; otherwise compares rendered with the golden and, on a mismatch,
// writes it to place.actual. Returns what went wrong, empty when nothing.
std::string CheckGolden(const GoldenPlace& place, const RgbImage& rendered, const std::vector<RECT>& textBoxes);

}  // namespace toolkit_test
