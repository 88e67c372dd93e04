// Blits: raster operations, overlap, stretching, colour keys and icons.
#include <gtest/gtest.h>

#include "gdi/tests/GdiTestSupport.h"
#include "platform/Gdi.h"

namespace {

using platform::testing::TestBitmap;

// The expected results in the ROP table are bitwise formulas over these three colours.
constexpr COLORREF kSource = RGB(0xF0, 0x0F, 0x55);
constexpr COLORREF kDest = RGB(0x3C, 0xC3, 0xAA);
constexpr COLORREF kBrush = RGB(0x12, 0x34, 0x56);

struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF expected;
};

class RasterOperations : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperations, CombineSourcePatternAndDestinationBitwise) {
  const RopCase c = GetParam();
  TestBitmap source(8, 8, kSource);
  TestBitmap target(16, 16, kDest);
  HBRUSH brush = CreateSolidBrush(kBrush);
  HGDIOBJ old = SelectObject(target.dc(), brush);
  // The 8x8 blit at (4, 4) covers 4..11, so columns 3 and 12 must keep kDest.
  ASSERT_TRUE(BitBlt(target.dc(), 4, 4, 8, 8, source.dc(), 0, 0, c.rop)) << c.name;
  EXPECT_EQ(target.At(4, 4), c.expected) << c.name;
  EXPECT_EQ(target.At(11, 11), c.expected) << c.name;
  EXPECT_EQ(target.At(3, 4), kDest) << c.name;
  EXPECT_EQ(target.At(12, 11), kDest) << c.name;
  SelectObject(target.dc(), old);
  DeleteObject(brush);
}

// The mask keeps the top byte of the inverted COLORREF at zero so it compares equal to a plain RGB
// value.
constexpr COLORREF Not(COLORREF c) { return ~c & 0xFFFFFF; }

INSTANTIATE_TEST_SUITE_P(
    Rops, RasterOperations,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, kSource}, RopCase{"SRCPAINT", SRCPAINT, kSource | kDest},
        RopCase{"SRCAND", SRCAND, kSource& kDest}, RopCase{"SRCINVERT", SRCINVERT, kSource ^ kDest},
        RopCase{"SRCERASE", SRCERASE, kSource& Not(kDest)}, RopCase{"NOTSRCCOPY", NOTSRCCOPY, Not(kSource)},
        RopCase{"NOTSRCERASE", NOTSRCERASE, Not(kSource | kDest)}, RopCase{"MERGECOPY", MERGECOPY, kSource& kBrush},
        RopCase{"MERGEPAINT", MERGEPAINT, Not(kSource) | kDest}, RopCase{"PATCOPY", PATCOPY, kBrush},
        RopCase{"PATINVERT", PATINVERT, kBrush ^ kDest}, RopCase{"PATPAINT", PATPAINT, kBrush | Not(kSource) | kDest},
        RopCase{"DSTINVERT", DSTINVERT, Not(kDest)}, RopCase{"BLACKNESS", BLACKNESS, 0},
        RopCase{"WHITENESS", WHITENESS, 0xFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Blits, TwentyFourAndThirtyTwoBitSurfacesExchangePixels) {
  TestBitmap deep(4, 4, kSource, 32);
  TestBitmap shallow(4, 4, kDest, 24);
  // Copies only the left two columns, 32-bit to 24-bit, then the right two back the other way.
  BitBlt(shallow.dc(), 0, 0, 2, 4, deep.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(shallow.At(1, 3), kSource);
  EXPECT_EQ(shallow.At(2, 3), kDest);
  BitBlt(deep.dc(), 2, 0, 2, 4, shallow.dc(), 2, 0, SRCCOPY);
  EXPECT_EQ(deep.At(3, 0), kDest);
  EXPECT_EQ(deep.At(1, 0), kSource);
}

TEST(Blits, OverlappingCopiesWithinOneBitmapReadTheOldPixels) {
  // Rows 0..3 hold their own index as colour; copying the block down by
  // two rows must repeat the old rows, not smear the new ones.
  for (int shift : {2, -2}) {
    TestBitmap canvas(4, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 4; ++x) SetPixel(canvas.dc(), x, y, RGB(y, y, y));
    }
    // A shift of 2 copies rows 0..5 onto 2..7; a shift of -2 copies rows 2..7 onto 0..5, so each
    // target row y must hold the old row y - shift.
    const int from = shift > 0 ? 0 : 2;
    BitBlt(canvas.dc(), 0, from + shift, 4, 6, canvas.dc(), 0, from, SRCCOPY);
    for (int y = from + shift; y < from + shift + 6; ++y) {
      EXPECT_EQ(canvas.At(3, y), RGB(y - shift, y - shift, y - shift)) << shift << " row " << y;
    }
  }
}

TEST(Blits, SourceOutsideItsBitmapLeavesTheTargetAlone) {
  TestBitmap source(4, 4, kSource);
  TestBitmap target(10, 10, kDest);
  // Only source pixels 0..3 exist, landing on target 2..5; the rest of the target stays kDest.
  BitBlt(target.dc(), 0, 0, 10, 10, source.dc(), -2, -2, SRCCOPY);
  EXPECT_EQ(target.At(1, 1), kDest);
  EXPECT_EQ(target.At(2, 2), kSource);
  EXPECT_EQ(target.At(5, 5), kSource);
  EXPECT_EQ(target.At(6, 6), kDest);
  // SRCCOPY needs a source DC; BLACKNESS reads none and works without it.
  EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 4, 4, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
  EXPECT_TRUE(PatBlt(target.dc(), 0, 0, 2, 2, WHITENESS));
  EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255));
  // PatBlt refuses a ROP that reads the source.
  EXPECT_FALSE(PatBlt(target.dc(), 0, 0, 2, 2, SRCCOPY));
  // Blits of huge or negative size finish and stay inside.
  EXPECT_TRUE(BitBlt(target.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, source.dc(), INT_MAX, INT_MAX, SRCCOPY));
  EXPECT_TRUE(BitBlt(target.dc(), 5, 5, -3, -3, source.dc(), 0, 0, SRCCOPY));
  // The 1x1 source sample is stretched over the whole target, reaching (9, 9).
  EXPECT_TRUE(StretchBlt(target.dc(), 0, 0, INT_MAX, INT_MAX, source.dc(), 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(target.At(9, 9), kSource);
}

TEST(Blits, MonochromeSourcesTakeTheTargetsTextAndBackgroundColours) {
  // Set bits take the target's background colour and clear bits its text colour, so pixel 0
  // becomes blue and pixel 1 red.
  const std::uint8_t bits[] = {0b10100000, 0};  // white, black, white, black
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  TestBitmap target(4, 1);
  SetTextColor(target.dc(), RGB(200, 0, 0));
  SetBkColor(target.dc(), RGB(0, 0, 200));
  BitBlt(target.dc(), 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(target.At(1, 0), RGB(200, 0, 0));
  // The other way: the source's background colour becomes white.
  TestBitmap colour(4, 1, RGB(1, 2, 3));
  SetPixel(colour.dc(), 2, 0, RGB(9, 9, 9));
  SetBkColor(colour.dc(), RGB(1, 2, 3));
  // Pixels equal to the source DC's background colour become white, all others black.
  BitBlt(monoDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 2, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(StretchBlits, NearestNeighbourDoublingAndMirroring) {
  TestBitmap source(2, 2);
  SetPixel(source.dc(), 0, 0, RGB(10, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(20, 0, 0));
  SetPixel(source.dc(), 0, 1, RGB(30, 0, 0));
  SetPixel(source.dc(), 1, 1, RGB(40, 0, 0));
  TestBitmap doubled(4, 4);
  ASSERT_TRUE(StretchBlt(doubled.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(doubled.At(x, y), source.At(x / 2, y / 2)) << x << "," << y;
    }
  }
  TestBitmap mirrored(2, 2);
  // A negative width runs left from its start pixel, that pixel included.
  StretchBlt(mirrored.dc(), 1, 0, -2, 2, source.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(mirrored.At(0, 0), RGB(20, 0, 0));
  EXPECT_EQ(mirrored.At(1, 1), RGB(30, 0, 0));
  TestBitmap halved(1, 1);
  StretchBlt(halved.dc(), 0, 0, 1, 1, doubled.dc(), 0, 0, 4, 4, SRCCOPY);
  // The 4x4 block is sampled at its centre, doubled(2, 2), which holds source(1, 1).
  EXPECT_EQ(halved.At(0, 0), RGB(40, 0, 0));  // the centre sample of a 4x4 block
}

TEST(ColourKeys, KeyedPixelsNeverReachTheTarget) {
  // A 32x32 sprite of magenta with a green plus; the target shows through
  // every magenta pixel and only there.
  constexpr COLORREF kKey = RGB(255, 0, 255);
  constexpr COLORREF kSprite = RGB(0, 160, 0);
  constexpr COLORREF kNear = RGB(255, 1, 255);  // one step from the key: must be drawn
  TestBitmap sprite(32, 32, kKey);
  for (int i = 0; i < 32; ++i) {
    SetPixel(sprite.dc(), i, 16, kSprite);
    SetPixel(sprite.dc(), 16, i, kSprite);
  }
  SetPixel(sprite.dc(), 0, 0, kNear);
  TestBitmap target(40, 40, RGB(50, 60, 70));
  ASSERT_TRUE(TransparentBlt(target.dc(), 4, 4, 32, 32, sprite.dc(), 0, 0, 32, 32, kKey));
  int sprites = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const COLORREF c = target.At(x, y);
      EXPECT_NE(c, kKey) << x << "," << y;
      if (c == kSprite) ++sprites;
    }
  }
  // The plus has 32 pixels in row 16 and 32 in column 16, sharing one: 63.
  EXPECT_EQ(sprites, 63);
  // Only the exact key is transparent, so the near-magenta corner is drawn.
  EXPECT_EQ(target.At(4, 4), kNear);
  EXPECT_EQ(target.At(5, 5), RGB(50, 60, 70));
  // Scaled, from a bitmap handle as TransparentImage accepts.
  TestBitmap big(64, 64, RGB(50, 60, 70));
  // Doubled: big(33, 10) samples sprite(16, 5) on the plus, big(10, 10) samples sprite(5, 5), a
  // key pixel.
  ASSERT_TRUE(TransparentImage(big.dc(), 0, 0, 64, 64, sprite.bitmap(), 0, 0, 32, 32, kKey));
  EXPECT_EQ(big.At(33, 10), kSprite);
  EXPECT_EQ(big.At(10, 10), RGB(50, 60, 70));
  EXPECT_FALSE(TransparentImage(big.dc(), 0, 0, 4, 4, nullptr, 0, 0, 4, 4, kKey));
}

TEST(Icons, MaskKeepsTheScreenAndColourPaintsTheRest) {
  // A 4x4 icon: the left half is transparent (mask white), the right half
  // red (mask black).
  const std::uint8_t maskBits[] = {0b11000000, 0, 0b11000000, 0, 0b11000000, 0, 0b11000000, 0};
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
  TestBitmap colour(4, 4, RGB(0, 0, 0));
  HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
  const RECT right{2, 0, 4, 4};
  FillRect(colour.dc(), &right, red);
  SelectObject(colour.dc(), GetStockObject(BLACK_BRUSH));
  // A real icon, hotspot (0, 0), mask then colour bitmap.
  ICONINFO info{TRUE, 0, 0, mask, colour.bitmap()};
  // The icon takes copies; its source bitmap must not be selected elsewhere
  // for that.
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  DeleteObject(mask);
  TestBitmap target(12, 12, RGB(0, 90, 0));
  ASSERT_TRUE(DrawIconEx(target.dc(), 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // Drawn at (2, 2): columns 2 and 3 keep the green, 4 and 5 turn red, 6 is past the icon.
  EXPECT_EQ(target.At(2, 2), RGB(0, 90, 0));
  EXPECT_EQ(target.At(3, 5), RGB(0, 90, 0));
  EXPECT_EQ(target.At(4, 2), RGB(220, 0, 0));
  EXPECT_EQ(target.At(5, 5), RGB(220, 0, 0));
  EXPECT_EQ(target.At(6, 2), RGB(0, 90, 0));
  // Stretched to 8x8.
  ASSERT_TRUE(DrawIconEx(target.dc(), 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(target.At(3, 7), RGB(0, 90, 0));
  EXPECT_EQ(target.At(4, 7), RGB(220, 0, 0));
  ICONINFO back{};
  // GetIconInfo returns bitmaps the caller must delete, as done below.
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_TRUE(back.fIcon);
  BITMAP described{};
  GetObject(back.hbmMask, sizeof(described), &described);
  EXPECT_EQ(described.bmWidth, 4);
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);
  EXPECT_TRUE(DestroyIcon(icon));
  // A destroyed icon can be neither destroyed again nor drawn.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(target.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  DeleteObject(red);
}

}  // namespace
