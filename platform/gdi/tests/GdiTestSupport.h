/*
 * Gives the GDI tests a canvas they can read back, and the fixture bytes they decode. A TestBitmap
 * owns a memory DC with a top-down DIB section selected and filled with a background colour. At
 * reads a pixel straight from the section's memory, and Ink, InkBounds, InkCount and InkIn all
 * count any colour other than that background as ink. ReadInput loads a file from the
 * VOLTORA_GDI_TEST_INPUTS directory. The RECT operator== and PrintTo at the end let gtest compare
 * rectangles and print them.
 */
#pragma once
// Helpers the GDI tests share: a memory DC over a fresh DIB section whose
// pixels the tests read back, and the fixture images.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "platform/Gdi.h"

namespace platform::testing {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);

class TestBitmap {
 public:
  // The negative height makes the DIB top-down, so row y starts y strides into bits_. The fill
  // sets every pixel to the background before any test draws.
  explicit TestBitmap(int width, int height, COLORREF background = kWhite, int depth = 32)
      : width_(width), height_(height), depth_(depth), background_(background) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  // Deselects the section before deleting it, then deletes the DC. The object owns all three
  // handles, which is why copying is deleted.
  ~TestBitmap() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  void* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel as it is in memory, whatever the DC's clip.
  COLORREF At(int x, int y) const {
    // Expects 0 <= x < width and 0 <= y < height, with bytes 2, 1 and 0 of a pixel holding red,
    // green and blue. Rows are padded to four bytes: width 5 at 24 bits is 15 bytes, so the stride
    // is 16.
    const int bytes = depth_ / 8;
    const int stride = (width_ * bytes + 3) / 4 * 4;
    const auto* p = static_cast<const std::uint8_t*>(bits_) + y * stride + x * bytes;
    return RGB(p[2], p[1], p[0]);
  }
  bool Ink(int x, int y) const { return At(x, y) != background_; }

  // The smallest rectangle holding every pixel that is not the background;
  // all zero when there is none.
  RECT InkBounds() const {
    // The box starts inverted, so the first ink pixel sets every edge; right can stay 0 only if no
    // pixel was ink.
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (!Ink(x, y)) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box.right == 0 ? RECT{0, 0, 0, 0} : box;
  }
  int InkCount() const {
    int count = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) count += Ink(x, y) ? 1 : 0;
    }
    return count;
  }
  // Ink pixels inside [left, right) x [top, bottom).
  int InkIn(int left, int top, int right, int bottom) const {
    int count = 0;
    // The range is clamped to the bitmap, so parts outside it are ignored and an empty range
    // counts 0.
    for (int y = std::max(0, top); y < std::min(height_, bottom); ++y) {
      for (int x = std::max(0, left); x < std::min(width_, right); ++x) count += Ink(x, y) ? 1 : 0;
    }
    return count;
  }

 private:
  int width_;
  int height_;
  int depth_;
  COLORREF background_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

inline std::vector<std::uint8_t> ReadInput(const char* name) {
  const auto path = std::filesystem::path(VOLTORA_GDI_TEST_INPUTS) / name;
  // A file that cannot be opened yields an empty vector, which callers check for.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace platform::testing

// Lets EXPECT_EQ compare RECTs field by field.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Prints a RECT in gtest failure messages as (left,top)-(right,bottom).
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
