/*
 * Wraps libpng's simplified API: PngImage owns one png_image for a single read or write, DecodePng
 * reads the header, refuses oversize sides and then finishes into an RGBA raster, and EncodePng
 * learns the output size from one write call before filling a buffer with a second.
 */
#include "PngCodec.h"

#include <png.h>

#include <cstring>

namespace art {

namespace {

constexpr png_uint_32 kMaxDecodedSide = 16384;

// libpng's simplified interface keeps its state behind image.opaque until
// png_image_free releases it; this holds the image and releases it on every
// path out.
class PngImage {
 public:
  PngImage() {
    // The simplified API needs a zeroed struct carrying PNG_IMAGE_VERSION before any begin or
    // write call.
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image* get() { return &image_; }
  png_image* operator->() { return &image_; }
  Problem Fail(const char* what) const { return MakeProblem(std::string(what) + ": " + image_.message); }

 private:
  png_image image_;
};

}  // namespace

Result<RgbaRaster> DecodePng(std::span<const std::uint8_t> bytes) {
  PngImage image;
  if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) {
    return image.Fail("not a readable PNG");
  }
  // Checked before the raster is allocated, which at 16384x16384 is already 1 GiB of RGBA.
  if (image->width > kMaxDecodedSide || image->height > kMaxDecodedSide) {
    return MakeProblem("PNG of " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                       " pixels is larger than 16384 on a side");
  }
  image->format = PNG_FORMAT_RGBA;
  RgbaRaster raster(Size{static_cast<int>(image->width), static_cast<int>(image->height)});
  // Row stride 0 tells libpng the rows are packed at width times four bytes, matching Raster.
  if (!png_image_finish_read(image.get(), nullptr, raster.Bytes().data(), 0, nullptr)) {
    return image.Fail("broken PNG");
  }
  return raster;
}

Result<std::vector<std::uint8_t>> EncodePng(const RgbRaster& picture) {
  PngImage image;
  image->width = static_cast<png_uint_32>(picture.Width());
  image->height = static_cast<png_uint_32>(picture.Height());
  image->format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(image.get(), nullptr, &size, 0, picture.Bytes().data(), 0, nullptr)) {
    return image.Fail("cannot encode PNG");
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(image.get(), out.data(), &size, 0, picture.Bytes().data(), 0, nullptr)) {
    return image.Fail("cannot encode PNG");
  }
  // Trims to the size the second call actually wrote.
  out.resize(size);
  return out;
}

}  // namespace art
