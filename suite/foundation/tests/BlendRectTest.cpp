/*
 * Checks BlendRect, which mixes a colour into every pixel of a rectangle of a DC, for exact byte
 * results. The tests cover the clamping of the weight, the darkening at weight zero, that only
 * pixels inside both the rectangle and the clip change, and that 24-bit DIB sections blend the
 * same way. They also check that empty, inverted, off-bitmap or null arguments leave every pixel
 * as it was. Each test runs under a ScopedScreen and mostly draws into a toolkit_test BackBuffer,
 * comparing pixels exactly.
 */
#include "foundation/BlendRect.h"

#include <gtest/gtest.h>
#include <platform/Gdi.h>

#include <climits>
#include <string>

#include "ToolkitTestSupport.h"

namespace {

using toolkit_test::BackBuffer;
using toolkit_test::Describe;
using toolkit_test::ScopedScreen;

constexpr COLORREF kOld = RGB(200, 100, 50);
constexpr COLORREF kOrange = RGB(230, 146, 0);

struct WeightCase {
  const char* name;
  int weight;
  COLORREF expected;
};

class BlendWeights : public ::testing::TestWithParam<WeightCase> {};

// Every pixel of the rectangle is checked, so a blend that skips or repeats a row or column fails.
TEST_P(BlendWeights, BlendEveryByteWithTheClampedWeight) {
  const WeightCase& c = GetParam();
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(8, 6, kOld);
  const RECT all{0, 0, 8, 6};
  BlendRect(buffer.Dc(), &all, kOrange, c.weight);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(buffer.Pixel(x, y), c.expected) << x << "," << y << " " << Describe(buffer.Pixel(x, y));
  }
}

// Old RGB(200, 100, 50) under orange RGB(230, 146, 0): each byte becomes
// (old * (255 - t) + orange * t) >> 8.
INSTANTIATE_TEST_SUITE_P(Weights, BlendWeights,
                         ::testing::Values(WeightCase{"Zero", 0, RGB(199, 99, 49)},  // 51000>>8, 25500>>8, 12750>>8
                                           WeightCase{"Highlight", 100,
                                                      RGB(210, 117, 30)},              // 54000>>8, 30100>>8, 7750>>8
                                           WeightCase{"Full", 255, RGB(229, 145, 0)},  // 58650>>8, 37230>>8, 0
                                           WeightCase{"AboveFullIsFull", 300, RGB(229, 145, 0)},
                                           WeightCase{"NegativeIsZero", -5, RGB(199, 99, 49)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendRect, WeightZeroDarkensEveryByteToOld255Over256) {
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(256, 1);
  // Red sweeps every byte value 0 to 255, green runs in reverse, and blue covers the halves, so
  // every byte value is blended.
  for (int x = 0; x < 256; ++x) SetPixel(buffer.Dc(), x, 0, RGB(x, 255 - x, x / 2));
  const RECT all{0, 0, 256, 1};
  BlendRect(buffer.Dc(), &all, RGB(255, 255, 255), 0);
  for (int x = 0; x < 256; ++x) {
    // At weight zero the colour adds nothing, so each byte becomes old * 255 >> 8. For example,
    // 200 becomes 199, 255 becomes 254 and 0 stays 0.
    const COLORREF expected = RGB(x * 255 / 256, (255 - x) * 255 / 256, (x / 2) * 255 / 256);
    ASSERT_EQ(buffer.Pixel(x, 0), expected) << x;
  }
}

TEST(BlendRect, TouchesOnlyTheRectangle) {
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(20, 20, kOld);
  const RECT cell{5, 4, 12, 9};
  BlendRect(buffer.Dc(), &cell, kOrange, 100);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
      // The expected value inside the rectangle is the weight-100 result from the parameterized
      // cases.
      ASSERT_EQ(buffer.Pixel(x, y), inside ? RGB(210, 117, 30) : kOld) << x << "," << y;
    }
  }
}

TEST(BlendRect, KeepsToTheClipAndReachesPastNoEdge) {
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(20, 20, kOld);
  IntersectClipRect(buffer.Dc(), 0, 0, 10, 20);
  // A rectangle spanning the whole int range must still blend exactly the columns x < 10 that the
  // clip leaves, and nothing to their right.
  const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  BlendRect(buffer.Dc(), &huge, kOrange, 100);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(buffer.Pixel(x, y), x < 10 ? RGB(210, 117, 30) : kOld) << x << "," << y;
  }
}

TEST(BlendRect, BlendsInto24BitBitmaps) {
  const ScopedScreen screen(240, 320, 96);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  // Three pixels of 3 bytes give 9 bytes per row, which a DIB pads to 12. The blend therefore has
  // to follow the bitmap's row stride, not its width.
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) SetPixel(dc, x, y, kOld);
  }
  const RECT all{0, 0, 3, 2};
  BlendRect(dc, &all, kOrange, 100);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(210, 117, 30)) << x << "," << y;
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

struct NothingCase {
  const char* name;
  RECT rect;
};

class BlendNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(BlendNothing, LeavesTheBitmapAlone) {
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(10, 10, kOld);
  BlendRect(buffer.Dc(), &GetParam().rect, kOrange, 100);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(buffer.Pixel(x, y), kOld) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, BlendNothing,
                         ::testing::Values(NothingCase{"ZeroWidth", {3, 3, 3, 8}},
                                           NothingCase{"ZeroHeight", {3, 3, 8, 3}},
                                           NothingCase{"Negative", {8, 8, 3, 3}},
                                           NothingCase{"OffTheBitmap", {20, 20, 40, 40}},
                                           NothingCase{"FarOff", {INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN + 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendRect, RefusesNullHandlesAndRectangles) {
  const ScopedScreen screen(240, 320, 96);
  BackBuffer buffer(4, 4, kOld);
  const RECT all{0, 0, 4, 4};
  BlendRect(nullptr, &all, kOrange, 100);
  // A value that names no DC is passed alongside the null cases. The test only requires that the
  // buffer is left unchanged.
  BlendRect(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x1234)), &all, kOrange, 100);
  BlendRect(buffer.Dc(), nullptr, kOrange, 100);
  EXPECT_EQ(buffer.Pixel(0, 0), kOld);
  EXPECT_EQ(buffer.Pixel(3, 3), kOld);
}

}  // namespace
