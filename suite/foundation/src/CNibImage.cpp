/*
 * Holds one image, either as a bitmap in its own memory DC or as a decoded image in dib; the
 * accessors and Release test dib.IsLoaded() to pick which one. LoadBitmapImage prefers an existing
 * file to the bitmap resource, while LoadPngImage tries the file and falls back to the resource.
 */
#include "foundation/CNibImage.h"

#include <platform/Gdi.h>
#include <platform/ImageResources.h>

#include <cstdlib>

#include "ImageDecoding.h"

CNibImage::~CNibImage() { Release(); }

BOOL CNibImage::LoadBitmapImage(HDC reference, HMODULE module, UINT bitmapId, LPCWSTR path, int newKey) {
  Release();
  HBITMAP loaded = nullptr;
  if (foundation::FileExists(path)) {
    foundation::DecodeRequest request;
    const int depth = GetDeviceCaps(reference, BITSPIXEL);
    request.bitDepth = depth > 0 ? depth : 24;
    request.paletteDc = reference;
    loaded = foundation::DecodeImageFile(path, request);
  } else {
    loaded = LoadBitmap(module, MAKEINTRESOURCE(bitmapId));
  }
  // A file that exists but fails to decode ends here; the resource is not tried.
  if (loaded == nullptr) return FALSE;

  BITMAP description{};
  memDC = CreateCompatibleDC(reference);
  if (memDC == nullptr || GetObject(loaded, sizeof(description), &description) == 0) {
    // loaded is not yet stored in bitmap, so it is deleted here, and Release then frees only the
    // DC.
    DeleteObject(loaded);
    Release();
    return FALSE;
  }
  oldBitmap = SelectObject(memDC, loaded);
  if (oldBitmap == nullptr || oldBitmap == HGDI_ERROR) {
    oldBitmap = nullptr;
    DeleteObject(loaded);
    Release();
    return FALSE;
  }
  bitmap = loaded;
  width = description.bmWidth;
  height = std::abs(description.bmHeight);
  bitsPerPixel = description.bmBitsPixel;
  // key is set only on success and Release leaves it, so a failed load keeps the previous key.
  key = newKey;
  return TRUE;
}

BOOL CNibImage::LoadPngImage(HDC reference, HMODULE module, UINT resourceId, LPCWSTR typeName, LPCWSTR path) {
  Release();
  BOOL loaded = FALSE;
  if (foundation::FileExists(path)) loaded = dib.LoadFromFile(reference, path);
  if (!loaded) loaded = dib.LoadFromResource(reference, resourceId, typeName, module, TRUE);
  if (!loaded) return FALSE;
  // bitsPerPixel and key are not set for a decoded image; bitsPerPixel stays 0 from Release.
  width = dib.Width();
  height = dib.Height();
  return TRUE;
}

HDC CNibImage::GetImageDC() const { return dib.IsLoaded() ? dib.GetDC() : memDC; }

HBITMAP CNibImage::GetImageBitmap() const { return dib.IsLoaded() ? dib.bitmap : bitmap; }

void CNibImage::Release() {
  if (dib.IsLoaded()) {
    dib.Release();
  } else {
    if (memDC != nullptr && oldBitmap != nullptr) SelectObject(memDC, oldBitmap);
    if (memDC != nullptr) DeleteDC(memDC);
    if (bitmap != nullptr) DeleteObject(bitmap);
    memDC = nullptr;
    bitmap = nullptr;
    oldBitmap = nullptr;
  }
  width = 0;
  height = 0;
  bitsPerPixel = 0;
}
