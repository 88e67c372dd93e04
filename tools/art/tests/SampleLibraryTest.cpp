// The sample picture library as the suite uses its picture libraries: loaded
// from the device's \Windows folder, its bitmaps through LoadBitmap and its
// PNG images through FindResource and the platform's image decoder, then
// read back pixel by pixel through a device context, as a colour-keyed blit
// reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PictureChecks.h"
#include "SamplePictureIds.h"
#include "gdi/ImageDecoder.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"
#include "platform/Resources.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace art::test {
namespace {

// A file that cannot be opened reads as an empty vector.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies the raw bytes of one resource of the given type. An id with no resource of that type
// gives an empty vector.
std::vector<std::uint8_t> ResourceBytes(HMODULE module, int id, LPCWSTR type) {
  const HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), type);
  if (resource == nullptr) return {};
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
  return std::vector<std::uint8_t>(data, data + SizeofResource(module, resource));
}

// Every pixel of a bitmap as a device context reports it.
platform::DecodedImage ReadBitmap(HBITMAP bitmap) {
  platform::DecodedImage image;
  BITMAP info{};
  // GetObject must fill the whole BITMAP. A null or non-bitmap handle leaves a 0x0 image, which
  // CheckPicture then reports as the wrong size.
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) != sizeof info) return image;
  image.width = info.bmWidth;
  image.height = info.bmHeight;
  // GetPixel reads through a device context, so the bitmap is selected into a memory DC compatible
  // with the screen.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      // A COLORREF is 0x00BBGGRR. Red and blue are swapped into 0xRRGGBB and alpha is forced to
      // 0xFF, so CheckPicture's opacity test holds. For example, COLORREF 0x00FF0000 (blue)
      // becomes 0xFF0000FF.
      image.pixels.push_back(0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu));
    }
  }
  // The DC's previous object is put back before the DC is deleted, so the caller's DeleteObject
  // runs on a bitmap that is no longer selected.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return image;
}

// Each test gets its own device root with the library copied into its \Windows folder and loaded
// by that device path. TearDown frees the library only if it was loaded.
class SampleLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path installed = root_.Path() / "Windows" / "SamplePictures.dll";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(VOLTORA_SAMPLE_LIBRARY, installed, std::filesystem::copy_options::overwrite_existing);
    library_ = LoadLibrary(u"\\Windows\\SamplePictures.dll");
    // A fatal failure in SetUp keeps the test body from running, so no test body sees a null
    // library_.
    ASSERT_NE(library_, nullptr) << "LoadLibrary failed with " << GetLastError();
  }
  void TearDown() override {
    if (library_ != nullptr) FreeLibrary(library_);
  }

  // Bitmaps go through LoadBitmap. PNG resources go through their raw bytes and DecodeImageToDib.
  // Both are then read pixel by pixel with ReadBitmap, so both kinds reach CheckPicture in the
  // same form. Failures are non-fatal expectations and give an empty image.
  platform::DecodedImage LoadPicture(int id, bool bitmap) {
    if (bitmap) {
      const HBITMAP handle = LoadBitmap(library_, MAKEINTRESOURCE(id));
      EXPECT_NE(handle, nullptr) << "LoadBitmap(" << id << ") failed with " << GetLastError();
      platform::DecodedImage image = ReadBitmap(handle);
      if (handle != nullptr) DeleteObject(handle);
      return image;
    }
    const std::vector<std::uint8_t> bytes = ResourceBytes(library_, id, u"PNG");
    platform::ImageDecodeOptions options;
    options.bitDepth = 24;
    auto decoded = platform::DecodeImageToDib(bytes, options);
    EXPECT_TRUE(decoded.ok()) << "PNG " << id << ": " << (decoded.ok() ? "" : decoded.error().message);
    if (!decoded.ok()) return {};
    platform::DecodedImage image = ReadBitmap(decoded.value());
    // The DIB handle from the decoder is deleted here, after its pixels have been copied out.
    DeleteObject(decoded.value());
    return image;
  }

  platform::testing::ScopedDeviceRoot root_;
  HMODULE library_ = nullptr;
};

struct LibraryPicture {
  PictureExpectation expected;
  int lowId;
  int highId;
  bool bitmap;  // a bitmap resource; otherwise a "PNG" one
};

// These expectations match SamplePicturesTest's table. The arrow strip, with 1 column and 2 rows,
// is two 16x16 frames at 96 dpi and two 32x32 frames at high resolution.
const LibraryPicture kLibraryPictures[] = {
    {{"arrow-strip.bmp", 16, 32, 32, 64, 1, 2, 0xFF00FF}, IDB_ARROW_STRIP, IDB_ARROW_STRIP_HI, true},
    {{"battery-icon.png", 32, 32, 64, 64, 1, 1, 0x1055B5}, IDP_BATTERY_ICON, IDP_BATTERY_ICON_HI, false},
};

TEST_F(SampleLibrary, HoldsTheDrawnFilesUnchanged) {
  for (const LibraryPicture& picture : kLibraryPictures) {
    const LPCWSTR type = picture.bitmap ? RT_BITMAP : u"PNG";
    const std::string name = picture.expected.name;
    // Each resource must equal its drawn file byte for byte: the 1xx id the 96-dpi file, the 2xx
    // id the high-resolution one.
    EXPECT_EQ(ResourceBytes(library_, picture.lowId, type), FileBytes(VOLTORA_SAMPLE_LOW_DIR "/" + name)) << name;
    EXPECT_EQ(ResourceBytes(library_, picture.highId, type), FileBytes(VOLTORA_SAMPLE_HIGH_DIR "/" + name)) << name;
  }
}

TEST_F(SampleLibrary, PicturesLoadWithTheirSizeFramesAndKeyAtBothResolutions) {
  for (const LibraryPicture& picture : kLibraryPictures) {
    const platform::DecodedImage low = LoadPicture(picture.lowId, picture.bitmap);
    const platform::DecodedImage high = LoadPicture(picture.highId, picture.bitmap);
    for (const std::string& fault : CheckPicture(low, picture.expected, 1)) {
      ADD_FAILURE() << picture.expected.name << " (" << picture.lowId << ") " << fault;
    }
    for (const std::string& fault : CheckPicture(high, picture.expected, 2)) {
      ADD_FAILURE() << picture.expected.name << " (" << picture.highId << ") " << fault;
    }
    // With the 0.95 floor, at most 51 of the 1024 pixels of the 32x32 battery icon may disagree
    // with their 2x2 block.
    EXPECT_GE(KeyAgreement(low, high, picture.expected.key), 0.95) << picture.expected.name;
  }
}

// Each picture id exists only under its own resource type. 103 is not one of the ids in
// SamplePictureIds.h, so no extra picture may sit next to the two.
TEST_F(SampleLibrary, HoldsNothingElse) {
  EXPECT_EQ(FindResource(library_, MAKEINTRESOURCE(IDB_ARROW_STRIP), u"PNG"), nullptr);
  EXPECT_EQ(FindResource(library_, MAKEINTRESOURCE(IDP_BATTERY_ICON), RT_BITMAP), nullptr);
  EXPECT_EQ(FindResource(library_, MAKEINTRESOURCE(103), u"PNG"), nullptr);
  // Finding no DllMain export is taken as the sign that the library carries no code.
  EXPECT_EQ(GetProcAddress(library_, "DllMain"), nullptr) << "a picture library holds no code";
}

}  // namespace
}  // namespace art::test
