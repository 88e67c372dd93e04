// Bitmaps, DIB sections, DCs, stock objects, handles and the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/tests/GdiTestSupport.h"
#include "platform/Errors.h"
#include "platform/Gdi.h"
#include "platform/Today.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using platform::testing::TestBitmap;

// The header is value-initialised, so every field not set here, compression among them, is zero;
// the sign of height picks the row order.
BITMAPINFO DibInfo(int width, int height, int depth) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(depth);
  return info;
}

struct DibCase {
  int height;  // positive: bottom-up
  int depth;
  // The expected bytes per row after padding.
  int stride;
};

class DibSectionLayout : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibSectionLayout, RowsArePaddedAndOrderedByTheSignOfTheHeight) {
  const DibCase c = GetParam();
  // rows is the absolute height, which the BITMAP part of the description reports for either row
  // order.
  const int width = 5, rows = c.height < 0 ? -c.height : c.height;
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = DibInfo(width, c.height, c.depth);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bits, nullptr);

  DIBSECTION dib{};
  ASSERT_EQ(GetObject(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(dib.dsBm.bmWidth, width);
  EXPECT_EQ(dib.dsBm.bmHeight, rows);
  EXPECT_EQ(dib.dsBm.bmWidthBytes, c.stride);
  EXPECT_EQ(dib.dsBm.bmPlanes, 1);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, c.depth);
  EXPECT_EQ(dib.dsBm.bmBits, bits);
  EXPECT_EQ(dib.dsBmih.biHeight, c.height);
  BITMAP plain{};
  ASSERT_EQ(GetObject(bitmap, sizeof(plain), &plain), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(plain.bmBits, bits);

  // Drawing the top row red must land in the first row in memory of a
  // top-down DIB and in the last of a bottom-up one, at the padded stride.
  SelectObject(dc, bitmap);
  for (int x = 0; x < width; ++x) SetPixel(dc, x, 0, RGB(255, 0, 0));
  const auto* memory = static_cast<const std::uint8_t*>(bits);
  // Device row 0 is memory row 0 when top-down and the last memory row when bottom-up.
  const int memoryRow = c.height < 0 ? 0 : rows - 1;
  // 3 bytes per pixel at depth 24, 4 at depth 32.
  const int bytesPerPixel = c.depth / 8;
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* pixel = memory + memoryRow * c.stride + x * bytesPerPixel;
    EXPECT_EQ(pixel[0], 0);    // blue first
    EXPECT_EQ(pixel[2], 255);  // then green, then red
  }
  // Writing memory directly shows through GetPixel at the mirrored row.
  std::uint8_t* other = static_cast<std::uint8_t*>(bits) + (c.height < 0 ? rows - 1 : 0) * c.stride;
  other[0] = 0x11;
  other[1] = 0x22;
  other[2] = 0x33;
  // The bytes 0x11, 0x22, 0x33 are blue, green and red, so GetPixel returns RGB(0x33, 0x22, 0x11).
  EXPECT_EQ(GetPixel(dc, 0, rows - 1), RGB(0x33, 0x22, 0x11));
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// Five 24-bit pixels take 15 bytes, padded to 16; five 32-bit pixels take 20, already a multiple
// of four.
INSTANTIATE_TEST_SUITE_P(Layouts, DibSectionLayout,
                         ::testing::Values(DibCase{3, 24, 16}, DibCase{-3, 24, 16}, DibCase{3, 32, 20},
                                           DibCase{-3, 32, 20}));

TEST(DibSection, RefusesDescriptionsItCannotHold) {
  struct Bad {
    int width, height, depth, planes;
  };
  // Zero or negative width, zero height, depth 16, two planes, a very wide bitmap, and one whose
  // 30000*30000*4 = 3.6 billion bytes exceed INT_MAX.
  for (const Bad bad : {Bad{0, 4, 32, 1}, Bad{-4, 4, 32, 1}, Bad{4, 0, 32, 1}, Bad{4, 4, 16, 1}, Bad{4, 4, 32, 2},
                        Bad{100000, 4, 32, 1}, Bad{30000, 30000, 32, 1}}) {
    BITMAPINFO info = DibInfo(bad.width, bad.height, bad.depth);
    info.bmiHeader.biPlanes = static_cast<WORD>(bad.planes);
    // bits starts non-null so the check below sees that a refused call writes nullptr.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << bad.width << "x" << bad.height << "x" << bad.depth;
    EXPECT_EQ(bits, nullptr);
  }
  void* bits = nullptr;
  // A null description is refused too.
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(Bitmap, CreateBitmapTakesWordPaddedRows) {
  // A 10x2 monochrome bitmap: rows of two bytes each (16 bits), top row first.
  const std::uint8_t bits[] = {0b10000000, 0b01000000, 0b00000000, 0b00000000};
  HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObject(mono, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  // A bitmap from CreateBitmap exposes no bits pointer, unlike a DIB section.
  EXPECT_EQ(info.bmBits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, mono);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 9, 1), RGB(0, 0, 0));
  // A monochrome bitmap holds only black and white.
  EXPECT_EQ(SetPixel(dc, 3, 1, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(dc, 3, 1, RGB(20, 40, 20)), RGB(0, 0, 0));
  DeleteDC(dc);
  DeleteObject(mono);

  // Bytes run blue, green, red, so 1, 2, 3 reads back as RGB(3, 2, 1).
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 0, 0};  // 2 pixels of 24 bits, padded to 8 bytes
  HBITMAP color = CreateBitmap(2, 1, 1, 24, rgb);
  dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, color);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(3, 2, 1));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(6, 5, 4));
  DeleteDC(dc);
  DeleteObject(color);
}

TEST(Bitmap, CompatibleBitmapFollowsWhatTheDcDrawsOn) {
  ScopedDeviceRoot root;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateCompatibleBitmap(screen, 8, 8);
  BITMAP info{};
  GetObject(color, sizeof(info), &info);
  // Bitmaps compatible with the screen take its 32 bits per pixel.
  EXPECT_EQ(info.bmBitsPixel, 32);
  // A fresh memory DC holds a 1x1 monochrome bitmap, so bitmaps made
  // compatible with it are monochrome.
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
  GetObject(mono, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // The first SelectObject hands back the 1x1 bitmap the DC started with; selecting it again
  // releases color.
  HGDIOBJ first = SelectObject(memory, color);
  GetObject(first, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(SelectObject(memory, first), color);
  DeleteObject(mono);
  DeleteObject(color);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(Bitmap, ABitmapIsSelectedIntoOneDcAtATime) {
  TestBitmap a(4, 4);
  HDC other = CreateCompatibleDC(nullptr);
  // a's bitmap is held by a's own DC, and the test expects a second DC to be refused it with null.
  EXPECT_EQ(SelectObject(other, a.bitmap()), nullptr);
  DeleteDC(other);
}

TEST(Bitmap, DeletingASelectedBitmapKeepsTheDcDrawable) {
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = DibInfo(4, 4, 32);
  // A null bits pointer out-argument is accepted.
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Deleting a selected bitmap succeeds and kills the handle, yet the DC keeps drawing on its
  // pixels until it is deselected.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectType(bitmap), 0u);  // the handle is gone at once
  EXPECT_NE(SetPixel(dc, 1, 1, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(Objects, SelectObjectReturnsWhatItReplaced) {
  TestBitmap canvas(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  // A fresh DC starts with BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT.
  EXPECT_EQ(SelectObject(canvas.dc(), pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(canvas.dc(), brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
  EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
  LOGPEN logPen{};
  ASSERT_EQ(GetObject(pen, sizeof(logPen), &logPen), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(logPen.lopnWidth.x, 3);
  EXPECT_EQ(logPen.lopnColor, RGB(1, 2, 3));
  LOGBRUSH logBrush{};
  ASSERT_EQ(GetObject(brush, sizeof(logBrush), &logBrush), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(logBrush.lbColor, RGB(4, 5, 6));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(canvas.dc()), static_cast<DWORD>(OBJ_MEMDC));
  // Deselecting the brush before deletion keeps it from being held by the DC.
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(pen));  // already gone
}

TEST(Objects, StockObjectsSurviveDeletion) {
  for (int id : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, HOLLOW_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT,
                 DEFAULT_GUI_FONT}) {
    HGDIOBJ stock = GetStockObject(id);
    ASSERT_NE(stock, nullptr) << id;
    EXPECT_TRUE(DeleteObject(stock));
    // DeleteObject reports success on a stock object but the handle stays valid.
    EXPECT_NE(GetObjectType(stock), 0u) << id;
  }
  EXPECT_EQ(GetStockObject(9999), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(Objects, InvalidHandlesAreRefusedEverywhere) {
  // Values never returned by any creating call; each call below must refuse them and null alike.
  const HDC badDc = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0xDEADBEEF));
  const HGDIOBJ badObject = reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x12345671));
  for (HDC dc : {static_cast<HDC>(nullptr), badDc}) {
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_FALSE(LineTo(dc, 5, 5));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 5, 5, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(TextOut(dc, 0, 0, u"x", 1));
    EXPECT_EQ(DrawText(dc, u"x", 1, nullptr, 0), 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(CreateCompatibleBitmap(dc, 4, 4), nullptr);
  }
  TestBitmap canvas(4, 4);
  EXPECT_EQ(SelectObject(canvas.dc(), badObject), nullptr);
  EXPECT_EQ(SelectObject(canvas.dc(), nullptr), nullptr);
  EXPECT_FALSE(DeleteObject(badObject));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_EQ(GetObject(badObject, 0, nullptr), 0);
  EXPECT_EQ(FillRect(canvas.dc(), nullptr, nullptr), 0);
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(badObject)));
  // A DC handle is not a pen, and a pen handle is not a DC.
  EXPECT_EQ(SelectObject(canvas.dc(), reinterpret_cast<HGDIOBJ>(canvas.dc())), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(pen), 0, 0), CLR_INVALID);
  DeleteObject(pen);
  // A deleted DC is refused, even after its slot is reused.
  HDC gone = CreateCompatibleDC(nullptr);
  DeleteDC(gone);
  HDC next = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetPixel(gone, 0, 0), CLR_INVALID);
  // A new DC gets a different handle even if it takes the freed slot, so the stale one stays
  // refused.
  EXPECT_NE(gone, next);
  DeleteDC(next);
}

struct ScreenCase {
  const char* config;
  int width, height, dpi;
};

class ScreenSettings : public ::testing::TestWithParam<ScreenCase> {};

// A null config gives the 240x320 at 96 dpi default; landscape swaps width and height, and
// out-of-range values fall back to the defaults.
TEST_P(ScreenSettings, TheScreenFollowsDeviceIni) {
  const ScreenCase c = GetParam();
  ScopedDeviceRoot root(c.config);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), c.width);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), c.height);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), c.dpi);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), c.dpi);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
  // Icons scale with dpi: 32 at 96 dpi, 64 at 192.
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32 * c.dpi / 96);
  // The screen DC draws on the whole screen and nowhere else.
  EXPECT_NE(SetPixel(screen, c.width - 1, c.height - 1, RGB(9, 9, 9)), CLR_INVALID);
  EXPECT_EQ(GetPixel(screen, c.width - 1, c.height - 1), RGB(9, 9, 9));
  // x equal to the width is one past the last column, so it reads CLR_INVALID.
  EXPECT_EQ(GetPixel(screen, c.width, 0), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // The screen DC is released once; a second release returns 0.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Configs, ScreenSettings,
    ::testing::Values(ScreenCase{nullptr, 240, 320, 96},
                      ScreenCase{"[screen]\nwidth=240\nheight=320\ndpi=96\norientation=landscape\n", 320, 240, 96},
                      ScreenCase{"[screen]\nwidth=480\nheight=640\ndpi=192\norientation=portrait\n", 480, 640, 192},
                      ScreenCase{"[screen]\nwidth=480\nheight=640\ndpi=192\norientation=landscape\n", 640, 480, 192},
                      ScreenCase{"[screen]\nwidth=-5\nheight=99999\ndpi=0\n", 240, 320, 96}));

TEST(Screen, WindowDcsNeedTheWindowManager) {
  ScopedDeviceRoot root;
  // Without a window manager, a window handle yields no DC and releasing one fails.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234))), nullptr);
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234)), nullptr), 0);
}

// A Today item reads the Today screen's colours with GetSysColor too; they
// are the window text, highlight and highlighted text colours.
TEST(SysColors, TodayColoursAreTheirSystemColours) {
  struct Case {
    int today;
    int system;
  };
  for (const Case c : {Case{TODAYCOLOR_TEXT, COLOR_WINDOWTEXT}, Case{TODAYCOLOR_HIGHLIGHT, COLOR_HIGHLIGHT},
                       Case{TODAYCOLOR_HIGHLIGHTEDTEXT, COLOR_HIGHLIGHTTEXT}}) {
    EXPECT_EQ(GetSysColor(c.today), GetSysColor(c.system)) << std::hex << c.today;
  }
  EXPECT_EQ(GetSysColor(TODAYCOLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(TODAYCOLOR_HIGHLIGHTEDTEXT), RGB(255, 255, 255));
  // An id with no Today colour returns 0.
  EXPECT_EQ(GetSysColor(0x10000005), 0u);  // no Today colour
}

TEST(SysColors, DefaultsWithAndWithoutTheIndexFlag) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // The index flag may be present or masked off; both give the same colour.
  EXPECT_EQ(GetSysColor(COLOR_WINDOW & ~SYS_COLOR_INDEX_FLAG), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(500), 0u);
  // The brush of a system colour paints that colour and cannot be deleted.
  TestBitmap canvas(4, 4);
  HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
  ASSERT_NE(brush, nullptr);
  RECT all{0, 0, 4, 4};
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(canvas.At(2, 2), GetSysColor(COLOR_HIGHLIGHT));
  // Like stock objects, a system-colour brush survives DeleteObject.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_NE(GetObjectType(brush), 0u);
  // FillRect also takes a colour index plus one for a brush.
  FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNSHADOW + 1)));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  const int plainIndex = COLOR_BTNTEXT & ~SYS_COLOR_INDEX_FLAG;
  FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(plainIndex + 1)));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNTEXT));
}

}  // namespace
