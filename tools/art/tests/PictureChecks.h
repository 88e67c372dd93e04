#pragma once
// Checks of a finished picture as the suite will see it once decoded: its
// size, the key colour at exactly its value, frames where they should be,
// and a high-resolution variant that is the same picture at twice the size.

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/DecodedImage.h"

namespace art::test {

// What a picture of a library must be.
struct PictureExpectation {
  const char* name;
  int lowWidth;
  int lowHeight;
  int highWidth;
  int highHeight;
  int columns;        // frames side by side
  int rows;           // frames stacked
  std::uint32_t key;  // 0xRRGGBB
};

// The largest difference of one colour channel between two 0xRRGGBB
// colours.
int ColourDistance(std::uint32_t a, std::uint32_t b);

// Every sentence names one way the picture fails its expectation; an empty
// list means it passes. scale is 1 for the 96-dpi variant and 2 for the
// high-resolution one.
std::vector<std::string> CheckPicture(const platform::DecodedImage& image, const PictureExpectation& expected,
                                      int scale);

// The share of 96-dpi pixels whose key-or-drawn state matches the majority
// of the 2x2 block of the high-resolution variant at the same place.
double KeyAgreement(const platform::DecodedImage& low, const platform::DecodedImage& high, std::uint32_t key);

}  // namespace art::test
