#pragma once
// The point where LoadBitmap, LoadIcon and LoadImage hand image bytes to
// the image decoder of platform/gdi/. The modules area finds the bytes (the
// PNG or BMP file stored as the resource); the decoder makes the bitmap or
// icon object. The GDI installs its decoder once, when it starts.

#include <span>

#include "platform/Types.h"

namespace platform {

struct ImageResourceRequest {
  // A PNG file or a BMP file (with its file header), read-only, valid for
  // the call (a resource's bytes stay while its module is loaded).
  std::span<const BYTE> bytes;
  UINT type = 0;  // IMAGE_BITMAP or IMAGE_ICON
  int width = 0;  // the size the caller asked for; 0 keeps the image's own
  int height = 0;
  UINT flags = 0;  // the LR_* flags as passed
};

// Returns the new object's handle, or null (with SetLastError) when the
// bytes cannot be decoded. Called on the caller's thread.
using ImageDecoder = HANDLE (*)(const ImageResourceRequest& request);

// Installs the decoder and returns the one it replaces (null at first).
// Without a decoder the image calls fail with ERROR_NOT_SUPPORTED.
ImageDecoder SetImageDecoder(ImageDecoder decoder);

}  // namespace platform
