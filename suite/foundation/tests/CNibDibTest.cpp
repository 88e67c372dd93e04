/*
 * Tests CNibDib, which decodes an image from a device file or a module resource into a bitmap and
 * can select that bitmap into a memory DC of its own. Each test starts on a fresh 240 by 320
 * screen at 96 DPI whose documents folder holds the 32-pixel icon strip and a copy cut to its
 * first 100 bytes. The tests cover the empty default state, the size limits and per-cent scale
 * applied while loading, and the failed loads that leave the object empty. They also cover the
 * separate CreateDC and ReleaseDC steps for a resource decoded without a DC, and the freeing of
 * held GDI objects by a new load, by Release and by the destructor.
 */
#include "foundation/CNibDib.h"

#include <gtest/gtest.h>
#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/Handles.h>

#include <string>

#include "ToolkitFiles.h"
#include "ToolkitTestSupport.h"

namespace {

using toolkit_test::Describe;
using toolkit_test::kBatteryGreen;
using toolkit_test::kMagenta;
using toolkit_test::kStripLarge;
using toolkit_test::kStripSmall;
using toolkit_test::PutInput;
using toolkit_test::PutTruncatedInput;
using toolkit_test::ScopedScreen;

// Colour of the clock's face inside the strip's second icon, probed by ExpectStripPixels.
constexpr COLORREF kClockFace = RGB(250, 250, 250);

class Dib : public ::testing::Test {
 protected:
  // Runs before each test so every test finds the same files; broken.png keeps only 100 bytes of
  // the strip, so decoding it fails.
  void SetUp() override {
    PutInput(screen_, "icon-strip-32.png", "strip.png");
    PutTruncatedInput(screen_, "icon-strip-32.png", "broken.png", 100);
  }
  // Each test gets its own screen; the loading test compares the bitmap's depth with this screen's
  // BITSPIXEL.
  ScopedScreen screen_{240, 320, 96};
};

// The strip's pixels as its DC shows them: the key around the icons, the
// battery's charge in the first icon and the clock's face in the second.
void ExpectStripPixels(HDC dc, int scale) {
  EXPECT_EQ(GetPixel(dc, 0, 0), kMagenta);
  // The coordinates are those of the 32-pixel strip; a scale of 2 probes the same spots in the
  // 64-pixel strip.
  EXPECT_EQ(GetPixel(dc, 10 * scale, 16 * scale), kBatteryGreen) << Describe(GetPixel(dc, 10 * scale, 16 * scale));
  EXPECT_EQ(GetPixel(dc, 48 * scale, 24 * scale), kClockFace) << Describe(GetPixel(dc, 48 * scale, 24 * scale));
}

// A default object holds no bitmap or DC, and it carries the default limits: scale 100 per cent
// and at most 20000 by 10000 pixels.
TEST_F(Dib, StartsEmpty) {
  CNibDib dib;
  EXPECT_FALSE(dib.IsLoaded());
  EXPECT_EQ(dib.GetDC(), nullptr);
  EXPECT_EQ(dib.Width(), 0);
  EXPECT_EQ(dib.Height(), 0);
  EXPECT_EQ(dib.scale, 100);
  EXPECT_EQ(dib.maxWidth, 20000);
  EXPECT_EQ(dib.maxHeight, 10000);
  EXPECT_EQ(dib.info.bmBits, nullptr);
}

// With a reference DC the decoded bitmap takes that DC's colour depth, and the object's own DC has
// the bitmap selected into it.
TEST_F(Dib, LoadsAFileOfTheDeviceIntoItsOwnDc) {
  HDC screen = GetDC(nullptr);
  CNibDib dib;
  ASSERT_TRUE(dib.LoadFromFile(screen, u"\\My Documents\\strip.png"));
  EXPECT_TRUE(dib.IsLoaded());
  EXPECT_EQ(dib.Width(), 256);
  EXPECT_EQ(dib.Height(), 32);
  EXPECT_EQ(dib.info.bmWidth, 256);
  EXPECT_EQ(dib.info.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_NE(dib.info.bmBits, nullptr);
  ASSERT_NE(dib.GetDC(), nullptr);
  EXPECT_EQ(GetCurrentObject(dib.GetDC(), OBJ_BITMAP), dib.bitmap);
  ExpectStripPixels(dib.GetDC(), 1);
  ReleaseDC(nullptr, screen);
}

TEST_F(Dib, WithoutAReferenceDcUsesTheScreens) {
  CNibDib dib;
  // Path matching ignores case here, and a null reference DC falls back to the screen's DC.
  ASSERT_TRUE(dib.LoadFromFile(nullptr, u"\\my documents\\STRIP.PNG"));
  ExpectStripPixels(dib.GetDC(), 1);
}

// One load under the given limits and scale, with the expected result; a refused load must leave
// width and height at 0.
struct LimitCase {
  const char* name;
  int maxWidth, maxHeight, scale;
  bool loads;
  int width, height;
};

class DibLimits : public Dib, public ::testing::WithParamInterface<LimitCase> {};

// An image exactly at the limits loads, and one pixel over in either direction refuses it.
TEST_P(DibLimits, RefuseLargerImagesAndScale) {
  const LimitCase& c = GetParam();
  CNibDib dib;
  dib.maxWidth = c.maxWidth;
  dib.maxHeight = c.maxHeight;
  dib.scale = c.scale;
  EXPECT_EQ(dib.LoadFromFile(nullptr, u"\\My Documents\\strip.png"), c.loads ? TRUE : FALSE);
  EXPECT_EQ(dib.IsLoaded(), c.loads ? TRUE : FALSE);
  EXPECT_EQ(dib.Width(), c.width);
  EXPECT_EQ(dib.Height(), c.height);
  EXPECT_EQ(dib.GetDC() != nullptr, c.loads);
}

// Scale is in per cent: 50 halves the 256 by 32 strip to 128 by 16, and 200 doubles it to 512 by
// 64.
INSTANTIATE_TEST_SUITE_P(Limits, DibLimits,
                         ::testing::Values(LimitCase{"Defaults", 20000, 10000, 100, true, 256, 32},
                                           LimitCase{"ExactFit", 256, 32, 100, true, 256, 32},
                                           LimitCase{"TooWide", 255, 10000, 100, false, 0, 0},
                                           LimitCase{"TooTall", 20000, 31, 100, false, 0, 0},
                                           LimitCase{"HalfScale", 20000, 10000, 50, true, 128, 16},
                                           LimitCase{"DoubleScale", 20000, 10000, 200, true, 512, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each path fails: a missing file, the cut-short copy, a folder, a path without a leading
// backslash, and null.
TEST_F(Dib, MissingBrokenAndUnnamedFilesLeaveItEmpty) {
  for (const char16_t* path : {u"\\My Documents\\none.png", u"\\My Documents\\broken.png", u"\\My Documents",
                               u"relative.png", static_cast<const char16_t*>(nullptr)}) {
    CNibDib dib;
    EXPECT_FALSE(dib.LoadFromFile(nullptr, path));
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_EQ(dib.GetDC(), nullptr);
    EXPECT_EQ(dib.Width(), 0);
  }
}

// The load opens the file for shared reading, so it succeeds while another handle reads the file.
// It fails while a writer holds the file without sharing, and that failure also drops the image
// from the first load.
TEST_F(Dib, OpensTheFileForSharedReading) {
  const char16_t* path = u"\\My Documents\\strip.png";
  HANDLE reader = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  CNibDib dib;
  EXPECT_TRUE(dib.LoadFromFile(nullptr, path));
  CloseHandle(reader);

  HANDLE writer = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(dib.LoadFromFile(nullptr, path));
  EXPECT_FALSE(dib.IsLoaded());
  CloseHandle(writer);
}

// A null module takes the resource from the running program; passing TRUE makes the load create
// the DC along with the bitmap.
TEST_F(Dib, LoadsAResourceWithItsOwnDc) {
  CNibDib dib;
  ASSERT_TRUE(dib.LoadFromResource(nullptr, kStripLarge, u"PNG", nullptr, TRUE));
  EXPECT_EQ(dib.Width(), 512);
  EXPECT_EQ(dib.Height(), 64);
  ASSERT_NE(dib.GetDC(), nullptr);
  ExpectStripPixels(dib.GetDC(), 2);
}

// Passing FALSE decodes only the bitmap. CreateDC adds the DC afterwards, and ReleaseDC drops the
// DC again but keeps the bitmap alive.
TEST_F(Dib, AResourceDecodedWithoutADcGetsOneLater) {
  CNibDib dib;
  // The resource type matches regardless of case: "png" here, "PNG" elsewhere.
  ASSERT_TRUE(dib.LoadFromResource(nullptr, kStripSmall, u"png", GetModuleHandle(nullptr), FALSE));
  EXPECT_TRUE(dib.IsLoaded());
  EXPECT_EQ(dib.GetDC(), nullptr);
  EXPECT_EQ(dib.Width(), 256);
  EXPECT_NE(dib.info.bmBits, nullptr);

  ASSERT_TRUE(dib.CreateDC());
  ASSERT_NE(dib.GetDC(), nullptr);
  ExpectStripPixels(dib.GetDC(), 1);
  EXPECT_TRUE(dib.CreateDC());  // a second call keeps the DC it has

  const HBITMAP bitmap = dib.bitmap;
  dib.ReleaseDC();
  EXPECT_EQ(dib.GetDC(), nullptr);
  EXPECT_TRUE(dib.IsLoaded());
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  // Released from its DC, the bitmap can be selected elsewhere.
  HDC other = CreateCompatibleDC(nullptr);
  // SelectObject fails with null for a bitmap that is still selected in another DC, so a non-null
  // result shows ReleaseDC deselected it.
  const HGDIOBJ old = SelectObject(other, bitmap);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(GetPixel(other, 10, 16), kBatteryGreen);
  SelectObject(other, old);
  DeleteDC(other);
}

// Without an image CreateDC fails, and ReleaseDC and Release are harmless on an empty object.
TEST_F(Dib, CreateDcNeedsAnImage) {
  CNibDib dib;
  EXPECT_FALSE(dib.CreateDC());
  EXPECT_EQ(dib.GetDC(), nullptr);
  dib.ReleaseDC();
  dib.Release();
  EXPECT_FALSE(dib.IsLoaded());
}

TEST_F(Dib, MissingResourcesLeaveItEmpty) {
  struct Case {
    UINT id;
    const char16_t* type;
    HMODULE module;
  };
  // The cases are an unknown ID, a wrong type, a null type, and a module value that the load must
  // refuse.
  for (const Case& c :
       {Case{999, u"PNG", nullptr}, Case{kStripSmall, u"GIF", nullptr}, Case{kStripSmall, nullptr, nullptr},
        Case{kStripSmall, u"PNG", reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x5000))}}) {
    CNibDib dib;
    EXPECT_FALSE(dib.LoadFromResource(nullptr, c.id, c.type, c.module, TRUE)) << c.id;
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_EQ(dib.GetDC(), nullptr);
  }
}

// GetObjectType returns 0 for a deleted handle, so these checks show that the new load freed the
// previous bitmap and DC.
TEST_F(Dib, ReleaseAndNewLoadsFreeWhatWasHeld) {
  CNibDib dib;
  ASSERT_TRUE(dib.LoadFromFile(nullptr, u"\\My Documents\\strip.png"));
  const HBITMAP first = dib.bitmap;
  const HDC firstDc = dib.GetDC();
  ASSERT_TRUE(dib.LoadFromResource(nullptr, kStripLarge, u"PNG", nullptr, TRUE));
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(GetObjectType(firstDc), 0u);
  EXPECT_EQ(dib.Width(), 512);

  const HBITMAP second = dib.bitmap;
  dib.Release();
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_FALSE(dib.IsLoaded());
  EXPECT_EQ(dib.GetDC(), nullptr);
  // Release also clears the cached BITMAP info, not just the handles.
  EXPECT_EQ(dib.info.bmWidth, 0);
  EXPECT_EQ(dib.info.bmBits, nullptr);

  // A failed load releases too.
  ASSERT_TRUE(dib.LoadFromFile(nullptr, u"\\My Documents\\strip.png"));
  const HBITMAP third = dib.bitmap;
  EXPECT_FALSE(dib.LoadFromFile(nullptr, u"\\My Documents\\broken.png"));
  EXPECT_EQ(GetObjectType(third), 0u);
}

// Leaving the scope must delete both the bitmap and the DC.
TEST_F(Dib, DestructionFreesEverything) {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  {
    CNibDib dib;
    ASSERT_TRUE(dib.LoadFromFile(nullptr, u"\\My Documents\\strip.png"));
    bitmap = dib.bitmap;
    dc = dib.GetDC();
  }
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

}  // namespace
