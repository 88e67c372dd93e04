/*
 * Turns encoded PNG or BMP bytes into a bottom-up DIB section. DecodeImage picks the decoder from
 * the signature, DecodeImageToDib works out the target size from the options, and ImageToDib
 * resamples by nearest neighbour into 24 or 32 bits. DecompressImageIndirect first collects all
 * bytes from the caller's read callback into memory, up to kMaxEncodedImageBytes. It then runs
 * that same path and reports to the progress callback once.
 */
#include "gdi/ImageDecoder.h"

#include <algorithm>
#include <vector>

#include "gdi/Bitmaps.h"
#include "gdi/BmpDecoder.h"
#include "gdi/GdiLookup.h"
#include "gdi/PngDecoder.h"
#include "platform/ImageDecode.h"

namespace platform {

Result<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // PNG is tried first; bytes matching neither signature give ERROR_INVALID_DATA.
  if (LooksLikePng(bytes)) return DecodePng(bytes, limits);
  if (LooksLikeBmp(bytes)) return DecodeBmp(bytes, limits);
  return MakeError(ERROR_INVALID_DATA, "not a PNG or BMP image");
}

Result<HBITMAP> DecodeImageToDib(std::span<const std::uint8_t> bytes, const ImageDecodeOptions& options) {
  auto decoded = DecodeImage(bytes, options.limits);
  if (!decoded) return decoded.error();
  const DecodedImage& image = *decoded;
  // A zero or negative scale means 100 percent.
  const int scale = options.scale > 0 ? options.scale : 100;
  // The multiplication is done in 64 bits, and the result is never below 1. For example, 150
  // pixels at 50 percent give 75, and 1 pixel at 50 percent gives 0, raised to 1.
  const int width = options.width > 0
                        ? options.width
                        : std::max(1, static_cast<int>(static_cast<std::int64_t>(image.width) * scale / 100));
  const int height = options.height > 0
                         ? options.height
                         : std::max(1, static_cast<int>(static_cast<std::int64_t>(image.height) * scale / 100));
  return ImageToDib(image, width, height, options.bitDepth);
}

Result<HBITMAP> ImageToDib(const DecodedImage& image, int width, int height, int bitDepth) {
  // The target size is checked against the surface limits only, with no caller limits, so an
  // oversized explicit width or height fails before anything is allocated.
  if (auto checked = CheckImageSize(width, height, {}); !checked) return checked.error();
  // Any depth of 24 or less, zero and negative included, gives 24 bits.
  const int depth = bitDepth <= 24 ? 24 : 32;
  auto bitmap = CreateDib(width, height, depth, RowOrder::BottomUp);
  if (!bitmap) return bitmap.error();
  auto surface = BitmapSurface(bitmap.value());
  for (int y = 0; y < height; ++y) {
    // For example, a source 4 rows tall drawn into 8 rows maps rows 0 and 1 to source row 0, and
    // rows 2 and 3 to source row 1.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image.height / height);
    std::uint8_t* row = surface->Row(y);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * image.width / width);
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
      std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * (depth / 8);
      // The pixel's bytes are stored lowest first, and the top byte is written only on 32-bit
      // surfaces.
      p[0] = static_cast<std::uint8_t>(pixel);
      p[1] = static_cast<std::uint8_t>(pixel >> 8);
      p[2] = static_cast<std::uint8_t>(pixel >> 16);
      if (depth == 32) p[3] = static_cast<std::uint8_t>(pixel >> 24);
    }
  }
  return bitmap;
}

}  // namespace platform

using namespace platform;

HRESULT DecompressImageIndirect(DecompressImageInfo* info) {
  // dwSize must cover at least the whole structure, and both the output handle pointer and the
  // read callback are required.
  if (info == nullptr || info->dwSize < sizeof(DecompressImageInfo) || info->phBM == nullptr ||
      info->pfnGetData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_INVALIDARG;
  }
  *info->phBM = nullptr;
  if (info->ppImageRender != nullptr) *info->ppImageRender = nullptr;
  std::vector<std::uint8_t> fallback;
  LPBYTE buffer = info->pbBuffer;
  DWORD bufferSize = info->dwBufferMax;
  // Without a caller buffer, a local 4096-byte buffer is used for each read.
  if (buffer == nullptr || bufferSize == 0) {
    fallback.resize(4096);
    buffer = fallback.data();
    bufferSize = static_cast<DWORD>(fallback.size());
  }
  std::vector<std::uint8_t> encoded;
  while (true) {
    const DWORD got = info->pfnGetData(reinterpret_cast<LPSTR>(buffer), bufferSize, info->lParam);
    // A callback returning 0 marks the end of the data.
    if (got == 0) break;
    // A callback that claims more than the buffer holds is not believed.
    const DWORD taken = std::min(got, bufferSize);
    // The cap is checked before appending, so data beyond kMaxEncodedImageBytes fails with
    // ERROR_NOT_ENOUGH_MEMORY and E_FAIL rather than growing the buffer.
    if (encoded.size() + taken > kMaxEncodedImageBytes) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return E_FAIL;
    }
    encoded.insert(encoded.end(), buffer, buffer + taken);
    // After the loop this holds only the size of the last chunk read.
    info->dwBufferCurrent = taken;
  }
  ImageDecodeOptions options;
  options.bitDepth = info->iBitDepth;
  // Negative maximum sizes become 0, which means no caller limit.
  options.limits = ImageLimits{std::max(0, info->iMaxWidth), std::max(0, info->iMaxHeight)};
  options.scale = info->iScale;
  auto bitmap = DecodeImageToDib(encoded, options);
  // Called once, after decoding, with a null first argument and the success flag.
  if (info->pfnImageProgress != nullptr) info->pfnImageProgress(nullptr, bitmap.ok() ? TRUE : FALSE, info->lParam);
  if (!bitmap) {
    SetLastError(bitmap.error().code);
    // The decoder's error code becomes the last error; only ERROR_NOT_ENOUGH_MEMORY maps to
    // E_OUTOFMEMORY.
    return bitmap.error().code == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : E_FAIL;
  }
  *info->phBM = bitmap.value();
  return S_OK;
}
