/*
 * Tests CNibImage, which loads a picture in one of two ways: as a bitmap held in memDC and bitmap
 * together with a colour key, or as a PNG held in its CNibDib member dib. GetImageDC and
 * GetImageBitmap hand out whichever DC and bitmap the last load made. Both loads take a device
 * file path and a module resource: the bitmap load prefers a file that exists, while the PNG load
 * falls back to the resource whenever the file yields no image. Each load releases what the other
 * kind held, and Release and the destructor free everything.
 */
#include "foundation/CNibImage.h"

#include <gtest/gtest.h>
#include <platform/Gdi.h>

#include <string>

#include "ToolkitFiles.h"
#include "ToolkitTestSupport.h"

namespace {

using toolkit_test::Describe;
using toolkit_test::kBatteryGreen;
using toolkit_test::kMagenta;
using toolkit_test::kRightArrowLarge;
using toolkit_test::kRightArrowSmall;
using toolkit_test::kStripLarge;
using toolkit_test::kStripSmall;
using toolkit_test::PutInput;
using toolkit_test::PutTruncatedInput;
using toolkit_test::ScopedScreen;

// Grey of the arrow's body, probed at a point inside its triangle.
constexpr COLORREF kArrow = RGB(60, 60, 60);

class Image : public ::testing::Test {
 protected:
  void SetUp() override {
    PutInput(screen_, "icon-strip-64.png", "strip.png");
    // Cut-short copies: the PNG keeps 200 bytes and the bitmap keeps 60, so neither decodes.
    PutTruncatedInput(screen_, "icon-strip-64.png", "broken.png", 200);
    PutInput(screen_, "arrow-right-20x44.bmp", "arrow.bmp");
    PutTruncatedInput(screen_, "arrow-right-20x44.bmp", "broken.bmp", 60);
    // Screen DC used as the reference DC by the tests, released again in TearDown.
    reference_ = GetDC(nullptr);
  }
  void TearDown() override { ReleaseDC(nullptr, reference_); }

  ScopedScreen screen_{240, 320, 96};
  HDC reference_ = nullptr;
};

// With a null path only the resource is tried, and a null module means the running program; the
// key is stored exactly as it was passed.
TEST_F(Image, BitmapFromTheModulesResources) {
  CNibImage image;
  ASSERT_TRUE(image.LoadBitmapImage(reference_, nullptr, kRightArrowSmall, nullptr, 0x00FF00FF));
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(image.height, 22);
  EXPECT_EQ(image.bitsPerPixel, 32);
  EXPECT_EQ(image.key, 0x00FF00FF);
  ASSERT_NE(image.GetImageDC(), nullptr);
  // A bitmap load serves its DC from memDC, not from dib.
  EXPECT_EQ(image.GetImageDC(), image.memDC);
  EXPECT_EQ(image.GetImageBitmap(), image.bitmap);
  EXPECT_EQ(GetPixel(image.GetImageDC(), 0, 0), kMagenta);
  EXPECT_EQ(GetPixel(image.GetImageDC(), 3, 11), kArrow) << Describe(GetPixel(image.GetImageDC(), 3, 11));
}

// Expected outcome of a bitmap load from the small arrow resource together with this path.
struct BitmapSourceCase {
  const char* name;
  const char16_t* path;
  bool loads;
  int width;  // 20 from the file, 10 from the resource
};

class BitmapSource : public Image, public ::testing::WithParamInterface<BitmapSourceCase> {};

TEST_P(BitmapSource, AnExistingFileWinsOverTheResource) {
  const BitmapSourceCase& c = GetParam();
  CNibImage image;
  EXPECT_EQ(image.LoadBitmapImage(reference_, GetModuleHandle(nullptr), kRightArrowSmall, c.path, 7),
            c.loads ? TRUE : FALSE);
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.GetImageDC() != nullptr, c.loads);
  // (3, 11) of the 10 x 22 arrow lies inside its triangle.
  if (c.loads && c.width <= 20) {
    // The probe scales (3, 11) by width / 10, so the 20-wide file arrow is probed at (6, 22); the
    // 512-wide strip has no arrow to probe.
    EXPECT_EQ(GetPixel(image.GetImageDC(), c.width / 10 * 3, c.width / 10 * 11), kArrow);
  }
}

// A missing file, a null path and a folder all fall back to the resource, which gives width 10; a
// PNG file is read by the bitmap load as well.
INSTANTIATE_TEST_SUITE_P(Sources, BitmapSource,
                         ::testing::Values(BitmapSourceCase{"File", u"\\My Documents\\arrow.bmp", true, 20},
                                           BitmapSourceCase{"PngFile", u"\\My Documents\\strip.png", true, 512},
                                           BitmapSourceCase{"MissingFile", u"\\My Documents\\none.bmp", true, 10},
                                           BitmapSourceCase{"NoPath", nullptr, true, 10},
                                           BitmapSourceCase{"FolderIsNoFile", u"\\My Documents", true, 10},
                                           // A file that exists is what was asked for; when it is
                                           // broken, the load fails rather than showing another picture.
                                           BitmapSourceCase{"BrokenFile", u"\\My Documents\\broken.bmp", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With neither the file nor resource 999 present, the load fails and leaves width and key at 0,
// even though a key of 3 was passed.
TEST_F(Image, BitmapThatExistsNowhereFails) {
  CNibImage image;
  EXPECT_FALSE(image.LoadBitmapImage(reference_, nullptr, 999, u"\\My Documents\\none.bmp", 3));
  EXPECT_EQ(image.GetImageDC(), nullptr);
  EXPECT_EQ(image.GetImageBitmap(), nullptr);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.key, 0);
}

struct PngSourceCase {
  const char* name;
  const char16_t* path;
  UINT resource;
  bool loads;
  int width;  // 512 from the file, 256 from the small resource
};

class PngSource : public Image, public ::testing::WithParamInterface<PngSourceCase> {};

// Unlike the bitmap load, the PNG load falls back to the resource when the file is broken; it
// fails only when both sources give nothing.
TEST_P(PngSource, FallsBackToTheResourceWhenTheFileGivesNoImage) {
  const PngSourceCase& c = GetParam();
  CNibImage image;
  EXPECT_EQ(image.LoadPngImage(reference_, nullptr, c.resource, u"PNG", c.path), c.loads ? TRUE : FALSE);
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.GetImageDC() != nullptr, c.loads);
  if (!c.loads) return;
  // The strip is eight times as wide as it is tall: 512 by 64 from the file, 256 by 32 from the
  // resource.
  EXPECT_EQ(image.height, c.width / 8);
  // A PNG load serves dib's DC and bitmap and leaves memDC empty.
  EXPECT_EQ(image.GetImageDC(), image.dib.GetDC());
  EXPECT_EQ(image.GetImageBitmap(), image.dib.bitmap);
  EXPECT_EQ(image.memDC, nullptr);
  // scale is 2 for the 512-wide file and 1 for the resource, so the green probe lands at (20, 32)
  // or at (10, 16).
  const int scale = c.width / 256;
  EXPECT_EQ(GetPixel(image.GetImageDC(), 10 * scale, 16 * scale), kBatteryGreen);
}

// Resource 999 does not exist, so those cases show whether the file alone suffices.
INSTANTIATE_TEST_SUITE_P(
    Sources, PngSource,
    ::testing::Values(PngSourceCase{"File", u"\\My Documents\\strip.png", kStripSmall, true, 512},
                      PngSourceCase{"MissingFile", u"\\My Documents\\none.png", kStripSmall, true, 256},
                      PngSourceCase{"BrokenFile", u"\\My Documents\\broken.png", kStripSmall, true, 256},
                      PngSourceCase{"NoPath", nullptr, kStripSmall, true, 256},
                      PngSourceCase{"FileWithoutResource", u"\\My Documents\\strip.png", 999, true, 512},
                      PngSourceCase{"BrokenFileWithoutResource", u"\\My Documents\\broken.png", 999, false, 0},
                      PngSourceCase{"Neither", nullptr, 999, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching from a bitmap to a PNG deletes the old bitmap and memDC, and switching back unloads
// dib, so only one kind is ever held.
TEST_F(Image, EachLoadReleasesTheOtherKind) {
  CNibImage image;
  ASSERT_TRUE(image.LoadBitmapImage(reference_, nullptr, kRightArrowLarge, nullptr, 1));
  const HBITMAP bitmap = image.bitmap;
  const HDC bitmapDc = image.memDC;
  ASSERT_TRUE(image.LoadPngImage(reference_, nullptr, kStripLarge, u"PNG", nullptr));
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(bitmapDc), 0u);
  EXPECT_EQ(image.bitmap, nullptr);
  EXPECT_EQ(image.memDC, nullptr);
  EXPECT_EQ(image.width, 512);

  const HBITMAP decoded = image.GetImageBitmap();
  ASSERT_TRUE(image.LoadBitmapImage(reference_, nullptr, kRightArrowLarge, nullptr, 2));
  EXPECT_EQ(GetObjectType(decoded), 0u);
  EXPECT_FALSE(image.dib.IsLoaded());
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 44);
}

// Release empties both kinds, including the saved oldBitmap, and is harmless when repeated; the
// destructor then frees a PNG load's bitmap and DC.
TEST_F(Image, ReleaseEmptiesItAndDestructionFrees) {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  {
    CNibImage image;
    ASSERT_TRUE(image.LoadBitmapImage(reference_, nullptr, kRightArrowSmall, nullptr, 0));
    image.Release();
    EXPECT_EQ(image.GetImageDC(), nullptr);
    EXPECT_EQ(image.GetImageBitmap(), nullptr);
    EXPECT_EQ(image.oldBitmap, nullptr);
    EXPECT_EQ(image.width, 0);
    image.Release();  // twice is harmless

    ASSERT_TRUE(image.LoadPngImage(reference_, nullptr, kStripSmall, u"PNG", nullptr));
    bitmap = image.GetImageBitmap();
    dc = image.GetImageDC();
  }
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

// A null reference DC works for both kinds of load.
TEST_F(Image, WorksWithoutAReferenceDc) {
  CNibImage image;
  EXPECT_TRUE(image.LoadBitmapImage(nullptr, nullptr, kRightArrowSmall, nullptr, 0));
  EXPECT_TRUE(image.LoadPngImage(nullptr, nullptr, kStripSmall, u"PNG", nullptr));
  EXPECT_EQ(GetPixel(image.GetImageDC(), 0, 0), kMagenta);
}

}  // namespace
