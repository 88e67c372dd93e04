// The decoder behind LoadBitmap, LoadIcon and LoadImage. The modules area
// finds a resource's PNG or BMP bytes; this file makes the GDI object: a
// bitmap becomes a 32-bit DIB section (the screen's depth), an icon a
// colour image with a monochrome mask. The GDI installs it when the
// platform library is loaded, so every program can load its pictures.
#include <cstdint>
#include <vector>

#include "gdi/ImageDecoder.h"
#include "modules/ImageDecoderHook.h"
#include "platform/Errors.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"

namespace platform {
namespace {

// Pixels at least this opaque are drawn; the rest show the screen.
constexpr std::uint32_t kOpaqueAlpha = 0x80;

// The size to make: the caller's where given, else the image's own.
void ChooseSize(const ImageResourceRequest& request, const DecodedImage& image, int& width, int& height) {
  width = request.width > 0 ? request.width : image.width;
  height = request.height > 0 ? request.height : image.height;
}

HANDLE MakeBitmap(const ImageResourceRequest& request, const DecodedImage& image) {
  int width = 0;
  int height = 0;
  ChooseSize(request, image, width, height);
  auto bitmap = ImageToDib(image, width, height, 32);
  if (!bitmap) {
    SetLastError(bitmap.error().code);
    return nullptr;
  }
  return bitmap.value();
}

// An icon's colour image is black where the mask keeps the screen, so the
// mask-then-invert drawing of DrawIconEx shows exactly the opaque pixels.
HANDLE MakeIcon(const ImageResourceRequest& request, DecodedImage image) {
  int width = 0;
  int height = 0;
  ChooseSize(request, image, width, height);
  if (auto checked = CheckImageSize(width, height, {}); !checked) {
    SetLastError(checked.error().code);
    return nullptr;
  }
  for (std::uint32_t& pixel : image.pixels) {
    if ((pixel >> 24) < kOpaqueAlpha) pixel = 0;
  }
  auto color = ImageToDib(image, width, height, 32);
  if (!color) {
    SetLastError(color.error().code);
    return nullptr;
  }
  // Mask rows are padded to 16 bits; a set bit keeps the screen.
  const std::size_t stride = (static_cast<std::size_t>(width) + 15) / 16 * 2;
  std::vector<std::uint8_t> maskBits(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * image.width / width);
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
      if ((pixel >> 24) < kOpaqueAlpha) {
        maskBits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
  if (mask == nullptr) {
    DeleteObject(color.value());
    return nullptr;
  }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.xHotspot = static_cast<DWORD>(width / 2);
  info.yHotspot = static_cast<DWORD>(height / 2);
  info.hbmMask = mask;
  info.hbmColor = color.value();
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color.value());
  return icon;
}

HANDLE DecodeResourceImage(const ImageResourceRequest& request) {
  auto decoded = DecodeImage(request.bytes, {});
  if (!decoded) {
    SetLastError(decoded.error().code);
    return nullptr;
  }
  if (request.type == IMAGE_ICON) return MakeIcon(request, std::move(decoded.value()));
  return MakeBitmap(request, decoded.value());
}

// Installed once, when the library is loaded; a test may swap in its own.
[[maybe_unused]] const bool decoderInstalled = [] {
  SetImageDecoder(&DecodeResourceImage);
  return true;
}();

}  // namespace
}  // namespace platform
