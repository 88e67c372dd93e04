// Pixels, lines, pens, shapes and clipping, read back pixel by pixel.
#include <gtest/gtest.h>

#include <climits>

#include "gdi/DisplayDc.h"
#include "gdi/tests/GdiTestSupport.h"
#include "platform/Gdi.h"

namespace {

using platform::testing::kWhite;
using platform::testing::TestBitmap;

// Both colours differ from kWhite, the canvas background, so TestBitmap::Ink counts them, and At()
// must return them exactly.
constexpr COLORREF kInk = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 200);

// Selects a new pen into a DC for one scope. On destruction it puts the previous object back
// before deleting the pen, so the pen is never deleted while selected. Declare it after its canvas
// so it is destroyed before the canvas's DC.
class PenScope {
 public:
  PenScope(HDC dc, int style, int width, COLORREF color) : dc_(dc), pen_(CreatePen(style, width, color)) {
    old_ = SelectObject(dc_, pen_);
  }
  ~PenScope() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// (7, 5) is the last pixel of the 8x6 canvas. The loop tries one step past each edge and the int
// extremes, and both calls must refuse every one with CLR_INVALID.
TEST(Pixels, SetAndGetInsideAndOutside) {
  TestBitmap canvas(8, 6);
  EXPECT_EQ(SetPixel(canvas.dc(), 7, 5, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc(), 7, 5), RGB(1, 2, 3));
  for (POINT p : {POINT{8, 0}, POINT{0, 6}, POINT{-1, 0}, POINT{0, -1}, POINT{INT_MAX, INT_MAX}, POINT{INT_MIN, 3}}) {
    EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    EXPECT_EQ(SetPixel(canvas.dc(), p.x, p.y, 0), CLR_INVALID) << p.x << "," << p.y;
  }
}

struct LineCase {
  POINT from, to;
};

class OnePixelLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(OnePixelLines, StartIsDrawnAndTheLastPixelIsLeftOut) {
  const LineCase c = GetParam();
  TestBitmap canvas(40, 40);
  PenScope pen(canvas.dc(), PS_SOLID, 1, kInk);
  MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
  ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
  EXPECT_EQ(canvas.At(c.from.x, c.from.y), kInk);
  EXPECT_EQ(canvas.At(c.to.x, c.to.y), kWhite);
  // A line lights one pixel per step of the longer axis, start included and end left out: for (2,
  // 3) to (33, 17) that is max(31, 14) = 31 pixels.
  const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
  EXPECT_EQ(canvas.InkCount(), steps);
  // Every pixel lies on the segment's bounding box and the line is
  // connected: one pixel per step of the longer axis.
  const RECT ink = canvas.InkBounds();
  EXPECT_GE(ink.left, std::min(c.from.x, c.to.x));
  EXPECT_LE(ink.right, std::max(c.from.x, c.to.x) + 1);
  EXPECT_GE(ink.top, std::min(c.from.y, c.to.y));
  EXPECT_LE(ink.bottom, std::max(c.from.y, c.to.y) + 1);
  // The current position moved to the end.
  POINT at{};
  // A non-null POINT makes MoveToEx report the position it replaces, which must be the line's end.
  MoveToEx(canvas.dc(), 0, 0, &at);
  EXPECT_EQ(at.x, c.to.x);
  EXPECT_EQ(at.y, c.to.y);
}

// Covers horizontal and vertical lines in both directions, an x-major slope both ways, a y-major
// slope and an exact 45-degree diagonal.
INSTANTIATE_TEST_SUITE_P(Directions, OnePixelLines,
                         ::testing::Values(LineCase{{5, 5}, {30, 5}}, LineCase{{30, 5}, {5, 5}},
                                           LineCase{{5, 5}, {5, 30}}, LineCase{{5, 30}, {5, 5}},
                                           LineCase{{2, 3}, {33, 17}}, LineCase{{33, 17}, {2, 3}},
                                           LineCase{{4, 35}, {20, 2}}, LineCase{{10, 10}, {20, 20}}));

// No pen is selected here, so the DC's own pen draws. Start and end coincide, so the only pixel
// the line could light is the excluded last one.
TEST(Lines, AZeroLengthLineDrawsNothing) {
  TestBitmap canvas(10, 10);
  MoveToEx(canvas.dc(), 4, 4, nullptr);
  LineTo(canvas.dc(), 4, 4);
  EXPECT_EQ(canvas.InkCount(), 0);
}

TEST(Lines, PolylineJoinsItsPointsAndLeavesOutTheLast) {
  TestBitmap canvas(20, 20);
  PenScope pen(canvas.dc(), PS_SOLID, 1, kInk);
  const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
  ASSERT_TRUE(Polyline(canvas.dc(), square, 5));
  // Four sides of ten pixels, each leaving out its last pixel, which the next side starts on; the
  // fifth point repeats the first. Corners at 2 and 12 give a right and bottom of 13.
  EXPECT_EQ(canvas.InkCount(), 40);  // a closed outline: each corner once
  EXPECT_EQ(canvas.InkBounds(), (RECT{2, 2, 13, 13}));
  EXPECT_FALSE(Polyline(canvas.dc(), square, 1));
  EXPECT_FALSE(Polyline(canvas.dc(), nullptr, 5));
}

class WidePens : public ::testing::TestWithParam<int> {};

TEST_P(WidePens, AHorizontalLineIsAsThickAsItsPenAndCentred) {
  const int width = GetParam();
  TestBitmap canvas(60, 40);
  PenScope pen(canvas.dc(), PS_SOLID, width, kInk);
  MoveToEx(canvas.dc(), 15, 20, nullptr);
  LineTo(canvas.dc(), 45, 20);
  // Across the middle of the line: exactly `width` rows, from
  // 20 - width / 2, as a pen centred on row 20.
  int rows = 0, first = -1;
  for (int y = 0; y < 40; ++y) {
    if (canvas.Ink(30, y)) {
      if (first < 0) first = y;
      ++rows;
    }
  }
  EXPECT_EQ(rows, width);
  // Width 4 covers rows 18 to 21 and width 7 covers rows 17 to 23; for an even width the extra row
  // falls above row 20.
  EXPECT_EQ(first, 20 - width / 2);
  // Round ends reach past both end points by about half the width.
  const RECT ink = canvas.InkBounds();
  EXPECT_LE(ink.left, 15 - (width - 1) / 2);
  // For width 7 the ink must reach x = 12 on the left and x = 48 on the right: end point 45 plus
  // (7 - 1) / 2 = 3.
  EXPECT_GE(ink.right, 46 + (width - 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, WidePens, ::testing::Values(2, 3, 4, 7));

TEST(Rectangles, OutlineAndFillWithRightAndBottomExcluded) {
  TestBitmap canvas(30, 30);
  PenScope pen(canvas.dc(), PS_SOLID, 1, kInk);
  HBRUSH brush = CreateSolidBrush(kFill);
  HGDIOBJ old = SelectObject(canvas.dc(), brush);
  // The outline takes columns 5 and 14 and rows 6 and 19; the right and bottom coordinates
  // themselves stay blank.
  ASSERT_TRUE(Rectangle(canvas.dc(), 5, 6, 15, 20));
  EXPECT_EQ(canvas.InkBounds(), (RECT{5, 6, 15, 20}));
  for (int x = 5; x < 15; ++x) {
    EXPECT_EQ(canvas.At(x, 6), kInk);
    EXPECT_EQ(canvas.At(x, 19), kInk);
  }
  for (int y = 6; y < 20; ++y) {
    EXPECT_EQ(canvas.At(5, y), kInk);
    EXPECT_EQ(canvas.At(14, y), kInk);
  }
  // The interior, columns 6 to 13 by rows 7 to 18, is 8 x 12 = 96 pixels. All of it is
  // brush-coloured and so counts as ink.
  EXPECT_EQ(canvas.InkIn(6, 7, 14, 19), 8 * 12);
  EXPECT_EQ(canvas.At(10, 10), kFill);
  SelectObject(canvas.dc(), old);
  DeleteObject(brush);
}

TEST(Rectangles, WithoutAPenTheFillIsOnePixelSmaller) {
  TestBitmap canvas(30, 30);
  // With NULL_PEN only the brush draws, covering 5 to 13 each way. At the end the stock black pen
  // and white brush are selected again, so nothing needs deleting.
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(canvas.dc(), 5, 5, 15, 15);
  EXPECT_EQ(canvas.InkBounds(), (RECT{5, 5, 14, 14}));
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Rectangles, AWidePenIsCentredOnTheEdge) {
  TestBitmap canvas(40, 40);
  PenScope pen(canvas.dc(), PS_SOLID, 3, kInk);
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(canvas.dc(), 10, 10, 30, 30);
  // Edges at 10 and 29, each widened by one pixel to both sides.
  EXPECT_EQ(canvas.InkBounds(), (RECT{9, 9, 31, 31}));
  // Inside the box, the left edge's pen covers columns 10 and 11 and the right edge's covers 28
  // and 29. NULL_BRUSH leaves 12 and 27 as background.
  EXPECT_EQ(canvas.At(11, 20), kInk);
  EXPECT_EQ(canvas.At(12, 20), kWhite);
  EXPECT_EQ(canvas.At(27, 20), kWhite);
  EXPECT_EQ(canvas.At(28, 20), kInk);
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Ellipses, StayInsideTheirBoxAndTouchEachSide) {
  TestBitmap canvas(50, 50);
  PenScope pen(canvas.dc(), PS_SOLID, 1, kInk);
  HBRUSH brush = CreateSolidBrush(kFill);
  HGDIOBJ old = SelectObject(canvas.dc(), brush);
  ASSERT_TRUE(Ellipse(canvas.dc(), 10, 5, 40, 25));
  // For the box (10, 5)-(40, 25), the curve touches column 10, column 39, row 5 and row 24, around
  // the centre (25, 15).
  EXPECT_EQ(canvas.InkBounds(), (RECT{10, 5, 40, 25}));
  EXPECT_EQ(canvas.At(25, 15), kFill);
  EXPECT_EQ(canvas.At(10, 15), kInk);
  EXPECT_EQ(canvas.At(25, 5), kInk);
  EXPECT_EQ(canvas.At(10, 5), kWhite);  // corners stay clear
  EXPECT_EQ(canvas.At(39, 24), kWhite);
  // The outline is closed: going right from the centre, fill turns to pen
  // before it turns to background.
  int x = 25;
  while (canvas.At(x, 15) == kFill) ++x;
  EXPECT_EQ(canvas.At(x, 15), kInk);
  SelectObject(canvas.dc(), old);
  DeleteObject(brush);
}

TEST(Polygons, FillWithTheBrushAndOutlineWithThePen) {
  TestBitmap canvas(30, 30);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  const POINT triangle[] = {{5, 5}, {25, 5}, {5, 25}};
  ASSERT_TRUE(Polygon(canvas.dc(), triangle, 3));
  EXPECT_TRUE(canvas.Ink(6, 6));
  EXPECT_FALSE(canvas.Ink(24, 24));
  // Pixels whose centres lie inside: the right and bottom edges stay out.
  EXPECT_EQ(canvas.InkBounds(), (RECT{5, 5, 24, 24}));
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(FillRects, FillExactlyTheRectangleAndNothingWhenEmpty) {
  TestBitmap canvas(20, 20);
  HBRUSH brush = CreateSolidBrush(kFill);
  const RECT rect{3, 4, 9, 12};
  // (3, 4)-(9, 12) is 6 columns by 8 rows: 48 pixels, whose bounding box is the rectangle itself.
  FillRect(canvas.dc(), &rect, brush);
  EXPECT_EQ(canvas.InkBounds(), rect);
  EXPECT_EQ(canvas.InkCount(), 6 * 8);
  TestBitmap empty(20, 20);
  for (RECT r : {RECT{5, 5, 5, 10}, RECT{5, 5, 10, 5}, RECT{10, 10, 5, 5}}) FillRect(empty.dc(), &r, brush);
  EXPECT_EQ(empty.InkCount(), 0);
  EXPECT_EQ(FillRect(empty.dc(), &rect, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(empty.InkCount(), 0);
  DeleteObject(brush);
}

TEST(HugeCoordinates, AreClippedWithoutHarm) {
  TestBitmap canvas(32, 32);
  HBRUSH brush = CreateSolidBrush(kFill);
  const RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // The rectangle spans the whole int range, wider than an int can hold. The fill must still clip
  // to the canvas and cover all 32 x 32 pixels.
  FillRect(canvas.dc(), &everything, brush);
  EXPECT_EQ(canvas.InkCount(), 32 * 32);
  TestBitmap lines(32, 32);
  PenScope pen(lines.dc(), PS_SOLID, 1, kInk);
  // A horizontal line from far left to far right crosses the whole bitmap.
  MoveToEx(lines.dc(), INT_MIN, 10, nullptr);
  LineTo(lines.dc(), INT_MAX, 10);
  EXPECT_EQ(lines.InkCount(), 32);
  // A diagonal through the origin, from far away: the pixels it lights are
  // on the diagonal.
  TestBitmap diagonal(32, 32);
  PenScope pen2(diagonal.dc(), PS_SOLID, 1, kInk);
  // A width-1 line at 45 degrees through the origin lights exactly (i, i) in each of the 32
  // columns, so the count proves there are no stray pixels.
  MoveToEx(diagonal.dc(), -1000000000, -1000000000, nullptr);
  LineTo(diagonal.dc(), 1000000000, 1000000000);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(diagonal.At(i, i), kInk) << i;
  EXPECT_EQ(diagonal.InkCount(), 32);
  // Shapes of absurd size and pens of absurd width finish quickly: the
  // outlines of the huge rectangle and ellipse lie far outside, a fat line
  // through the middle covers it.
  TestBitmap fatCanvas(32, 32);
  SelectObject(fatCanvas.dc(), GetStockObject(NULL_BRUSH));
  {
    PenScope fat(fatCanvas.dc(), PS_SOLID, 1000, kInk);
    Rectangle(fatCanvas.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Ellipse(fatCanvas.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(fatCanvas.InkCount(), 0);
    const POINT wild[] = {{INT_MIN, 0}, {INT_MAX, INT_MAX}, {0, INT_MIN}};
    // The polygon's pixels are not checked on their own: the line after it covers the canvas
    // either way. This call only has to return.
    Polygon(fatCanvas.dc(), wild, 3);
    MoveToEx(fatCanvas.dc(), INT_MIN, INT_MIN, nullptr);
    LineTo(fatCanvas.dc(), INT_MAX, INT_MAX);
    // Every canvas pixel lies within about 22 pixels of the line y = x, well inside the 1000-wide
    // pen's half width, so all 32 x 32 pixels are ink.
    EXPECT_EQ(fatCanvas.InkCount(), 32 * 32);
  }
  SelectObject(fatCanvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(Clipping, IntersectClipRectConfinesEveryDrawing) {
  TestBitmap canvas(30, 30);
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 10, 10, 20, 20), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
  HBRUSH brush = CreateSolidBrush(kFill);
  const RECT all{0, 0, 30, 30};
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(canvas.InkBounds(), (RECT{10, 10, 20, 20}));
  EXPECT_EQ(SetPixel(canvas.dc(), 5, 5, 0), CLR_INVALID);
  // A second intersection narrows it further; an exclusion cuts a hole.
  IntersectClipRect(canvas.dc(), 0, 0, 15, 30);
  // After the second intersection the clip is x 10 to 15 by y 10 to 20. Cutting (11, 11)-(13, 13)
  // out of its inside makes it a complex region.
  EXPECT_EQ(ExcludeClipRect(canvas.dc(), 11, 11, 13, 13), COMPLEXREGION);
  // The clip is reset and the canvas wiped so ink from the first fill does not count. The same
  // clip is then rebuilt before filling, lighting 5 x 10 pixels less the 2 x 2 hole.
  SelectClipRgn(canvas.dc(), nullptr);
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  IntersectClipRect(canvas.dc(), 10, 10, 20, 20);
  IntersectClipRect(canvas.dc(), 0, 0, 15, 30);
  ExcludeClipRect(canvas.dc(), 11, 11, 13, 13);
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(canvas.InkCount(), 5 * 10 - 4);
  EXPECT_FALSE(canvas.Ink(12, 12));
  DeleteObject(brush);
}

TEST(Clipping, SelectClipRgnCopiesTheRegion) {
  TestBitmap canvas(30, 30);
  HRGN left = CreateRectRgn(0, 0, 10, 30);
  HRGN right = CreateRectRgn(20, 0, 30, 30);
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, left, right, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(both, 25, 5));
  EXPECT_FALSE(PtInRegion(both, 15, 5));
  EXPECT_EQ(SelectClipRgn(canvas.dc(), both), COMPLEXREGION);
  DeleteObject(both);  // the DC keeps its own copy
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  // With NULL_PEN the fill is one pixel smaller, 0 to 29 each way, which still covers the canvas.
  // The clip keeps only the two 10-wide strips: 2 x 10 x 30 = 600 pixels.
  Rectangle(canvas.dc(), 0, 0, 31, 31);
  EXPECT_EQ(canvas.InkCount(), 2 * 10 * 30);
  EXPECT_FALSE(canvas.Ink(15, 15));
  RECT box{};
  HRGN middle = CreateRectRgn(5, 5, 25, 25);
  // left AND middle is (5, 5)-(10, 25). Taking that from middle leaves (10, 5)-(25, 25), still one
  // rectangle, so (7, 7) is out and (12, 7) is in.
  EXPECT_EQ(CombineRgn(left, left, middle, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(GetRgnBox(left, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{5, 5, 10, 25}));
  EXPECT_EQ(CombineRgn(middle, middle, left, RGN_DIFF), SIMPLEREGION);
  EXPECT_FALSE(PtInRegion(middle, 7, 7));
  EXPECT_TRUE(PtInRegion(middle, 12, 7));
  DeleteObject(left);
  DeleteObject(right);
  DeleteObject(middle);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(DisplayDcs, DrawAtTheirOriginInsideTheirVisibleRectangles) {
  // A window DC as the window manager makes it: a window at (10, 20) of a
  // frame buffer, of which only two parts show.
  auto frame = platform::Surface::Create(100, 100, 32).value();
  // The origin maps client (0, 0) to frame (10, 20). The visible rectangles are in frame
  // coordinates: rows 20 to 30 and rows 40 to 50, both over columns 10 to 40.
  HDC dc = platform::CreateDisplayDc(frame, POINT{10, 20}, {{10, 20, 40, 30}, {10, 40, 40, 50}});
  ASSERT_NE(dc, nullptr);
  HBRUSH brush = CreateSolidBrush(kFill);
  const RECT client{0, 0, 30, 30};
  FillRect(dc, &client, brush);
  const auto at = [&](int x, int y) { return platform::ToColorRef(frame->Get(x, y)); };
  EXPECT_EQ(at(10, 20), kFill);
  EXPECT_EQ(at(39, 29), kFill);
  EXPECT_EQ(at(10, 35), RGB(0, 0, 0));  // covered by another window
  EXPECT_EQ(at(10, 45), kFill);
  EXPECT_EQ(at(9, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), kFill);
  // Client (0, 15) is frame (10, 35), between the visible parts, so GetPixel refuses it.
  EXPECT_EQ(GetPixel(dc, 0, 15), CLR_INVALID);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 30, 30}));
  // The window moves; the same DC follows it.
  ASSERT_TRUE(platform::UpdateDisplayDc(dc, POINT{60, 60}, {{60, 60, 100, 100}}));
  SetPixel(dc, 1, 1, RGB(7, 7, 7));
  EXPECT_EQ(at(61, 61), RGB(7, 7, 7));
  // A display DC holds no bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  DeleteObject(bitmap);
  EXPECT_TRUE(platform::DeleteDisplayDc(dc));
  EXPECT_FALSE(platform::UpdateDisplayDc(dc, POINT{0, 0}, {}));
  DeleteObject(brush);
}

TEST(Modes, Rop2XorDrawsAndUndraws) {
  TestBitmap canvas(20, 20, RGB(10, 20, 30));
  PenScope pen(canvas.dc(), PS_SOLID, 1, RGB(255, 255, 255));
  EXPECT_EQ(SetROP2(canvas.dc(), R2_XORPEN), R2_COPYPEN);
  MoveToEx(canvas.dc(), 2, 5, nullptr);
  LineTo(canvas.dc(), 12, 5);
  EXPECT_EQ(canvas.At(5, 5), RGB(245, 235, 225));
  MoveToEx(canvas.dc(), 2, 5, nullptr);
  LineTo(canvas.dc(), 12, 5);
  // Drawing the same line again XORs each pixel back to the background, which here is (10, 20,
  // 30), leaving no ink.
  EXPECT_EQ(canvas.InkCount(), 0);
  EXPECT_EQ(SetROP2(canvas.dc(), 99), 0);
}

}  // namespace
