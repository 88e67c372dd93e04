/*
 * Writes an RGB buffer to a PNG file through libpng's simplified png_image API, returning an error
 * text instead of throwing.
 */
#include "PngWriter.h"

#include <png.h>

namespace platform::gallery {

std::string WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  // A 2 by 2 picture must come with exactly 12 bytes.
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return "the picture's size does not match its pixels";
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Written aside and renamed, so a reader never sees half a file.
  const std::filesystem::path aside = path.string() + ".part";
  // The row stride is width * 3 bytes. On failure, libpng's message is copied before
  // png_image_free.
  if (png_image_write_to_file(&image, aside.c_str(), 0, rgb.data(), width * 3, nullptr) == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return message;
  }
  std::error_code error;
  std::filesystem::rename(aside, path, error);
  return error ? error.message() : std::string();
}

}  // namespace platform::gallery
