/*
 * Decodes an image from a file or a module resource into a bitmap and, when asked, selects it into
 * a memory DC of its own; width, height and the bitmap's description come from the decoded result.
 * Every load begins with Release and every failure ends in Release, so a failed load leaves the
 * object empty. A bitmap loaded without a DC can be given one later by CreateDC, and ReleaseDC
 * drops only the DC while keeping the bitmap.
 */
#include "foundation/CNibDib.h"

#include <platform/Gdi.h>
#include <platform/Resources.h>

#include <cstdlib>

#include "ImageDecoding.h"

namespace {

// The bit depth the decoder is asked for: that of the reference DC, or of
// the memory DC (which reports the screen's) when there is none.
int BitDepthFor(HDC reference, HDC fallback) {
  const int bits = GetDeviceCaps(reference != nullptr ? reference : fallback, BITSPIXEL);
  // A DC that reports no depth (0 or less) gets 24 bits.
  return bits > 0 ? bits : 24;
}

}  // namespace

CNibDib::~CNibDib() { Release(); }

BOOL CNibDib::LoadFromFile(HDC reference, LPCWSTR path) {
  Release();
  memDC = CreateCompatibleDC(reference);
  if (memDC == nullptr) return FALSE;
  foundation::DecodeRequest request;
  request.bitDepth = BitDepthFor(reference, memDC);
  request.paletteDc = memDC;
  request.scale = scale;
  request.maxWidth = maxWidth;
  request.maxHeight = maxHeight;
  return Adopt(foundation::DecodeImageFile(path, request));
}

BOOL CNibDib::LoadFromResource(HDC reference, UINT resourceId, LPCWSTR typeName, HMODULE module, BOOL makeDC) {
  Release();
  if (makeDC) {
    memDC = CreateCompatibleDC(reference);
    if (memDC == nullptr) return FALSE;
  }
  const HRSRC resource = FindResource(module, MAKEINTRESOURCE(resourceId), typeName);
  if (resource == nullptr) {
    Release();
    return FALSE;
  }
  const HGLOBAL loaded = LoadResource(module, resource);
  const DWORD size = SizeofResource(module, resource);
  const auto* data = static_cast<const BYTE*>(LockResource(loaded));
  foundation::DecodeRequest request;
  request.bitDepth = BitDepthFor(reference, memDC);
  // Without a memory DC of its own, the reference DC serves the decoder for the palette.
  request.paletteDc = makeDC ? memDC : reference;
  request.scale = scale;
  request.maxWidth = maxWidth;
  request.maxHeight = maxHeight;
  return Adopt(foundation::DecodeImageBytes(data, size, request));
}

BOOL CNibDib::Adopt(HBITMAP decoded) {
  if (decoded == nullptr) {
    Release();
    return FALSE;
  }
  bitmap = decoded;
  // bitmap is set before this check so that Release deletes the decoded bitmap on this failure as
  // well.
  if (GetObject(bitmap, sizeof(info), &info) == 0) {
    Release();
    return FALSE;
  }
  if (memDC != nullptr) {
    oldBitmap = SelectObject(memDC, bitmap);
    if (oldBitmap == nullptr || oldBitmap == HGDI_ERROR) {
      oldBitmap = nullptr;
      Release();
      return FALSE;
    }
  }
  width = info.bmWidth;
  // A negative bmHeight marks a top-down bitmap; the height is kept positive.
  height = std::abs(info.bmHeight);
  return TRUE;
}

BOOL CNibDib::CreateDC() {
  if (bitmap == nullptr) return FALSE;
  if (memDC != nullptr) return TRUE;
  memDC = CreateCompatibleDC(nullptr);
  if (memDC == nullptr) return FALSE;
  oldBitmap = SelectObject(memDC, bitmap);
  if (oldBitmap == nullptr || oldBitmap == HGDI_ERROR) {
    oldBitmap = nullptr;
    ReleaseDC();
    return FALSE;
  }
  return TRUE;
}

void CNibDib::ReleaseDC() {
  if (memDC == nullptr) return;
  // The DC's original bitmap goes back in first, so the held bitmap is no longer selected when
  // Release deletes it.
  if (oldBitmap != nullptr) SelectObject(memDC, oldBitmap);
  oldBitmap = nullptr;
  DeleteDC(memDC);
  memDC = nullptr;
}

void CNibDib::Release() {
  info = BITMAP{};
  ReleaseDC();
  if (bitmap != nullptr) DeleteObject(bitmap);
  bitmap = nullptr;
  width = 0;
  height = 0;
}
