#pragma once
// Pieces shared by the drawing toolkit's tests and benchmarks: a screen of
// a chosen size and dpi, a back buffer whose pixels can be read, and the
// image decoder that module bitmaps need.

#include <platform/Gdi.h>

#include <cstdint>
#include <memory>
#include <string>

#include "modules/ImageDecoderHook.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace toolkit_test {

// The see-through colour of the pictures, and the battery gauge's green.
inline constexpr COLORREF kMagenta = RGB(255, 0, 255);
inline constexpr COLORREF kBatteryGreen = RGB(40, 170, 60);

// The resource ids of the test images (inputs/ToolkitImages.rc).
inline constexpr UINT kStripSmall = 147;
inline constexpr UINT kStripLarge = 146;
inline constexpr UINT kRightArrowSmall = 118;
inline constexpr UINT kRightArrowLarge = 141;

// A temporary device root whose screen has the given size and dpi; the
// toolkit's cached screen metrics are read again for it.
class ScopedScreen {
 public:
  ScopedScreen(int width, int height, int dpi, const char* orientation = "portrait");
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

  const std::filesystem::path& Path() const { return root_->Path(); }

 private:
  std::unique_ptr<platform::testing::ScopedDeviceRoot> root_;
};

// A memory DC over a top-down 32-bit DIB section, as the suite's back
// buffers are, filled with one colour at the start.
class BackBuffer {
 public:
  BackBuffer(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel as the DIB holds it; (x, y) must lie inside.
  COLORREF Pixel(int x, int y) const;
  // One row of blue, green, red, unused bytes.
  const std::uint8_t* Row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * width_ * 4; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

// "R,G,B" for messages.
std::string Describe(COLORREF colour);

}  // namespace toolkit_test
