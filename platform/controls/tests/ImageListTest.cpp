/*
 * Checks the image list functions by drawing into a small memory canvas and reading back pixels.
 * MakeStrip builds an 8x4 colour bitmap holding two 4x4 images (red, then blue) and a 1-bit mask.
 * The tests add that strip, a bitmap masked by a colour, or an icon to a list, then draw with
 * different ILD_ flags onto a Canvas filled with green. A pixel that is still green shows that
 * nothing was drawn there. Canvas owns its DC and bitmap and puts the DC's original bitmap back
 * before deleting them.
 */
#include <cstdint>
#include <vector>

#include "ControlsTestSupport.h"

namespace platform::testing {
namespace {

// Pure green appears in none of the test images, so any pixel still this colour after a draw was
// left untouched.
constexpr COLORREF kGround = RGB(0, 255, 0);

// A memory DC over a 32-bit bitmap filled with the ground colour.
class Canvas {
 public:
  Canvas(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    // The bitmap has to be selected into the DC before FillRect can paint it; the previous object
    // is kept in old_ for the destructor.
    old_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(kGround);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // Reselecting the original object first takes bitmap_ out of the DC, which GDI requires before
    // DeleteObject can free it.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Pixels as CreateBitmap takes them: blue, green, red, unused.
std::uint32_t Bits(COLORREF color) {
  // Example: RGB(255, 0, 0) becomes 0x00FF0000, with red in bits 16-23 and blue in the low byte;
  // the top byte stays zero.
  return static_cast<std::uint32_t>(GetBValue(color)) | (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
         (static_cast<std::uint32_t>(GetRValue(color)) << 16);
}

// Two 4x4 images side by side: the first red, the second blue; a mask that
// makes the left half of each transparent.
struct Strip {
  HBITMAP colors;
  HBITMAP mask;
};

Strip MakeStrip() {
  // Row-major 8x4, indexed by y * 8 + x; columns 0-3 form image 0 (red) and columns 4-7 form image
  // 1 (blue).
  std::vector<std::uint32_t> pixels(8 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x)
      pixels[static_cast<std::size_t>(y * 8 + x)] = Bits(x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
  // One byte per row is enough for 8 pixels; rows are padded to 16 bits.
  std::vector<std::uint8_t> mask(4 * 2, 0);
  // A set mask bit marks a transparent pixel, most significant bit first. 0xCC sets columns 0, 1,
  // 4 and 5, so the two left columns of each 4-wide image are masked. The second byte of each row
  // is the 16-bit padding.
  for (int y = 0; y < 4; ++y) mask[static_cast<std::size_t>(y * 2)] = 0xCC;  // 11001100: left halves
  return Strip{CreateBitmap(8, 4, 1, 32, pixels.data()), CreateBitmap(8, 4, 1, 1, mask.data())};
}

class ImageListTest : public WindowTest {};

TEST_F(ImageListTest, AddsAStripAndKeepsItsMask) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(list, nullptr);
  const Strip strip = MakeStrip();
  // ImageList_Add returns the index of the first new image; the 8-wide strip is split into two
  // 4-wide images, so the count becomes 2.
  EXPECT_EQ(ImageList_Add(list, strip.colors, strip.mask), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &width, &height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 4);

  Canvas canvas(8, 4);
  // Image 1 drawn at x 4 covers canvas columns 4-7. Its masked columns 0 and 1 land on 4 and 5,
  // which stay green, while 6 and 7 turn blue.
  ASSERT_TRUE(ImageList_Draw(list, 1, canvas.Dc(), 4, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(4, 1), kGround);  // masked
  EXPECT_EQ(canvas.At(5, 1), kGround);
  EXPECT_EQ(canvas.At(6, 1), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(7, 3), RGB(0, 0, 255));
  // Column 2 lies left of the drawn image, so the draw must not spill outside its 4x4 cell.
  EXPECT_EQ(canvas.At(2, 1), kGround);  // nothing drawn outside the image

  // ILD_NORMAL fills masked pixels with the background colour, when set.
  ImageList_SetBkColor(list, RGB(255, 255, 255));
  // Image 0 at x 0: masked column 0 takes the white background colour, and unmasked column 3 shows
  // red.
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(3, 0), RGB(255, 0, 0));
  DeleteObject(strip.colors);
  DeleteObject(strip.mask);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, SelectedImagesBlendWithTheHighlight) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  const Strip strip = MakeStrip();
  ImageList_Add(list, strip.colors, strip.mask);
  Canvas canvas(4, 4);
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_SELECTED | ILD_TRANSPARENT));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const auto half = [](int a, int b) { return (a + b) / 2; };
  // Column 3 is unmasked red, so each channel is the average of the image and the highlight. For
  // example, a highlight red of 0 gives (255 + 0) / 2 = 127.
  EXPECT_EQ(canvas.At(3, 2),
            RGB(half(255, GetRValue(highlight)), half(0, GetGValue(highlight)), half(0, GetBValue(highlight))));
  EXPECT_EQ(canvas.At(0, 2), kGround);
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_FOCUS | ILD_TRANSPARENT));
  // The focus blend weights the image 75% and the highlight 25%. For example, a highlight red of 0
  // gives 255 * 75 / 100 = 191 after integer division.
  EXPECT_EQ(GetRValue(canvas.At(3, 2)), (255 * 75 + GetRValue(highlight) * 25) / 100);
  DeleteObject(strip.colors);
  DeleteObject(strip.mask);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, MaskColourMakesPixelsTransparent) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
  const std::uint32_t pixels[4] = {Bits(RGB(255, 0, 255)), Bits(RGB(10, 20, 30)), Bits(RGB(10, 20, 30)),
                                   Bits(RGB(255, 0, 255))};
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
  // AddMasked builds the mask from pixels equal to magenta, here the top-left and bottom-right
  // ones, and returns index 0.
  ASSERT_EQ(ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)), 0);
  Canvas canvas(2, 2);
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  // Pixel (0,0) is magenta and so transparent, (1,0) is the opaque colour, and (1,1) is magenta
  // again.
  EXPECT_EQ(canvas.At(0, 0), kGround);
  EXPECT_EQ(canvas.At(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(canvas.At(1, 1), kGround);
  DeleteObject(bitmap);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, IconsAreAddedReplacedAndRemoved) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  const Strip strip = MakeStrip();
  ImageList_Add(list, strip.colors, strip.mask);
  // An 8x8 icon, scaled to the list's 4x4.
  std::vector<std::uint32_t> pixels(64, Bits(RGB(0, 128, 0)));
  // An all-zero mask leaves all 64 pixels opaque: 8 pixels need one byte per row, padded to 2, and
  // 8 rows make 16 bytes.
  std::vector<std::uint8_t> mask(16, 0);
  HBITMAP color = CreateBitmap(8, 8, 1, 32, pixels.data());
  HBITMAP maskBitmap = CreateBitmap(8, 8, 1, 1, mask.data());
  // TRUE marks an icon rather than a cursor, so the hotspot values are unused.
  ICONINFO info{TRUE, 0, 0, maskBitmap, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  // The strip already holds indexes 0 and 1, so the icon goes in at 2.
  EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  // Index 5 is past the end, so the replace fails with -1 and the count stays 3.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  Canvas canvas(4, 4);
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  // Image 0 is now the fully opaque green icon, scaled down to 4x4.
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 128, 0));

  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  // After removing index 0, only indexes 0 and 1 remain, so 2 is refused; -1 then removes every
  // image.
  EXPECT_FALSE(ImageList_Remove(list, 2));
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_FALSE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL));
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(maskBitmap);
  DeleteObject(strip.colors);
  DeleteObject(strip.mask);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, RefusesBadHandlesAndSizes) {
  // A zero width, a height of 5000 and the flag value 0x40 are each refused.
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(16, 5000, ILC_COLOR32, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(16, 16, 0x40, 1, 1), nullptr);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  ASSERT_TRUE(ImageList_Destroy(list));
  // Once destroyed, the handle is refused by every call: a count of 0, -1 from Add, and FALSE from
  // the others.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  int width = 0;
  int height = 0;
  EXPECT_FALSE(ImageList_GetIconSize(list, &width, &height));
  // A handle that ImageList_Create never returned is refused as well.
  EXPECT_FALSE(ImageList_Draw(reinterpret_cast<HIMAGELIST>(0x1234), 0, nullptr, 0, 0, ILD_NORMAL));
}

}  // namespace
}  // namespace platform::testing
