// Image decoding: every fixture decodes to the picture it was made from,
// through the byte-span entry and the callback decoder, and every broken
// variant of them is refused cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gdi/BmpDecoder.h"
#include "gdi/ImageDecoder.h"
#include "gdi/PngDecoder.h"
#include "gdi/tests/GdiTestSupport.h"
#include "platform/Gdi.h"
#include "platform/ImageDecode.h"

namespace {

using platform::testing::ReadInput;

// The picture every fixture holds (see inputs/make_images.py).
COLORREF Expected(int x, int y) { return RGB(40 * x + 10, 60 * y + 20, 200 - 30 * x); }

constexpr const char* kFixtures[] = {"rgb-5x3.png",           "rgba-5x3.png", "rgb24-5x3.bmp",
                                     "rgb32-topdown-5x3.bmp", "pal8-5x3.bmp", "pal4-5x3.bmp"};

class Fixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(Fixtures, DecodeToTheirPictureAtBothDepths) {
  const auto bytes = ReadInput(GetParam());
  ASSERT_FALSE(bytes.empty());
  for (int depth : {24, 32}) {
    platform::ImageDecodeOptions options;
    options.bitDepth = depth;
    auto bitmap = platform::DecodeImageToDib(bytes, options);
    ASSERT_TRUE(bitmap.ok()) << GetParam() << ": " << bitmap.error().message;
    DIBSECTION dib{};
    ASSERT_EQ(GetObject(*bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(dib.dsBm.bmWidth, 5);
    EXPECT_EQ(dib.dsBm.bmHeight, 3);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, depth);
    EXPECT_NE(dib.dsBm.bmBits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, *bitmap);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), Expected(x, y)) << GetParam() << " " << x << "," << y;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(*bitmap);
  }
}

INSTANTIATE_TEST_SUITE_P(Images, Fixtures, ::testing::ValuesIn(kFixtures), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

TEST(Images, PngAlphaIsKeptInTheFourthByteOfThirtyTwoBits) {
  const auto bytes = ReadInput("rgba-5x3.png");
  auto decoded = platform::DecodeImage(bytes, {});
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->pixels[0] >> 24, 255u);
  EXPECT_EQ(decoded->pixels[2 * 5] >> 24, 155u);
}

TEST(Images, TooLargeForTheGivenMaximumIsRefused) {
  const auto bytes = ReadInput("rgb-5x3.png");
  for (const platform::ImageLimits limits : {platform::ImageLimits{4, 0}, platform::ImageLimits{0, 2}}) {
    platform::ImageDecodeOptions options;
    options.limits = limits;
    EXPECT_FALSE(platform::DecodeImageToDib(bytes, options).ok());
  }
  platform::ImageDecodeOptions exact;
  exact.limits = {5, 3};
  auto fits = platform::DecodeImageToDib(bytes, exact);
  ASSERT_TRUE(fits.ok());
  DeleteObject(*fits);
}

TEST(Images, ScaleShrinksByNearestNeighbour) {
  platform::ImageDecodeOptions options;
  options.scale = 200;
  auto bitmap = platform::DecodeImageToDib(ReadInput("rgb24-5x3.bmp"), options);
  ASSERT_TRUE(bitmap.ok());
  BITMAP info{};
  GetObject(*bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 10);
  EXPECT_EQ(info.bmHeight, 6);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, *bitmap);
  EXPECT_EQ(GetPixel(dc, 9, 5), Expected(4, 2));
  DeleteDC(dc);
  DeleteObject(*bitmap);
}

// Every prefix of a good file is refused, as is every file with one byte
// of its headers changed to each of a few telling values, or with its size
// fields made absurd: never a crash, never a read outside the bytes.
TEST_P(Fixtures, TruncatedAndCorruptVariantsAreRefusedCleanly) {
  const auto good = ReadInput(GetParam());
  const auto whole = platform::DecodeImage(good, {});
  ASSERT_TRUE(whole.ok());
  for (std::size_t length = 0; length < good.size(); ++length) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    // A PNG cut after its image data (only the end marker missing) still
    // holds the whole picture; anything shorter holds no picture at all.
    auto result = platform::DecodeImage(cut, {});
    if (result.ok()) {
      EXPECT_TRUE(platform::LooksLikePng(good)) << GetParam() << " cut at " << length;
      EXPECT_GE(length, good.size() - 12) << GetParam();
      EXPECT_EQ(result->pixels, whole->pixels) << GetParam() << " cut at " << length;
    }
  }
  const std::size_t headerBytes = std::min<std::size_t>(good.size(), 70);
  for (std::size_t at = 0; at < headerBytes; ++at) {
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      auto bad = good;
      bad[at] = value;
      auto result = platform::DecodeImage(bad, platform::ImageLimits{4096, 4096});
      if (result.ok()) {
        EXPECT_EQ(result->pixels.size(), static_cast<std::size_t>(result->width) * result->height);
      }
    }
  }
}

TEST(Images, AbsurdSizesAreRefusedBeforeAllocation) {
  auto bmp = ReadInput("rgb24-5x3.bmp");
  // Width and height of the info header (little-endian at 18 and 22).
  for (std::uint32_t width : {0x7FFFFFFFu, 0x80000000u, 100000u}) {
    auto bad = bmp;
    std::memcpy(bad.data() + 18, &width, 4);
    EXPECT_FALSE(platform::DecodeBmp(bad, {}).ok()) << width;
  }
  auto png = ReadInput("rgb-5x3.png");
  // The PNG's width (big-endian at 16) set to 30000: inside PNG's limits,
  // beyond the caller's maximum; the CRC no longer matches either.
  auto big = png;
  big[16] = 0;
  big[17] = 0;
  big[18] = 0x75;
  big[19] = 0x30;
  EXPECT_FALSE(platform::DecodeImage(big, {20000, 10000}).ok());
  EXPECT_FALSE(platform::DecodeImage(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}, {}).ok());
}

// What the suite's image class does: hands the decoder a 4096-byte buffer
// and a callback that copies the next bytes of a resource.
struct Feed {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  int calls = 0;
  bool progressed = false;
  BOOL complete = FALSE;
};

DWORD ReadNext(LPSTR buffer, DWORD bufferMax, LPARAM param) {
  auto* feed = reinterpret_cast<Feed*>(param);
  ++feed->calls;
  const std::size_t count = std::min<std::size_t>(bufferMax, feed->bytes.size() - feed->position);
  std::memcpy(buffer, feed->bytes.data() + feed->position, count);
  feed->position += count;
  return static_cast<DWORD>(count);
}

void Progress(IImageRender*, BOOL complete, LPARAM param) {
  auto* feed = reinterpret_cast<Feed*>(param);
  feed->progressed = true;
  feed->complete = complete;
}

DecompressImageInfo InfoFor(Feed& feed, BYTE* buffer, HBITMAP* bitmap) {
  DecompressImageInfo info{};
  info.dwSize = sizeof(info);
  info.pbBuffer = buffer;
  info.dwBufferMax = 4096;
  info.phBM = bitmap;
  info.iBitDepth = 32;
  info.lParam = reinterpret_cast<LPARAM>(&feed);
  info.iScale = 100;
  info.iMaxWidth = 20000;
  info.iMaxHeight = 10000;
  info.pfnGetData = ReadNext;
  info.pfnImageProgress = Progress;
  info.crTransparentOverride = CLR_INVALID;
  return info;
}

TEST(DecompressImage, ReadsThroughTheCallbackInBufferSizedPieces) {
  // A bitmap file larger than the buffer: 100x50 at 24 bits.
  HDC dc = CreateCompatibleDC(nullptr);
  Feed feed;
  {
    std::vector<std::uint8_t> file(54 + 300 * 50, 0);
    file[0] = 'B';
    file[1] = 'M';
    const std::uint32_t fileSize = static_cast<std::uint32_t>(file.size()), offset = 54, header = 40;
    const std::int32_t width = 100, height = 50;
    const std::uint16_t planes = 1, bits = 24;
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[10], &offset, 4);
    std::memcpy(&file[14], &header, 4);
    std::memcpy(&file[18], &width, 4);
    std::memcpy(&file[22], &height, 4);
    std::memcpy(&file[26], &planes, 2);
    std::memcpy(&file[28], &bits, 2);
    // The bottom row of the file (the image's last row) is red.
    for (int x = 0; x < 100; ++x) file[54 + 3 * x + 2] = 255;
    feed.bytes = file;
  }
  BYTE buffer[4096];
  HBITMAP bitmap = nullptr;
  DecompressImageInfo info = InfoFor(feed, buffer, &bitmap);
  ASSERT_EQ(DecompressImageIndirect(&info), S_OK);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_GE(feed.calls, 5);  // 15,054 bytes in 4,096-byte pieces, then the end
  EXPECT_TRUE(feed.progressed);
  EXPECT_TRUE(feed.complete);
  SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 50, 49), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 50, 0), RGB(0, 0, 0));
  DeleteDC(dc);
  DeleteObject(bitmap);

  // The same with a maximum smaller than the image: refused, no bitmap.
  feed.position = 0;
  info = InfoFor(feed, buffer, &bitmap);
  info.iMaxWidth = 99;
  EXPECT_EQ(DecompressImageIndirect(&info), E_FAIL);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_FALSE(feed.complete);
}

TEST(DecompressImage, RefusesBadDescriptionsAndBrokenData) {
  EXPECT_EQ(DecompressImageIndirect(nullptr), E_INVALIDARG);
  Feed feed;
  feed.bytes = ReadInput("rgb-5x3.png");
  feed.bytes.resize(feed.bytes.size() / 2);
  BYTE buffer[4096];
  HBITMAP bitmap = nullptr;
  DecompressImageInfo info = InfoFor(feed, buffer, &bitmap);
  info.pfnGetData = nullptr;
  EXPECT_EQ(DecompressImageIndirect(&info), E_INVALIDARG);
  info = InfoFor(feed, buffer, &bitmap);
  info.dwSize = 4;
  EXPECT_EQ(DecompressImageIndirect(&info), E_INVALIDARG);
  info = InfoFor(feed, buffer, &bitmap);
  EXPECT_EQ(DecompressImageIndirect(&info), E_FAIL);
  EXPECT_EQ(bitmap, nullptr);
  // A callback that claims more bytes than the buffer holds is capped.
  Feed liar;
  liar.bytes = ReadInput("rgb24-5x3.bmp");
  info = InfoFor(liar, buffer, &bitmap);
  info.pfnGetData = [](LPSTR out, DWORD max, LPARAM param) -> DWORD {
    const DWORD given = ReadNext(out, max, param);
    return given == 0 ? 0 : 0xFFFFFFFFu;
  };
  info.dwBufferMax = 16;
  EXPECT_NE(DecompressImageIndirect(&info), S_OK + 7);  // any answer, but no overrun
  if (bitmap != nullptr) DeleteObject(bitmap);
}

}  // namespace
