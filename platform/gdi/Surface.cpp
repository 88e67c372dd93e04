/*
 * Builds surfaces either over a buffer they allocate and own (Create) or over caller memory
 * (Wrap), and maps colours to what a surface can hold. owned_ is set only by Create, so the
 * destructor frees only buffers it allocated.
 */
#include "gdi/Surface.h"

#include <cstring>
#include <new>

namespace platform {

Surface::Surface(int width, int height, int depth, int stride, RowOrder order)
    : width_(width),
      height_(height),
      depth_(depth),
      bytesPerPixel_(depth == 24 ? 3 : 4),
      stride_(stride),
      order_(order) {}

Surface::~Surface() {
  if (owned_) delete[] bits_;
}

Result<std::shared_ptr<Surface>> Surface::Create(int width, int height, int depth, RowOrder order) {
  if (depth != 1 && depth != 24 && depth != 32) {
    return MakeError(ERROR_INVALID_PARAMETER, "unsupported bitmap depth " + std::to_string(depth));
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return MakeError(ERROR_INVALID_PARAMETER,
                     "bitmap size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  }
  const int bytesPerPixel = depth == 24 ? 3 : 4;
  // Rows are padded to 4 bytes: width 5 at 24 bits is 15 bytes, rounded up to 16. The arithmetic
  // is in 64 bits so that the product cannot overflow before the kMaxBytes check.
  const std::int64_t stride = (static_cast<std::int64_t>(width) * bytesPerPixel + 3) / 4 * 4;
  // At the largest side, 32767 at 4 bytes, this is about 4.3 GB and is refused below.
  const std::int64_t bytes = stride * height;
  if (bytes > kMaxBytes) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "bitmap of " + std::to_string(bytes) + " bytes is too large");
  }
  // The constructor is private, so the shared pointer is made with new rather than make_shared.
  std::shared_ptr<Surface> surface(new Surface(width, height, depth, static_cast<int>(stride), order));
  // nothrow new turns an allocation failure into an error result instead of an exception; owned_
  // is set only once the bits exist.
  surface->bits_ = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)];
  if (surface->bits_ == nullptr) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "out of memory for a bitmap");
  surface->owned_ = true;
  std::memset(surface->bits_, depth == 1 ? 0xFF : 0, static_cast<std::size_t>(bytes));
  return surface;
}

Result<std::shared_ptr<Surface>> Surface::Wrap(void* bits, int width, int height, int stride, int depth,
                                               RowOrder order) {
  // Wrap takes no monochrome depth, and each row must hold the whole width: 240 pixels at 24 bits
  // need a stride of at least 720.
  if (bits == nullptr || (depth != 24 && depth != 32) || width <= 0 || height <= 0 || width > kMaxSide ||
      height > kMaxSide || stride < width * (depth / 8)) {
    return MakeError(ERROR_INVALID_PARAMETER, "frame buffer description is invalid");
  }
  std::shared_ptr<Surface> surface(new Surface(width, height, depth, stride, order));
  surface->bits_ = static_cast<std::uint8_t*>(bits);
  return surface;
}

Pixel Surface::Representable(Pixel pixel) const {
  // The top byte is dropped, since pixels keep only 0x00RRGGBB.
  if (depth_ != 1) return pixel & 0xFFFFFFu;
  // Weighted brightness as the eye sees it; mid grey and lighter is white.
  const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  // The weights sum to 100, so the threshold is 12800: pure green (15045) becomes white, pure red
  // (7650) black.
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
}

}  // namespace platform
