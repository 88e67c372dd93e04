// The Today bars' picture libraries as the bars use them: GaugeletLo.dll,
// GaugeletHi.dll, TapstripLo.dll and TapstripHi.dll loaded from the device's
// \Windows folder, every picture the contracts number found as a "PNG"
// resource and decoded through CNibImage, then read back pixel by pixel as a
// colour-keyed blit reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PictureChecks.h"
#include "contracts/GaugeletPictures.h"
#include "contracts/TapstripPictures.h"
#include "foundation/CNibImage.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace bar_pictures_test {
namespace {

// A picture drawn without a key: blitted whole.
constexpr unsigned kOpaque = 0xFFFFFFFFu;

// What the contracts say of one picture: its number, how it cuts into frames
// and the colour a keyed blit leaves out. frameWidth and frameHeight, when
// not 0, are the 96-dpi frame size the contract fixes.
struct BarPicture {
  // Label used in failure messages.
  const char* what;
  // Resource number looked up in both libraries.
  unsigned id;
  // Frames across; the picture's width must divide evenly by this.
  int columns;
  // Frames down; the picture's height must divide evenly by this.
  int rows;
  unsigned key;  // a COLORREF, or kOpaque
  int frameWidth = 0;
  int frameHeight = 0;
};

// The digit strips' frame width comes from the contracts' glyph table, so the pictures and the
// glyph offsets must agree.
const int kDigitStripWidth = kDigitGlyphStarts[13];
// 96-dpi width of each title-bar icon frame.
constexpr int kTitleIconWidth = 10;

// Gaugelet's pictures are checked against either the bar key or the title-bar key, depending on
// where each is drawn.
const BarPicture kGaugeletPictures[] = {
    {"memory, Big", kPicMemory[0].id, 2, 1, kGaugeletBarKey},
    {"memory, Small", kPicMemory[1].id, 2, 1, kGaugeletBarKey},
    {"memory, Tiny", kPicMemory[2].id, 2, 1, kGaugeletBarKey},
    {"storage cards, Big", kPicStorageCard[0].id, kStorageCardIconCount, 1, kGaugeletBarKey},
    {"storage cards, Small", kPicStorageCard[1].id, kStorageCardIconCount, 1, kGaugeletBarKey},
    {"storage cards, Tiny", kPicStorageCard[2].id, kStorageCardIconCount, 1, kGaugeletBarKey},
    {"help and settings", kPicRightIcons.id, 2, 1, kGaugeletBarKey},
    {"battery frame", kPicBattery.id, 3, 1, kGaugeletBarKey},
    {"charging", kPicCharge.id, 1, 1, kGaugeletBarKey},
    {"charging, Big", kPicChargeLarge.id, 1, 1, kGaugeletBarKey},
    {"charged", kPicCharged.id, 1, 1, kGaugeletBarKey},
    {"charged, Small", kPicChargedSmall.id, 1, 1, kGaugeletBarKey},
    {"horizontal meter", kPicMetersH.id, 1, 3, kGaugeletBarKey},
    {"horizontal fill bands", kPicBarHSmall.id, 1, 3, kOpaque},
    {"horizontal meter digits", kPicMeterHNumbers.id, 1, 1, kGaugeletBarKey, kDigitStripWidth},
    {"vertical meter", kPicMetersV.id, 1, 3, kGaugeletBarKey},
    {"vertical fill bands", kPicBarVSmall.id, 1, 3, kOpaque},
    {"vertical meter digits", kPicMeterVNumbers.id, 1, 1, kGaugeletBarKey, kDigitStripWidth},
    {"store fill", kPicStoreBar.id, 1, 1, kOpaque},
    {"store meter", kPicStoreMeter.id, 1, 1, kGaugeletBarKey},
    {"backlight auto button", kPicBacklightAuto.id, 2, 1, kGaugeletBarKey},
    {"backlight bar", kPicBacklightBar.id, 1, 1, kGaugeletBarKey},
    {"backlight knob", kPicBacklightKnob.id, 1, 1, kGaugeletBarKey},
    {"backlight icon", kPicBacklight.id, 1, 1, kGaugeletBarKey},
    {"backup-battery warning", kPicWarnIcon.id, 1, 1, kGaugeletBarKey},
    {"clock face", kPicClock.id, 1, 1, kGaugeletBarKey},
    {"title-bar meter", kPicTitleBars.id, 1, 3, kGaugeletTitleBarKey},
    {"title-bar icons", kPicTitleIcons.id, kStorageCardIconCount + 1, 1, kGaugeletTitleBarKey, kTitleIconWidth},
    {"title-bar digits", kPicTitleNumbers.id, 1, 1, kGaugeletTitleBarKey, kDigitStripWidth},
    {"title-bar battery", kPicTitleBattery.id, 1, 1, kGaugeletTitleBarKey},
    {"title-bar battery meter", kPicTitleGauges.id, 1, 3, kGaugeletTitleBarKey},
    {"launcher, Tiny", kPicLeftIcon.id, 1, 1, kGaugeletBarKey},
    {"battery meter, Tiny", kPicBattMeterTiny.id, 1, 3, kGaugeletBarKey},
    {"battery meter, Small", kPicBattMeterSmall.id, 1, 3, kGaugeletBarKey},
    {"zoom buttons", kPicZoomButtons.id, 2, 1, kGaugeletBarKey},
    {"network, Big", kPicNet[0].id, 5, 1, kGaugeletBarKey},
    {"network, Small", kPicNet[1].id, 5, 1, kGaugeletBarKey},
    {"network, Tiny", kPicNet[2].id, 5, 1, kGaugeletBarKey},
    {"scroll arrows", kPicArrowOverlay.id, 2, 1, kGaugeletBarKey},
    {"scroll arrow band", kPicArrowBand.id, 2, 1, kOpaque},
};

// The icon strip alone fixes both frame dimensions, to kIconCell.
const BarPicture kTapstripPictures[] = {
    {"down arrow", kPicScrollDown.id, 3, 1, kTapstripBarKey},
    {"up arrow", kPicScrollUp.id, 3, 1, kTapstripBarKey},
    {"icon strip", kPicIcons.id, kIconCount, 1, kTapstripBarKey, kIconCell, kIconCell},
    {"close buttons", kPicCloseButtons.id, 4, 1, kTapstripTitleBarKey},
    {"popup button", kPicPopupButton.id, 1, 1, kTapstripTitleBarKey},
    {"menu background", kPicPopupBack.id, 1, 1, kOpaque},
    {"Today button", kPicTodayButton.id, 1, 1, kTapstripTitleBarKey},
};

// low and high are the file names in the device's \Windows folder, lowBuilt and highBuilt the
// built files copied there, and type the resource type the pictures are found under.
struct PictureLibrary {
  const char* low;
  const char* high;
  const char* lowBuilt;
  const char* highBuilt;
  const char16_t* type;
  const BarPicture* pictures;
  std::size_t count;
};

const PictureLibrary kLibraries[] = {
    {"GaugeletLo.dll", "GaugeletHi.dll", VOLTORA_GAUGELET_LO, VOLTORA_GAUGELET_HI, kGaugeletPictureType,
     kGaugeletPictures, std::size(kGaugeletPictures)},
    {"TapstripLo.dll", "TapstripHi.dll", VOLTORA_TAPSTRIP_LO, VOLTORA_TAPSTRIP_HI, kTapstripPictureType,
     kTapstripPictures, std::size(kTapstripPictures)},
};

// COLORREF keeps red in the low byte and blue in the third, so this swaps them into 0xRRGGBB. For
// example, 0x00FF0000 becomes 0x0000FF.
std::uint32_t RgbOf(COLORREF colour) { return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu); }

// Every pixel of a loaded picture as a device context reports it.
platform::DecodedImage ReadPixels(const CNibImage& image) {
  platform::DecodedImage pixels;
  pixels.width = image.width;
  pixels.height = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Alpha is forced to opaque; only the colour matters to a keyed blit.
      pixels.pixels.push_back(0xFF000000u | RgbOf(GetPixel(image.GetImageDC(), x, y)));
    }
  }
  return pixels;
}

// Every sentence names one way a picture breaks its contract.
std::vector<std::string> KeyFaults(const platform::DecodedImage& image, const BarPicture& picture) {
  std::vector<std::string> faults;
  // Row-major index with alpha masked off, so results compare directly with RgbOf keys.
  auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFFu; };
  // An opaque picture is tested against both Gaugelet keys and returns before the frame check.
  if (picture.key == kOpaque) {
    // A picture blitted whole must hold neither key, or a keyed blit of it
    // would leave holes.
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (at(x, y) == RgbOf(kGaugeletBarKey) || at(x, y) == RgbOf(kGaugeletTitleBarKey)) {
          faults.push_back("holds a key colour at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
          // Stops at the first such pixel, so a bad picture gives one fault rather than thousands.
          return faults;
        }
      }
    }
    return faults;
  }
  const std::uint32_t key = RgbOf(picture.key);
  int keyed = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (at(x, y) == key) {
        ++keyed;
      } else if (art::test::ColourDistance(at(x, y), key) < 24) {
        // The blit compares exactly: a near-key colour shows as a fringe.
        faults.push_back("has a colour next to the key at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        return faults;
      }
    }
  }
  // A keyed picture without any key pixel would be blitted whole, so the key would serve no
  // purpose.
  if (keyed == 0) faults.push_back("has no pixel of the key colour");
  // Integer division; the decode test separately checks that the sizes divide evenly.
  const int frameWidth = image.width / picture.columns;
  const int frameHeight = image.height / picture.rows;
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      bool drawn = false;
      // A frame counts as drawn once any pixel differs from the key; both loops stop at that
      // pixel.
      for (int y = row * frameHeight; y < (row + 1) * frameHeight && !drawn; ++y) {
        for (int x = column * frameWidth; x < (column + 1) * frameWidth && !drawn; ++x) drawn = at(x, y) != key;
      }
      if (!drawn) faults.push_back("frame (" + std::to_string(column) + ", " + std::to_string(row) + ") is empty");
    }
  }
  return faults;
}

class BarPictures : public ::testing::Test {
 protected:
  // Copies the built libraries into the device's \Windows folder so that LoadLibrary finds them by
  // device path. The screen DC is the reference each picture is decoded against.
  void SetUp() override {
    const std::filesystem::path windows = root_.Path() / "Windows";
    std::filesystem::create_directories(windows);
    for (const PictureLibrary& library : kLibraries) {
      std::filesystem::copy_file(library.lowBuilt, windows / library.low);
      std::filesystem::copy_file(library.highBuilt, windows / library.high);
    }
    reference_ = GetDC(nullptr);
  }
  // Releases the screen DC taken in SetUp.
  void TearDown() override { ReleaseDC(nullptr, reference_); }

  static HMODULE Load(const char* name) {
    // Widens the ASCII name one character at a time into a device path.
    const std::u16string path = u"\\Windows\\" + std::u16string(name, name + std::strlen(name));
    return LoadLibrary(path.c_str());
  }

  platform::testing::ScopedDeviceRoot root_;
  HDC reference_ = nullptr;
};

TEST_F(BarPictures, EveryNumberedPictureIsAPngResourceOfBothLibraries) {
  for (const PictureLibrary& library : kLibraries) {
    for (const char* name : {library.low, library.high}) {
      const HMODULE module = Load(name);
      ASSERT_NE(module, nullptr) << name << ": LoadLibrary failed with " << GetLastError();
      for (std::size_t i = 0; i < library.count; ++i) {
        const BarPicture& picture = library.pictures[i];
        // MAKEINTRESOURCE turns the number into a resource name, looked up under the library's own
        // type.
        const HRSRC resource = FindResource(module, MAKEINTRESOURCE(picture.id), library.type);
        EXPECT_NE(resource, nullptr) << name << " has no PNG " << picture.id << " (" << picture.what << ")";
        if (resource != nullptr) {
          // More than 8 bytes, so an empty or stub resource fails here and not only at decode.
          EXPECT_GT(SizeofResource(module, resource), 8u) << name << " " << picture.id;
        }
      }
      FreeLibrary(module);
    }
  }
}

TEST_F(BarPictures, PicturesDecodeIntoTheirFramesWithTheirKeyAtBothResolutions) {
  for (const PictureLibrary& library : kLibraries) {
    const HMODULE low = Load(library.low);
    const HMODULE high = Load(library.high);
    ASSERT_NE(low, nullptr) << library.low;
    ASSERT_NE(high, nullptr) << library.high;
    for (std::size_t i = 0; i < library.count; ++i) {
      const BarPicture& picture = library.pictures[i];
      const std::string name = std::to_string(picture.id) + " (" + picture.what + ")";
      CNibImage lowImage;
      CNibImage highImage;
      // ASSERT stops the test at the first picture that cannot be decoded, since the later checks
      // need its size and pixels.
      ASSERT_TRUE(lowImage.LoadPngImage(reference_, low, picture.id, library.type, nullptr))
          << library.low << " " << name << " does not decode";
      ASSERT_TRUE(highImage.LoadPngImage(reference_, high, picture.id, library.type, nullptr))
          << library.high << " " << name << " does not decode";

      ASSERT_GT(lowImage.width, 0) << name;
      // Each frame must be a whole number of pixels.
      EXPECT_EQ(lowImage.width % picture.columns, 0) << name << " is " << lowImage.width << " wide";
      EXPECT_EQ(lowImage.height % picture.rows, 0) << name << " is " << lowImage.height << " high";
      if (picture.frameWidth != 0) {
        EXPECT_EQ(lowImage.width / picture.columns, picture.frameWidth) << name;
      }
      if (picture.frameHeight != 0) {
        EXPECT_EQ(lowImage.height / picture.rows, picture.frameHeight) << name;
      }
      // The high-resolution picture must be exactly twice the size in both dimensions.
      EXPECT_EQ(highImage.width, 2 * lowImage.width) << name;
      EXPECT_EQ(highImage.height, 2 * lowImage.height) << name;

      const platform::DecodedImage lowPixels = ReadPixels(lowImage);
      const platform::DecodedImage highPixels = ReadPixels(highImage);
      // Both resolutions must keep the key rules on their own.
      for (const std::string& fault : KeyFaults(lowPixels, picture))
        ADD_FAILURE() << library.low << " " << name << " " << fault;
      for (const std::string& fault : KeyFaults(highPixels, picture)) {
        ADD_FAILURE() << library.high << " " << name << " " << fault;
      }
      // The high-resolution picture is the same drawing: what is left out
      // at 96 dpi is left out at twice the size.
      if (picture.key != kOpaque) {
        EXPECT_GE(art::test::KeyAgreement(lowPixels, highPixels, RgbOf(picture.key)), 0.9) << name;
      }
    }
    FreeLibrary(low);
    FreeLibrary(high);
  }
}

}  // namespace
}  // namespace bar_pictures_test
