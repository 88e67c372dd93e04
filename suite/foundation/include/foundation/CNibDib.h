#pragma once
// A decoded image (PNG, or any format of the platform's image decoder) held
// as a DIB section, usually selected into a memory DC of its own ready for
// blitting.
//
// Lifecycle: empty -> loaded (after a successful load) -> empty (after
// Release, or a new load, which releases first). A load that fails leaves
// the object empty.

#include <platform/GdiTypes.h>
#include <platform/Modules.h>

class CNibDib {
 public:
  CNibDib() = default;
  virtual ~CNibDib();
  CNibDib(const CNibDib&) = delete;
  CNibDib& operator=(const CNibDib&) = delete;

  // Decodes the file at a device path into a DIB section of the reference
  // DC's bits per pixel (the screen's when reference is null), selected
  // into a new memory DC compatible with reference.
  BOOL LoadFromFile(HDC reference, LPCWSTR path);
  // Decodes resource resourceId of type typeName (e.g. u"PNG") from module
  // (null: the program). With makeDC the bitmap is selected into a new
  // memory DC; without, it is held alone until CreateDC.
  BOOL LoadFromResource(HDC reference, UINT resourceId, LPCWSTR typeName, HMODULE module, BOOL makeDC);
  // Creates memDC compatible with the screen and selects bitmap into it,
  // for an image decoded without a DC. TRUE when a DC holds the bitmap
  // afterwards; on failure the new DC is released and FALSE returned.
  BOOL CreateDC();
  // Restores oldBitmap and deletes memDC; the bitmap stays held.
  void ReleaseDC();
  // Zeroes info, deselects and deletes bitmap and deletes memDC.
  void Release();

  int Width() const { return width; }
  int Height() const { return height; }
  HDC GetDC() const { return memDC; }
  BOOL IsLoaded() const { return bitmap != nullptr ? TRUE : FALSE; }

  int height = 0;
  int width = 0;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  // The bitmap's description: type, width, height, bytes per row, planes,
  // bits per pixel and bits pointer.
  BITMAP info{};
  int maxHeight = 10000;
  int maxWidth = 20000;
  int scale = 100;
  HDC memDC = nullptr;

 private:
  // Takes the decoded bitmap: reads info and the size, and selects it into
  // memDC when there is one. FALSE (and empty) when it cannot be described
  // or selected.
  BOOL Adopt(HBITMAP decoded);
};
