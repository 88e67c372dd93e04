/*
 * Encodes an RGB snapshot into an in-memory PNG with libpng, and Append adds every block of bytes
 * libpng writes to one vector.
 */
#include "device/PngEncoder.h"

#include <png.h>

#include <csetjmp>

namespace platform::device {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

Result<std::vector<std::uint8_t>> EncodePng(const Snapshot& shot) {
  if (shot.width <= 0 || shot.height <= 0) return MakeError(ERROR_INVALID_PARAMETER, "the screen is empty");
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "cannot start a PNG");
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this setjmp. On that path, and when the info struct
  // could not be made, both structs are freed and a general failure is returned.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return MakeError(ERROR_GEN_FAILURE, "cannot encode the screen as PNG");
  }
  png_set_write_fn(png, &out, &Append, nullptr);
  // Compression level 1 and the Sub filter alone trade size for speed.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(shot.width), static_cast<png_uint_32>(shot.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < shot.height; ++y) {
    // Each row is width*3 bytes with no padding, so shot.rgb must hold width*height*3 bytes.
    png_write_row(png, const_cast<png_bytep>(shot.rgb.data() + static_cast<std::size_t>(y) * shot.width * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform::device
