// The compact meter: what it writes over the bars, and the fill it draws.
#include <gtest/gtest.h>
#include <platform/Gdi.h>

#include <optional>

#include "CompactMeter.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace gaugelet {
namespace {

using Kind = MeterText::Kind;

// An empty MeterText means nothing is written over the bars. Mode 0 writes the remaining time:
// minutes up to 90, then rounded hours, so 95 minutes gives (95 + 30) / 60 = 2, written "2h". Mode
// 1 writes the percentage, as glyphs or, with percentText, as text. With percentText a full meter
// writes nothing. Level 101 (unknown) and modes 2 and 3 write nothing.
TEST(CompactMeter, TextTable) {
  struct {
    int level;
    int mode;
    std::optional<int> seconds;
    bool percentText;
    MeterText expected;
  } cases[] = {
      {60, 0, 45 * 60, false, {Kind::kGlyphs, "45m"}},
      {60, 0, 90 * 60, false, {Kind::kGlyphs, "90m"}},
      {60, 0, 95 * 60, false, {Kind::kGlyphs, "2h"}},  // (95 + 30) / 60
      {60, 1, std::nullopt, false, {Kind::kGlyphs, "60%"}},
      {100, 1, std::nullopt, false, {Kind::kGlyphs, "100%"}},
      {45, 1, std::nullopt, true, {Kind::kPercentText, "45%"}},
      {100, 1, std::nullopt, true, {}},  // a full meter says nothing
      {101, 0, 600, false, {}},          // unknown: the unknown frame alone
      {50, 2, 600, false, {}},           // bars only
      {50, 3, std::nullopt, true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompactMeterText(c.level, c.mode, c.seconds, c.percentText), c.expected)
        << c.level << " " << c.mode << " " << c.seconds.value_or(-1);
}

// The strip holds digits 0–9 at indexes 0–9, followed by '%', 'h' and 'm' at 10–12. Any other
// character gives −1. Glyph widths differ, so "45m" measures 4 + 4 + 5 = 13.
TEST(CompactMeter, GlyphsFollowTheStripsTable) {
  EXPECT_EQ(GlyphIndex('0'), 0);
  EXPECT_EQ(GlyphIndex('9'), 9);
  EXPECT_EQ(GlyphIndex('%'), 10);
  EXPECT_EQ(GlyphIndex('h'), 11);
  EXPECT_EQ(GlyphIndex('m'), 12);
  EXPECT_EQ(GlyphIndex('x'), -1);
  EXPECT_EQ(GlyphWidth(0), 4);
  EXPECT_EQ(GlyphWidth(1), 3);
  EXPECT_EQ(GlyphWidth(12), 5);
  EXPECT_EQ(GlyphsWidth("45m"), 4 + 4 + 5);
}

// A bars image 20 x 12: three stacked frames 4 high, empty blue, filled
// green, unknown red.
class MeterDrawing : public ::testing::Test {
 protected:
  // The target is 40 × 20 and starts white, so any pixel the meter leaves alone reads back white.
  // The bars' key is magenta, the colour the drawing leaves out.
  void SetUp() override {
    screen_ = GetDC(nullptr);
    bars_.memDC = CreateCompatibleDC(screen_);
    bars_.bitmap = CreateCompatibleBitmap(screen_, 20, 12);
    bars_.oldBitmap = SelectObject(bars_.memDC, bars_.bitmap);
    bars_.width = 20;
    bars_.height = 12;
    bars_.key = static_cast<int>(RGB(255, 0, 255));
    Fill(bars_.memDC, RECT{0, 0, 20, 4}, kEmpty);
    Fill(bars_.memDC, RECT{0, 4, 20, 8}, kFilled);
    Fill(bars_.memDC, RECT{0, 8, 20, 12}, kUnknown);
    target_ = CreateCompatibleDC(screen_);
    targetBitmap_ = CreateCompatibleBitmap(screen_, 40, 20);
    targetOld_ = SelectObject(target_, targetBitmap_);
    Fill(target_, RECT{0, 0, 40, 20}, RGB(255, 255, 255));
  }
  // Each bitmap is selected out again before it and its DC are deleted, since GDI does not delete
  // a bitmap that is still selected into a DC.
  void TearDown() override {
    SelectObject(target_, targetOld_);
    DeleteObject(targetBitmap_);
    DeleteDC(target_);
    bars_.Release();
    ReleaseDC(nullptr, screen_);
  }
  static void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }

  static constexpr COLORREF kEmpty = RGB(0, 0, 255);
  static constexpr COLORREF kFilled = RGB(0, 255, 0);
  static constexpr COLORREF kUnknown = RGB(255, 0, 0);
  platform::testing::ScopedDeviceRoot root_;
  HDC screen_ = nullptr;
  CNibImage bars_;
  HDC target_ = nullptr;
  HBITMAP targetBitmap_ = nullptr;
  HGDIOBJ targetOld_ = nullptr;
};

// Drawn at (5, 3), the 20-wide meter covers x 5..24. At level 50 the left 10 columns (5..14) take
// the filled frame and 15..24 the empty one. Only one 4-high frame is copied, so row 7 stays
// white.
TEST_F(MeterDrawing, HalfALevelFillsTheLeftHalf) {
  DrawCompactMeter(target_, 50, 2, std::nullopt, false, bars_, 5, 3, false);
  EXPECT_EQ(GetPixel(target_, 5, 3), kFilled);
  EXPECT_EQ(GetPixel(target_, 14, 6), kFilled);
  EXPECT_EQ(GetPixel(target_, 15, 6), kEmpty);
  EXPECT_EQ(GetPixel(target_, 24, 6), kEmpty);
  EXPECT_EQ(GetPixel(target_, 25, 6), RGB(255, 255, 255));  // nothing beyond the meter
  EXPECT_EQ(GetPixel(target_, 5, 7), RGB(255, 255, 255));   // one frame high
}

// An unknown level (101) copies the red frame across the whole width instead of any fill.
TEST_F(MeterDrawing, AnUnknownLevelDrawsOnlyTheUnknownFrame) {
  DrawCompactMeter(target_, 101, 0, 600, false, bars_, 0, 0, false);
  for (int x : {0, 10, 19}) EXPECT_EQ(GetPixel(target_, x, 2), kUnknown) << x;
}

// After column 0 of every frame is painted with the key, a full meter leaves that column white on
// the target, while column 1 still shows the fill.
TEST_F(MeterDrawing, TheBarsLeaveOutTheirKey) {
  Fill(bars_.memDC, RECT{0, 0, 1, 12}, RGB(255, 0, 255));  // a rounded end
  DrawCompactMeter(target_, 100, 2, std::nullopt, false, bars_, 0, 0, false);
  EXPECT_EQ(GetPixel(target_, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(target_, 1, 1), kFilled);
}

// With the true argument, level 0 shows the filled frame even at the right end, x 19, where an
// empty meter would otherwise show the empty frame.
TEST_F(MeterDrawing, TheFilledFrameCanBeTheBackground) {
  DrawCompactMeter(target_, 0, 2, std::nullopt, true, bars_, 0, 0, false);
  EXPECT_EQ(GetPixel(target_, 19, 2), kFilled);
}

}  // namespace
}  // namespace gaugelet
