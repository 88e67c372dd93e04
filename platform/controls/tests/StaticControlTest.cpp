// Static text: alignment, wrapping, prefixes, grey when disabled.
#include <algorithm>

#include "ControlTestKit.h"

namespace platform::testing {
namespace {

using StaticControlTest = ControlTest;

// The leftmost and rightmost columns that hold text pixels.
std::pair<LONG, LONG> InkColumns(StandaloneScreen& screen, HWND window, COLORREF ink) {
  // Scans every screen pixel in the window's rectangle for the ink colour and keeps the lowest and
  // highest columns found.
  RECT rect{};
  GetWindowRect(window, &rect);
  LONG first = rect.right;
  LONG last = rect.left - 1;
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) {
      if (screen.Pixel(POINT{x, y}) == ink) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  // Returns the blank columns before the first ink and after the last. With no ink at all, both
  // values equal the width: for a width of 200, (200, 200).
  return {first - rect.left, rect.right - 1 - last};
}

TEST_F(StaticControlTest, TextIsAlignedAsTheStyleSays) {
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  HWND left = Make(u"STATIC", u"Power", SS_LEFT, 10, 10, 200, 16, 1);
  HWND centre = Make(u"STATIC", u"Power", SS_CENTER, 10, 30, 200, 16, 2);
  HWND right = Make(u"STATIC", u"Power", SS_RIGHT, 10, 50, 200, 16, 3);
  const auto [leftMargin, leftRest] = InkColumns(Screen(), left, ink);
  const auto [centreLeft, centreRight] = InkColumns(Screen(), centre, ink);
  const auto [rightRest, rightMargin] = InkColumns(Screen(), right, ink);
  EXPECT_LT(leftMargin, 3);
  EXPECT_GT(leftRest, 100);
  // Centred text leaves margins within 3 pixels of each other.
  EXPECT_NEAR(centreLeft, centreRight, 3);
  EXPECT_LT(rightMargin, 3);
  EXPECT_GT(rightRest, 100);
}

TEST_F(StaticControlTest, LongTextWrapsUnlessTheStyleKeepsOneLine) {
  HWND wrapped = Make(u"STATIC", u"one two three four five six", SS_LEFT, 10, 10, 60, 60, 1);
  HWND single = Make(u"STATIC", u"one two three four five six", SS_LEFTNOWORDWRAP, 10, 80, 60, 60, 2);
  // Counts screen rows that hold at least one text pixel; the break makes each row count once.
  auto rows = [&](HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    int count = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
      for (LONG x = rect.left; x < rect.right; ++x) {
        if (Screen().Pixel(POINT{x, y}) == GetSysColor(COLOR_WINDOWTEXT)) {
          ++count;
          break;
        }
      }
    }
    return count;
  };
  // In a 60-pixel width, wrapped text needs more than twice as many rows as the single-line style.
  EXPECT_GT(rows(wrapped), 2 * rows(single));
}

TEST_F(StaticControlTest, DisabledTextIsGreyAndNewTextIsDrawn) {
  HWND label = Make(u"STATIC", u"Backlight", SS_LEFT, 10, 10, 120, 16, 1);
  EXPECT_GT(PixelsOf(label, GetSysColor(COLOR_WINDOWTEXT)), 10);
  EnableWindow(label, FALSE);
  Pump();
  // A disabled label draws no normal-ink pixels and draws the grey ones instead.
  EXPECT_EQ(PixelsOf(label, GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(PixelsOf(label, GetSysColor(COLOR_GRAYTEXT)), 10);
  SetWindowText(label, u"");
  Pump();
  // Setting empty text erases the old grey text.
  EXPECT_EQ(PixelsOf(label, GetSysColor(COLOR_GRAYTEXT)), 0);
}

TEST_F(StaticControlTest, AmpersandsUnderlineUnlessNoPrefix) {
  HWND prefixed = Make(u"STATIC", u"&&", SS_LEFT, 10, 10, 60, 16, 1);
  HWND literal = Make(u"STATIC", u"&&", SS_LEFT | SS_NOPREFIX, 10, 30, 60, 16, 2);
  const int one = PixelsOf(prefixed, GetSysColor(COLOR_WINDOWTEXT));
  const int two = PixelsOf(literal, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_GT(two, one + one / 2);  // "&&" is one ampersand with prefixes, two without
  // The static control reports DLGC_STATIC to dialog navigation.
  EXPECT_EQ(SendMessage(prefixed, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

}  // namespace
}  // namespace platform::testing
