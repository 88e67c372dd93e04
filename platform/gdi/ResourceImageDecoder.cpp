// The GDI's decoder for the image resources of modules (LoadBitmap and
// LoadImage with IMAGE_BITMAP), installed into the modules area's hook when
// the platform library is loaded, so that every program can load its
// bitmaps without setting anything up. Bitmaps become 32-bit DIB sections,
// the depth of the screen. Icons are not decoded here yet.
#include "gdi/ImageDecoder.h"
#include "modules/ImageDecoderHook.h"
#include "platform/Errors.h"
#include "platform/ImageResources.h"

namespace platform {
namespace {

HANDLE DecodeResourceImage(const ImageResourceRequest& request) {
  if (request.type != IMAGE_BITMAP) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  ImageDecodeOptions options;
  options.bitDepth = 32;
  auto bitmap = DecodeImageToDib(request.bytes, options);
  if (!bitmap) {
    SetLastError(bitmap.error().code);
    return nullptr;
  }
  return bitmap.value();
}

// The hook is a constant-initialised atomic, so it is ready before any
// dynamic initialiser of the library runs. A decoder some other part of the
// library installed first is kept: this one only fills an empty hook.
[[maybe_unused]] const bool installed = [] {
  if (const ImageDecoder previous = SetImageDecoder(&DecodeResourceImage); previous != nullptr) {
    SetImageDecoder(previous);
  }
  return true;
}();

}  // namespace
}  // namespace platform
