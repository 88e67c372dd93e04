#include "PictureChecks.h"

#include <algorithm>
#include <cstdlib>

namespace art::test {

namespace {

std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

int ColourDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift : {0, 8, 16}) {
    distance =
        std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}

std::vector<std::string> CheckPicture(const platform::DecodedImage& image, const PictureExpectation& expected,
                                      int scale) {
  std::vector<std::string> faults;
  const int width = scale == 1 ? expected.lowWidth : expected.highWidth;
  const int height = scale == 1 ? expected.lowHeight : expected.highHeight;
  if (image.width != width || image.height != height) {
    faults.push_back("is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not " +
                     std::to_string(width) + "x" + std::to_string(height));
    return faults;
  }
  auto pixel = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y) * image.width + x]; };

  // The blit compares colours exactly: a key that came out one step off in
  // any channel would be drawn as a visible colour, and a drawn colour a
  // few steps from the key is a sign of edges blended into it.
  int keyed = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = pixel(x, y);
      if ((argb >> 24) != 0xFF) {
        faults.push_back("is not opaque at " + At(x, y));
        return faults;
      }
      if (Rgb(argb) == expected.key) {
        ++keyed;
      } else if (ColourDistance(Rgb(argb), expected.key) < 24) {
        faults.push_back("has a colour next to the key at " + At(x, y));
        return faults;
      }
    }
  }
  if (keyed == 0) faults.push_back("has no pixel of the key colour");

  // Each frame's corners are background and its middle is drawn, which
  // fails when frames are shifted, swapped for another layout or missing.
  const int frameWidth = width / expected.columns;
  const int frameHeight = height / expected.rows;
  for (int row = 0; row < expected.rows; ++row) {
    for (int column = 0; column < expected.columns; ++column) {
      const int left = column * frameWidth;
      const int top = row * frameHeight;
      const std::string frame = "frame (" + std::to_string(column) + ", " + std::to_string(row) + ")";
      const int right = left + frameWidth - 1;
      const int bottom = top + frameHeight - 1;
      for (auto [x, y] :
           {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom}, std::pair{right, bottom}}) {
        if (Rgb(pixel(x, y)) != expected.key) faults.push_back(frame + " is drawn at its corner " + At(x, y));
      }
      if (Rgb(pixel(left + frameWidth / 2, top + frameHeight / 2)) == expected.key) {
        faults.push_back(frame + " is empty in its middle");
      }
    }
  }
  return faults;
}

double KeyAgreement(const platform::DecodedImage& low, const platform::DecodedImage& high, std::uint32_t key) {
  if (high.width != low.width * 2 || high.height != low.height * 2 || low.width == 0 || low.height == 0) return 0;
  int agree = 0;
  for (int y = 0; y < low.height; ++y) {
    for (int x = 0; x < low.width; ++x) {
      const bool lowKeyed = Rgb(low.pixels[static_cast<std::size_t>(y) * low.width + x]) == key;
      int highKeyed = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const std::size_t at = static_cast<std::size_t>(y * 2 + dy) * high.width + x * 2 + dx;
          highKeyed += Rgb(high.pixels[at]) == key ? 1 : 0;
        }
      }
      // Two of four is a tie along a diagonal rim; either reading agrees.
      if ((highKeyed >= 2) == lowKeyed || highKeyed == 2) ++agree;
    }
  }
  return static_cast<double>(agree) / (low.width * low.height);
}

}  // namespace art::test
