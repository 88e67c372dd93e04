#pragma once
// An image ready for blitting from a memory DC: either a bitmap (from a
// file of the device or a module's bitmap resource) selected into memDC, or
// a decoded PNG held by the embedded CNibDib; never both.

#include <platform/GdiTypes.h>
#include <platform/Modules.h>

#include "foundation/CNibDib.h"

class CNibImage {
 public:
  CNibImage() = default;
  virtual ~CNibImage();
  CNibImage(const CNibImage&) = delete;
  CNibImage& operator=(const CNibImage&) = delete;

  // Releases what was held, then loads the bitmap file at path when path
  // names an existing file, else bitmap resource bitmapId of module (null:
  // the program), into a memory DC compatible with reference. Records
  // width, height, bitsPerPixel and key. FALSE (and empty) when no bitmap or
  // no DC could be had; a file that exists but cannot be read is not
  // replaced by the resource.
  BOOL LoadBitmapImage(HDC reference, HMODULE module, UINT bitmapId, LPCWSTR path, int key);
  // Releases what was held, then decodes the file at path when it names an
  // existing file; when that gives no image (no such file, or a broken
  // one), decodes resource resourceId of type typeName from module instead.
  // Records width and height. FALSE when neither gave an image.
  BOOL LoadPngImage(HDC reference, HMODULE module, UINT resourceId, LPCWSTR typeName, LPCWSTR path);
  // The memory DC and bitmap of the held image (the decoded image's when
  // one is held), null when empty.
  HDC GetImageDC() const;
  HBITMAP GetImageBitmap() const;
  void Release();

  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HDC memDC = nullptr;
  int bitsPerPixel = 0;
  int width = 0;
  int height = 0;
  CNibDib dib;
  // Stored with the image for its owner; the toolkit does not interpret it.
  int key = 0;
};
