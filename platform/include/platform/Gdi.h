#pragma once
// The handheld's GDI: device contexts, bitmaps and DIB sections, pens,
// brushes, regions, shapes, blits, icons and text.
//
// Every call accepts any handle value: a null, stale or foreign handle is
// refused (FALSE, NULL, CLR_INVALID or 0, as each call's contract says) and
// never followed. Coordinates are logical; drawing is always clipped to the
// bitmap and to the DC's clip rectangles, right and bottom edges excluded.
// A DC belongs to one thread at a time, as on the handheld; handle lookups
// and font work are safe from any thread.

#include "platform/GdiText.h"
#include "platform/GdiTypes.h"

// Device contexts.
// GetDC(NULL) gives a DC onto the whole screen; window DCs come from the
// window manager. Release each with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// A memory DC with a 1x1 monochrome bitmap selected, as on the handheld.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Objects.
HGDIOBJ GetStockObject(int object);
// Selects a pen, brush, font or bitmap and returns the one it replaces, or
// NULL. A bitmap can be selected into one memory DC at a time. A region is
// copied as the clip region and the region type is returned.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The handle stops working at once; an object still selected into a DC lives
// on until it is deselected or the DC is deleted. Stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Bitmaps. CreateBitmap takes 1, 24 or 32 bits per pixel (rows of the
// initial bits padded to 16 bits); CreateDIBSection takes 24- and 32-bit
// uncompressed descriptions, bottom-up for a positive height and top-down
// for a negative one, and returns its rows (padded to 4 bytes) in *bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Colours and modes.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

// Clipping, in logical coordinates of the DC.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, LPRECT rect);

// Regions: lists of rectangles.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);

// Pixels, lines and shapes.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);

// Blits. A source DC is needed only by raster operations that read it.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Nearest-neighbour scaling; negative sizes mirror.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop);
// Copies every source pixel but those of the key colour.
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, UINT transparent);
BOOL TransparentImage(HDC dc, int x, int y, int width, int height, HANDLE source, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, COLORREF transparent);

// Icons: a colour bitmap and a monochrome mask (white keeps the screen).
// CreateIconIndirect copies both bitmaps.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
