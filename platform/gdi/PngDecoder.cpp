/*
 * Decodes PNG through libpng's simplified API in two steps. The header read gives the dimensions,
 * which CheckImageSize tests before any pixel memory is allocated; the finishing read then writes
 * BGRA straight into the DecodedImage's pixel vector. PngImage frees libpng's state on every
 * return path. CheckImageSize is also used by ImageToDib to test target sizes.
 */
#include "gdi/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <new>

#include "gdi/Surface.h"

namespace platform {
namespace {

// Owns libpng's reading state, which holds the decoder and its buffers
// between the two halves of a read.
class PngImage {
 public:
  // The simplified API requires a zeroed structure with its version set before the header is read.
  PngImage() {
    std::memset(&image_, 0, sizeof(image_));
    image_.version = PNG_IMAGE_VERSION;
  }
  // Releases whatever the header read allocated, also after a failed read or an early return.
  ~PngImage() { png_image_free(&image_); }
  // Copying is refused so the libpng state is freed exactly once.
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* get() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

Result<void> CheckImageSize(std::int64_t width, std::int64_t height, const ImageLimits& limits) {
  // A zero or negative side is refused as invalid data.
  if (width <= 0 || height <= 0) return MakeError(ERROR_INVALID_DATA, "the image has no pixels");
  // Caller limits come first, with 0 meaning no limit in that direction, and both sizes are named
  // in the message.
  if ((limits.maxWidth > 0 && width > limits.maxWidth) || (limits.maxHeight > 0 && height > limits.maxHeight)) {
    return MakeError(ERROR_INVALID_DATA, "the image is " + std::to_string(width) + "x" + std::to_string(height) +
                                             ", larger than the " + std::to_string(limits.maxWidth) + "x" +
                                             std::to_string(limits.maxHeight) + " allowed");
  }
  // The byte count is worked out in 64 bits at 4 bytes per pixel, so a 20000 x 20000 image is
  // taken as 1.6 billion bytes. Exceeding the surface limits is reported as out of memory, not as
  // bad data.
  if (width > Surface::kMaxSide || height > Surface::kMaxSide || width * height * 4 > Surface::kMaxBytes) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "the image is too large for a bitmap");
  }
  return {};
}

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Compares the first eight bytes with the PNG signature; shorter input is never taken for PNG.
  return bytes.size() >= sizeof(kSignature) && std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

Result<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // Checked again because DecodePng can be called without DecodeImage.
  if (!LooksLikePng(bytes)) return MakeError(ERROR_INVALID_DATA, "not a PNG image");
  PngImage png;
  if (!png_image_begin_read_from_memory(png.get(), bytes.data(), bytes.size())) {
    return MakeError(ERROR_INVALID_DATA, std::string("PNG header: ") + png.get()->message);
  }
  if (auto size = CheckImageSize(png.get()->width, png.get()->height, limits); !size) return size.error();
  // The output format must be set after the header read and before the finishing read.
  png.get()->format = PNG_FORMAT_BGRA;
  DecodedImage image;
  image.width = static_cast<int>(png.get()->width);
  image.height = static_cast<int>(png.get()->height);
  try {
    // A failed allocation is returned as ERROR_NOT_ENOUGH_MEMORY instead of letting the exception
    // escape.
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  } catch (const std::bad_alloc&) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "out of memory for a PNG image");
  }
  // A row stride of 0 tells libpng to pack rows by width, and there is no background colour or
  // colour map.
  if (!png_image_finish_read(png.get(), nullptr, image.pixels.data(), 0, nullptr)) {
    return MakeError(ERROR_INVALID_DATA, std::string("PNG data: ") + png.get()->message);
  }
  return image;
}

}  // namespace platform
