// The sample library's picture files as the build leaves them, read with
// the platform's own image decoder, the one the suite draws them with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "PictureChecks.h"
#include "gdi/ImageDecoder.h"

namespace art::test {
namespace {

// Names double as file names inside both the 96-dpi and high-resolution output folders.
const PictureExpectation kSamplePictures[] = {
    {"arrow-strip.bmp", 16, 32, 32, 64, 1, 2, 0xFF00FF},
    {"battery-icon.png", 32, 32, 64, 64, 1, 1, 0x1055B5},
};

// A file that cannot be read or decoded records a non-fatal failure and gives an empty image,
// which CheckPicture then reports as the wrong size.
platform::DecodedImage DecodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = platform::DecodeImage(bytes, platform::ImageLimits{});
  EXPECT_TRUE(image.ok()) << path << ": " << (image.ok() ? "" : image.error().message);
  return image.ok() ? std::move(image).value() : platform::DecodedImage{};
}

// Each picture is checked at both scales, and then for how well its key pixels agree between them.
TEST(SamplePictures, FilesHaveTheirSizeKeyAndFramesAtBothResolutions) {
  for (const PictureExpectation& picture : kSamplePictures) {
    const auto low = DecodeFile(std::string(VOLTORA_SAMPLE_LOW_DIR "/") + picture.name);
    const auto high = DecodeFile(std::string(VOLTORA_SAMPLE_HIGH_DIR "/") + picture.name);
    for (const std::string& fault : CheckPicture(low, picture, 1))
      ADD_FAILURE() << picture.name << " at 96 dpi " << fault;
    for (const std::string& fault : CheckPicture(high, picture, 2)) {
      ADD_FAILURE() << picture.name << " at high resolution " << fault;
    }
    EXPECT_GE(KeyAgreement(low, high, picture.key), 0.95) << picture.name;
  }
}

}  // namespace
}  // namespace art::test
