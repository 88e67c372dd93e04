#pragma once
// The handheld's image decoder: a PNG or BMP image, read through the
// caller's data callback, becomes a DIB section.

#include "platform/GdiTypes.h"

struct IImageRender;

// Fills buffer with up to bufferMax bytes of the image and returns how many
// it gave; 0 at the end.
using GETDATAFUNC = DWORD (*)(LPSTR buffer, DWORD bufferMax, LPARAM lParam);
// Told once when decoding ends. No partial image is ever given: render is
// always null.
using PROGRESSFUNC = void (*)(IImageRender* render, BOOL complete, LPARAM lParam);

struct DecompressImageInfo {
  DWORD dwSize;     // sizeof(DecompressImageInfo)
  LPBYTE pbBuffer;  // the buffer the callback fills (4096 bytes is usual)
  DWORD dwBufferMax;
  DWORD dwBufferCurrent;
  HBITMAP* phBM;  // receives the bitmap, which the caller deletes
  IImageRender** ppImageRender;
  int iBitDepth;  // 24 or less gives a 24-bit DIB, 32 a 32-bit one
  LPARAM lParam;  // passed to both callbacks
  HDC hdc;        // a reference DC; may be NULL
  int iScale;     // percent; 100 is the image's own size
  int iMaxWidth;  // images wider or taller than these are refused (0: no limit)
  int iMaxHeight;
  GETDATAFUNC pfnGetData;
  PROGRESSFUNC pfnImageProgress;
  COLORREF crTransparentOverride;
};

// S_OK with *phBM set; E_INVALIDARG for a bad description, E_FAIL for an
// image that is corrupt, of an unknown kind or larger than allowed (the
// reason is in GetLastError), E_OUTOFMEMORY when no bitmap could be made.
HRESULT DecompressImageIndirect(DecompressImageInfo* info);
