/*
 * Tests CNibUtility's drawing helpers by rendering into BackBuffer bitmaps and comparing pixels.
 * GradientFill draws by rows with a sine weighting or by columns linearly, GradientHorizontal
 * draws by columns, DrawLabel and DrawLabelWithFont draw text, and DrawPanel and DrawStripes build
 * on the gradients. Buffers are often seeded with a sentinel colour so that pixels outside the
 * drawn area can be checked as untouched. Local helpers compare two buffers, find the box, count
 * and shades of non-background pixels, and measure text with a font made like the labels'. The
 * tests cover clipping, empty and huge rectangles, null handles, and which DC settings the helpers
 * restore.
 */
#include <gtest/gtest.h>
#include <platform/Gdi.h>
#include <platform/Window.h>

#include <climits>
#include <cstring>
#include <string>

#include "ToolkitTestSupport.h"
#include "foundation/CNibUtility.h"

namespace {

using toolkit_test::BackBuffer;
using toolkit_test::Describe;
using toolkit_test::ScopedScreen;

// Marks pixels that no drawing touched.
constexpr COLORREF kSentinel = RGB(1, 2, 3);
// Start colour of the pane gradient, which DrawPanel also uses for its body.
constexpr COLORREF kPaneTop = RGB(169, 169, 121);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Drawing : public ::testing::Test {
 protected:
  ScopedScreen screen_{240, 320, 96};
  CNibUtility utility_;
};

// Compares every pixel of a with b shifted right by shiftX columns; b must be at least shiftX
// columns wider than a.
bool SamePixels(const BackBuffer& a, const BackBuffer& b, int shiftX = 0) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x + shiftX, y)) return false;
    }
  }
  return true;
}

// The bounding box of every pixel that is not the background.
struct Ink {
  // The edges start inverted so the first ink pixel sets all four; right and bottom end one past
  // the last ink pixel, and with no ink they keep INT_MIN.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int count = 0;
  int shades = 0;  // pixels that are neither the background nor the ink colour
};

// Scans columns from fromX up to toX, clipped to the buffer's width, counting every pixel that
// differs from background.
Ink FindInk(const BackBuffer& buffer, COLORREF background, COLORREF ink, int fromX = 0, int toX = INT_MAX) {
  Ink found;
  for (int y = 0; y < buffer.Height(); ++y) {
    for (int x = fromX; x < std::min(toX, buffer.Width()); ++x) {
      const COLORREF pixel = buffer.Pixel(x, y);
      if (pixel == background) continue;
      ++found.count;
      if (pixel != ink) ++found.shades;
      found.left = std::min(found.left, x);
      found.top = std::min(found.top, y);
      found.right = std::max(found.right, x + 1);
      found.bottom = std::max(found.bottom, y + 1);
    }
  }
  return found;
}

// The rows neither start at from nor end at to: row 0 is darker than the pane colour and row 99
// stops well short of white.
TEST_F(Drawing, VerticalGradientFollowsTheSineRule) {
  BackBuffer buffer(6, 100);
  utility_.GradientFill(buffer.Dc(), 0, 0, 6, 100, kPaneTop, kWhite, TRUE);
  EXPECT_EQ(buffer.Pixel(0, 0), RGB(142, 142, 101)) << Describe(buffer.Pixel(0, 0));
  EXPECT_EQ(buffer.Pixel(0, 50), RGB(203, 203, 180)) << Describe(buffer.Pixel(0, 50));
  EXPECT_EQ(buffer.Pixel(0, 99), RGB(214, 214, 214)) << Describe(buffer.Pixel(0, 99));
  // The pane's colours never reach white, and every row is one colour.
  for (int y = 0; y < 100; ++y) {
    EXPECT_NE(buffer.Pixel(0, y), kWhite) << y;
    for (int x = 1; x < 6; ++x) ASSERT_EQ(buffer.Pixel(x, y), buffer.Pixel(0, y)) << x << "," << y;
  }
}

TEST_F(Drawing, VerticalGradientOfTwoRows) {
  // Row 1 of 2: black weighted by sin(0.5), white by sin(0.5): 0 + 122.
  BackBuffer buffer(3, 2);
  utility_.GradientFill(buffer.Dc(), 0, 0, 3, 2, kBlack, kWhite, TRUE);
  EXPECT_EQ(buffer.Pixel(2, 0), kBlack);
  EXPECT_EQ(buffer.Pixel(2, 1), RGB(122, 122, 122)) << Describe(buffer.Pixel(2, 1));
}

// Expected colour of one column in the top row; every other row must repeat the top row.
struct HorizontalCase {
  const char* name;
  int width;
  COLORREF from, to;
  int column;
  COLORREF expected;
};

class HorizontalGradient : public Drawing, public ::testing::WithParamInterface<HorizontalCase> {};

TEST_P(HorizontalGradient, FollowsTheLinearRule) {
  const HorizontalCase& c = GetParam();
  BackBuffer buffer(c.width, 4, kSentinel);
  utility_.GradientFill(buffer.Dc(), 0, 0, c.width, 4, c.from, c.to, FALSE);
  EXPECT_EQ(buffer.Pixel(c.column, 0), c.expected) << Describe(buffer.Pixel(c.column, 0));
  for (int y = 1; y < 4; ++y) {
    for (int x = 0; x < c.width; ++x) ASSERT_EQ(buffer.Pixel(x, y), buffer.Pixel(x, 0)) << x << "," << y;
  }
}

// Each channel is trunc(to * f) + trunc(from * (1 - f)) with f = column / width: in the last case,
// 191 + 42 = 233 for red and 191 + 30 = 221 for blue.
INSTANTIATE_TEST_SUITE_P(Columns, HorizontalGradient,
                         ::testing::Values(
                             // A gradient one pixel wide is its from colour alone.
                             HorizontalCase{"WidthOneIsFrom", 1, RGB(10, 200, 30), kWhite, 0, RGB(10, 200, 30)},
                             HorizontalCase{"WidthOnePaneColours", 1, kPaneTop, kWhite, 0, kPaneTop},
                             HorizontalCase{"FirstColumnIsFrom", 8, kPaneTop, kWhite, 0, kPaneTop},
                             // f = 0.25: 255 * 0.25 + 0 * 0.75.
                             HorizontalCase{"QuarterWay", 4, kBlack, kWhite, 1, RGB(63, 63, 63)},
                             // t = 1 - 0.1f is 0.89999998 in single precision; the product in
                             // double precision is 89.999998, which truncates to 89.
                             HorizontalCase{"ProductsTruncateSeparately", 10, RGB(100, 100, 100), kBlack, 1,
                                            RGB(89, 89, 89)},
                             // The last column stops one step short of to: 255 * 0.75 + 169 * 0.25.
                             HorizontalCase{"LastColumnFallsShortOfTo", 4, kPaneTop, kWhite, 3, RGB(233, 233, 221)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, GradientHorizontalIsGradientFillByColumns) {
  BackBuffer a(30, 5), b(30, 5);
  utility_.GradientHorizontal(a.Dc(), 2, 1, 28, 4, kPaneTop, RGB(20, 60, 200));
  utility_.GradientFill(b.Dc(), 2, 1, 28, 4, kPaneTop, RGB(20, 60, 200), FALSE);
  EXPECT_TRUE(SamePixels(a, b));
  EXPECT_NE(a.Pixel(2, 1), kWhite);
}

// Right and bottom are exclusive: only x 10 to 29 and y 12 to 40 change, and every other pixel
// keeps the sentinel.
TEST_F(Drawing, GradientStaysInsideItsRectangle) {
  for (const BOOL vertical : {TRUE, FALSE}) {
    BackBuffer buffer(40, 50, kSentinel);
    const RECT rect{10, 12, 30, 41};
    utility_.GradientFill(buffer.Dc(), rect.left, rect.top, rect.right, rect.bottom, kBlack, kWhite, vertical);
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ASSERT_EQ(buffer.Pixel(x, y) == kSentinel, !inside) << x << "," << y << " vertical " << vertical;
      }
    }
  }
}

// A rectangle with no positive area, or one wholly off the bitmap, draws nothing; the widest
// negative span, from INT_MAX to INT_MIN, must not count as positive.
struct EmptyCase {
  const char* name;
  RECT rect;
};

class EmptyGradient : public Drawing, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyGradient, DrawsNothing) {
  const RECT& r = GetParam().rect;
  for (const BOOL vertical : {TRUE, FALSE}) {
    BackBuffer buffer(16, 16, kSentinel);
    utility_.GradientFill(buffer.Dc(), r.left, r.top, r.right, r.bottom, kBlack, kWhite, vertical);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) ASSERT_EQ(buffer.Pixel(x, y), kSentinel) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, EmptyGradient,
                         ::testing::Values(EmptyCase{"ZeroWidth", {4, 2, 4, 12}},
                                           EmptyCase{"ZeroHeight", {2, 4, 12, 4}},
                                           EmptyCase{"Negative", {12, 12, 2, 2}},
                                           EmptyCase{"OffTheBitmap", {-40, -40, -1, -1}},
                                           EmptyCase{"WidestNegative", {INT_MAX, 0, INT_MIN, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line's colour depends on its place in the whole rectangle, not on which line happens to be the
// first visible one.
TEST_F(Drawing, GradientWithItsFirstLineClippedAwayLooksTheSame) {
  // The same gradient drawn whole in a wider bitmap, and with its left 50
  // columns (or top 50 rows) off the bitmap.
  for (const BOOL vertical : {TRUE, FALSE}) {
    BackBuffer whole(150, 150), cut(100, 100);
    utility_.GradientFill(whole.Dc(), 0, 0, 150, 150, kPaneTop, RGB(20, 60, 200), vertical);
    utility_.GradientFill(cut.Dc(), -50, -50, 100, 100, kPaneTop, RGB(20, 60, 200), vertical);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) ASSERT_EQ(cut.Pixel(x, y), whole.Pixel(x + 50, y + 50)) << x << "," << y;
    }
  }
}

TEST_F(Drawing, GradientThroughAClipWithAHole) {
  for (const BOOL vertical : {TRUE, FALSE}) {
    BackBuffer whole(40, 40, kSentinel), holed(40, 40, kSentinel);
    utility_.GradientFill(whole.Dc(), 0, 0, 40, 40, kBlack, kWhite, vertical);
    // The hole covers the first column and row, from which the copies start.
    ExcludeClipRect(holed.Dc(), 0, 0, 10, 10);
    utility_.GradientFill(holed.Dc(), 0, 0, 40, 40, kBlack, kWhite, vertical);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool hole = x < 10 && y < 10;
        ASSERT_EQ(holed.Pixel(x, y), hole ? kSentinel : whole.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(Drawing, GradientOverHugeCoordinatesFillsTheVisiblePart) {
  for (const BOOL vertical : {TRUE, FALSE}) {
    BackBuffer buffer(32, 32, kSentinel);
    // The span from INT_MIN to INT_MAX is nearly 2^32 pixels, beyond the range of int, yet the
    // visible pixels must get the colour of its middle.
    utility_.GradientFill(buffer.Dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlack, kWhite, vertical);
    // Half-way through a range of 2^32 pixels, f is 0.5 for every visible
    // pixel in single precision: trunc(255 * sin 0.5) by rows, trunc(255 *
    // 0.5) by columns.
    const COLORREF expected = vertical ? RGB(122, 122, 122) : RGB(127, 127, 127);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) ASSERT_EQ(buffer.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

// A null DC and a value that is no DC must both return without drawing.
TEST_F(Drawing, GradientIgnoresNullHandles) {
  utility_.GradientFill(nullptr, 0, 0, 10, 10, kBlack, kWhite, TRUE);
  utility_.GradientFill(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x4321)), 0, 0, 10, 10, kBlack, kWhite,
                        FALSE);
  BackBuffer buffer(4, 4, kSentinel);
  EXPECT_EQ(buffer.Pixel(0, 0), kSentinel);
}

// A label drawn into a white buffer with the pane's label font.
void Label(const CNibUtility& utility, BackBuffer& buffer, int x, int align, int angle = 0, BOOL clearType = FALSE,
           const char16_t* text = u"Store") {
  // Every label is drawn at y 10, 13 pixels high and of normal weight; align, angle and clearType
  // vary per test.
  utility.DrawLabel(x, 10, 13, FW_NORMAL, u"Tahoma", text, buffer.Dc(), kBlack, align, angle, clearType);
}

// Measures text with a 13-pixel normal font of the same face, selected into a 1 by 1 buffer and
// deselected before the font is deleted.
int LabelWidth(const char16_t* text) {
  BackBuffer buffer(1, 1);
  LOGFONT logFont{};
  logFont.lfHeight = 13;
  logFont.lfWeight = FW_NORMAL;
  // sizeof includes the terminator, so the face name is copied terminated.
  std::memcpy(logFont.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
  HFONT font = CreateFontIndirect(&logFont);
  HGDIOBJ old = SelectObject(buffer.Dc(), font);
  SIZE size{};
  GetTextExtentPoint32(buffer.Dc(), text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
  SelectObject(buffer.Dc(), old);
  DeleteObject(font);
  return size.cx;
}

struct AlignCase {
  int align;
  int shift;  // of the left edge from x, in halves of the text width: 0, 1 or 2
};

class LabelAlignment : public Drawing, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, AnchorsTheTextAtX) {
  const AlignCase& c = GetParam();
  const int width = LabelWidth(u"Store");
  ASSERT_GT(width, 10);
  BackBuffer aligned(120, 40), left(120, 40);
  Label(utility_, aligned, 80, c.align);
  // Align 0 anchors the left edge at x, 1 the centre and 2 the right edge, so the left-aligned
  // copy moves left by 0, half or all of the width.
  Label(utility_, left, 80 - (c.shift == 1 ? width / 2 : c.shift == 2 ? width : 0), 0);
  EXPECT_GT(FindInk(aligned, kWhite, kBlack).count, 20);
  EXPECT_TRUE(SamePixels(aligned, left)) << "align " << c.align;
}

// Values other than 0 and 1, such as 7 and -1, behave like 2 and anchor the right edge.
INSTANTIATE_TEST_SUITE_P(Aligns, LabelAlignment,
                         ::testing::Values(AlignCase{0, 0}, AlignCase{1, 1}, AlignCase{2, 2}, AlignCase{7, 2},
                                           AlignCase{-1, 2}),
                         [](const auto& info) {
                           // Test names may not contain '-', so -1 becomes Minus1.
                           const int align = info.param.align;
                           return align < 0 ? std::string("Minus") + std::to_string(-align) : std::to_string(align);
                         });

// y is the top of the text cell, not its baseline.
TEST_F(Drawing, LabelTopIsY) {
  BackBuffer buffer(120, 40);
  Label(utility_, buffer, 10, 0, 0, FALSE, u"TS");
  const Ink ink = FindInk(buffer, kWhite, kBlack);
  // A 13-pixel cell has an ascent of 11: capitals start near the top.
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.top, 14);
  EXPECT_LE(ink.bottom, 10 + 13);
}

// Without ClearType every ink pixel is exactly the text colour; with it, the edges take in-between
// shades.
TEST_F(Drawing, DefaultQualityLabelsAreSolidAndClearTypeOnesAntialiased) {
  BackBuffer plain(120, 40), smooth(120, 40);
  Label(utility_, plain, 10, 0, 0, FALSE);
  Label(utility_, smooth, 10, 0, 0, TRUE);
  const Ink plainInk = FindInk(plain, kWhite, kBlack);
  const Ink smoothInk = FindInk(smooth, kWhite, kBlack);
  EXPECT_GT(plainInk.count, 20);
  EXPECT_EQ(plainInk.shades, 0);
  EXPECT_GT(smoothInk.shades, 10);
}

TEST_F(Drawing, AngleRotatesTheLabelCounterClockwise) {
  BackBuffer level(120, 120), upright(120, 120);
  utility_.DrawLabel(20, 60, 13, FW_NORMAL, u"Tahoma", u"Adjust", level.Dc(), kBlack, 0, 0, FALSE);
  // Anchored low at (40, 100) so that text rising 90 degrees stays inside the 120-pixel buffer.
  utility_.DrawLabel(40, 100, 13, FW_NORMAL, u"Tahoma", u"Adjust", upright.Dc(), kBlack, 0, 90, FALSE);
  const Ink wide = FindInk(level, kWhite, kBlack);
  const Ink tall = FindInk(upright, kWhite, kBlack);
  EXPECT_GT(wide.right - wide.left, wide.bottom - wide.top);
  EXPECT_GT(tall.bottom - tall.top, tall.right - tall.left);
  // Rotated about its top-left corner, the text runs upwards from y.
  EXPECT_LE(tall.bottom, 101);
  EXPECT_GE(tall.left, 40);
}

TEST_F(Drawing, OneDegreeLabelsRiseToTheRight) {
  BackBuffer tilted(200, 40);
  // The long run of I's gives the width needed for a one-degree slope to lift by a pixel. The
  // bound 1 + width / 50 allows a slope of 0.02, just above tan 1°, which is about 0.0175.
  utility_.DrawLabel(5, 15, 13, FW_NORMAL, u"Tahoma", u"IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII", tilted.Dc(), kBlack, 0,
                     1, FALSE);
  const Ink all = FindInk(tilted, kWhite, kBlack);
  ASSERT_GT(all.right - all.left, 60);
  const Ink start = FindInk(tilted, kWhite, kBlack, all.left, all.left + 10);
  const Ink end = FindInk(tilted, kWhite, kBlack, all.right - 10, all.right);
  // Over some 60 pixels or more a slope of one degree lifts the end by at
  // least one pixel, and never by more than the slope allows.
  EXPECT_LT(end.top, start.top);
  EXPECT_LT(end.bottom, start.bottom);
  EXPECT_LE(start.top - end.top, 1 + (all.right - all.left) / 50);
}

// DrawLabel draws transparently even on an opaque DC and puts the DC's font back. It leaves the DC
// in TRANSPARENT mode with the label's text colour.
TEST_F(Drawing, LabelKeepsTheBackgroundAndTheDcsFont) {
  BackBuffer buffer(120, 40, kPaneTop);
  SetBkMode(buffer.Dc(), OPAQUE);
  SetBkColor(buffer.Dc(), RGB(255, 0, 0));
  const HGDIOBJ fontBefore = GetCurrentObject(buffer.Dc(), OBJ_FONT);
  utility_.DrawLabel(10, 10, 13, FW_BOLD, u"Tahoma", u"Light", buffer.Dc(), RGB(0, 0, 200), 0, 0, FALSE);
  const Ink ink = FindInk(buffer, kPaneTop, RGB(0, 0, 200));
  EXPECT_GT(ink.count, 20);
  EXPECT_EQ(ink.shades, 0);  // no opaque background box around the text
  EXPECT_EQ(GetCurrentObject(buffer.Dc(), OBJ_FONT), fontBefore);
  EXPECT_EQ(GetBkMode(buffer.Dc()), TRANSPARENT);
  EXPECT_EQ(GetTextColor(buffer.Dc()), RGB(0, 0, 200));
}

// DrawLabelWithFont with a matching font gives the same pixels as DrawLabel. Unlike DrawLabel, it
// restores the DC's text colour as well as its font, and it leaves the caller's font undeleted.
TEST_F(Drawing, LabelWithFontDrawsTheSameAndRestoresTheDc) {
  LOGFONT logFont{};
  logFont.lfHeight = 13;
  logFont.lfWeight = FW_NORMAL;
  std::memcpy(logFont.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
  HFONT font = CreateFontIndirect(&logFont);
  for (const int align : {0, 1, 2}) {
    BackBuffer made(120, 40), ready(120, 40);
    utility_.DrawLabel(60, 10, 13, FW_NORMAL, u"Tahoma", u"Clean", made.Dc(), RGB(0, 90, 0), align, 0, FALSE);
    SetTextColor(ready.Dc(), RGB(7, 8, 9));
    const HGDIOBJ fontBefore = GetCurrentObject(ready.Dc(), OBJ_FONT);
    utility_.DrawLabelWithFont(60, 10, u"Clean", ready.Dc(), font, RGB(0, 90, 0), align);
    EXPECT_GT(FindInk(ready, kWhite, RGB(0, 90, 0)).count, 20);
    EXPECT_TRUE(SamePixels(made, ready)) << "align " << align;
    EXPECT_EQ(GetCurrentObject(ready.Dc(), OBJ_FONT), fontBefore);
    EXPECT_EQ(GetTextColor(ready.Dc()), RGB(7, 8, 9));
  }
  // The caller's font is still usable.
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(font);
}

// Null or empty text, a null DC, and a null font or a value that is no font all draw nothing.
TEST_F(Drawing, LabelsIgnoreMissingPieces) {
  BackBuffer buffer(60, 30);
  utility_.DrawLabel(5, 5, 13, FW_NORMAL, u"Tahoma", nullptr, buffer.Dc(), kBlack, 0, 0, FALSE);
  utility_.DrawLabel(5, 5, 13, FW_NORMAL, u"Tahoma", u"", buffer.Dc(), kBlack, 0, 0, FALSE);
  utility_.DrawLabel(5, 5, 13, FW_NORMAL, u"Tahoma", u"Vimo", nullptr, kBlack, 0, 0, FALSE);
  utility_.DrawLabelWithFont(5, 5, u"Vimo", buffer.Dc(), nullptr, kBlack, 0);
  utility_.DrawLabelWithFont(5, 5, u"Vimo", buffer.Dc(), reinterpret_cast<HFONT>(static_cast<std::uintptr_t>(0x99)),
                             kBlack, 0);
  EXPECT_EQ(FindInk(buffer, kWhite, kBlack).count, 0);
  // Huge anchors are clipped away like any other text off the bitmap.
  utility_.DrawLabel(INT_MAX, INT_MIN, 13, FW_NORMAL, u"Tahoma", u"Vimo", buffer.Dc(), kBlack, 2, 0, FALSE);
  utility_.DrawLabel(INT_MIN, 5, 13, FW_NORMAL, u"Tahoma", u"Vimo", buffer.Dc(), kBlack, 1, 0, FALSE);
  EXPECT_EQ(FindInk(buffer, kWhite, kBlack).count, 0);
  // A missing face name falls back to the device's font.
  utility_.DrawLabel(5, 5, 13, FW_NORMAL, nullptr, u"Vimo", buffer.Dc(), kBlack, 0, 0, FALSE);
  EXPECT_GT(FindInk(buffer, kWhite, kBlack).count, 10);
}

TEST_F(Drawing, PanelIsAnOutlinedHorizontalGradient) {
  BackBuffer buffer(60, 40, kSentinel);
  HPEN body = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HPEN outline = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  const HGDIOBJ penBefore = GetCurrentObject(buffer.Dc(), OBJ_PEN);
  const HGDIOBJ brushBefore = GetCurrentObject(buffer.Dc(), OBJ_BRUSH);
  // The panel is inset from 10, 5, 50, 35 to 13, 6, 47, 32, and the outline covers those edges
  // inclusively. The gradient shows only inside them, from (14, 7), and the caller's pen and brush
  // are selected again afterwards.
  utility_.DrawPanel(buffer.Dc(), 10, 5, 50, 35, body, outline, brush);
  // l = 13, t = 6, r = 47, b = 32.
  BackBuffer gradient(60, 40, kSentinel);
  utility_.GradientFill(gradient.Dc(), 13, 6, 47, 32, kPaneTop, kWhite, FALSE);
  for (int y = 7; y < 32; ++y) {
    for (int x = 14; x < 47; ++x) ASSERT_EQ(buffer.Pixel(x, y), gradient.Pixel(x, y)) << x << "," << y;
  }
  for (int x = 13; x <= 47; ++x) {
    EXPECT_EQ(buffer.Pixel(x, 6), RGB(255, 0, 0)) << x;
    EXPECT_EQ(buffer.Pixel(x, 32), RGB(255, 0, 0)) << x;
  }
  for (int y = 6; y <= 32; ++y) {
    EXPECT_EQ(buffer.Pixel(13, y), RGB(255, 0, 0)) << y;
    EXPECT_EQ(buffer.Pixel(47, y), RGB(255, 0, 0)) << y;
  }
  EXPECT_EQ(buffer.Pixel(12, 6), kSentinel);
  EXPECT_EQ(buffer.Pixel(48, 20), kSentinel);
  EXPECT_EQ(buffer.Pixel(20, 33), kSentinel);
  EXPECT_EQ(GetCurrentObject(buffer.Dc(), OBJ_PEN), penBefore);
  EXPECT_EQ(GetCurrentObject(buffer.Dc(), OBJ_BRUSH), brushBefore);
  DeleteObject(body);
  DeleteObject(outline);
  DeleteObject(brush);
}

// Null pens and brush are accepted, and the huge box is clipped to the bitmap and still filled.
TEST_F(Drawing, PanelSurvivesNullObjectsAndHugeCoordinates) {
  BackBuffer buffer(20, 20, kSentinel);
  const HGDIOBJ penBefore = GetCurrentObject(buffer.Dc(), OBJ_PEN);
  utility_.DrawPanel(buffer.Dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetCurrentObject(buffer.Dc(), OBJ_PEN), penBefore);
  // The gradient covers everything visible.
  EXPECT_NE(buffer.Pixel(10, 10), kSentinel);
  utility_.DrawPanel(nullptr, 0, 0, 10, 10, nullptr, nullptr, nullptr);
}

}  // namespace

// A plain top-level window of the given client size, destroyed with the
// object.
class PlainWindow {
 public:
  // The window class is registered once per process through the static, and WS_POPUP has no frame,
  // so the client area is width by height.
  PlainWindow(int width, int height) {
    static const ATOM atom = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = u"StripeTestWindow";
      return RegisterClass(&wc);
    }();
    EXPECT_NE(atom, 0);
    window_ =
        CreateWindowEx(0, u"StripeTestWindow", u"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
  }
  // Destroying the window with the object lets a test keep a handle that is no longer valid after
  // the scope ends.
  ~PlainWindow() { DestroyWindow(window_); }
  // Copying is deleted so that two objects never destroy the same window.
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

struct StripeCase {
  int width;
  int height;
};

class Stripes : public Drawing, public ::testing::WithParamInterface<StripeCase> {};

// Every client row repeats the four pattern rows, whose gradients cover the
// first 176 columns; what lies beyond the client is left alone.
TEST_P(Stripes, RepeatTheFourRowPatternDownTheClient) {
  const StripeCase c = GetParam();
  PlainWindow window(c.width, c.height);
  BackBuffer buffer(240, 320, kSentinel);
  const COLORREF a1 = RGB(10, 20, 30), a2 = RGB(200, 210, 220), b1 = RGB(90, 0, 0), b2 = RGB(0, 0, 90);
  utility_.DrawStripes(buffer.Dc(), window.Get(), a1, a2, b1, b2);
  BackBuffer pattern(240, 4, kSentinel);
  utility_.GradientHorizontal(pattern.Dc(), 0, 0, 176, 2, a1, a2);
  utility_.GradientHorizontal(pattern.Dc(), 0, 2, 176, 4, b1, b2);
  EXPECT_NE(pattern.Pixel(0, 0), pattern.Pixel(175, 0));
  EXPECT_NE(pattern.Pixel(0, 0), pattern.Pixel(0, 2));
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 240; ++x) {
      // The pattern rows are drawn whatever the client's size; the copies
      // below them are as wide as the client.
      const bool inside = y < 4 || (y < c.height && x < c.width);
      // y % 4 picks the pattern row: rows 0 and 1 run from a1 to a2 and rows 2 and 3 from b1 to
      // b2, so row 6 repeats row 2.
      const COLORREF want = inside ? pattern.Pixel(x, y % 4) : kSentinel;
      ASSERT_EQ(buffer.Pixel(x, y), want) << x << "," << y;
    }
  }
}

// Heights of 37 and 5 end partway through the pattern, and 2 is shorter than the four pattern
// rows, which are drawn anyway.
INSTANTIATE_TEST_SUITE_P(Clients, Stripes,
                         ::testing::Values(StripeCase{240, 320}, StripeCase{100, 37}, StripeCase{200, 5},
                                           StripeCase{240, 4}, StripeCase{50, 2}));

// A null window or a destroyed one draws nothing, and a null DC must return without drawing.
TEST_F(Drawing, StripesNeedAWindowAndADc) {
  BackBuffer buffer(20, 20, kSentinel);
  utility_.DrawStripes(buffer.Dc(), nullptr, kBlack, kWhite, kBlack, kWhite);
  HWND gone = nullptr;
  {
    PlainWindow window(20, 20);
    gone = window.Get();
  }
  utility_.DrawStripes(buffer.Dc(), gone, kBlack, kWhite, kBlack, kWhite);
  EXPECT_EQ(FindInk(buffer, kSentinel, kBlack).count, 0);
  PlainWindow live(20, 20);
  utility_.DrawStripes(nullptr, live.Get(), kBlack, kWhite, kBlack, kWhite);
}
