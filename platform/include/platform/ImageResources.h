#pragma once
// Images from a module's resources. The resource holds the picture as a
// PNG or BMP file; these calls find it and hand its bytes to the image
// decoder of the GDI (platform::SetImageDecoder in modules/ImageDecoderHook.h),
// which makes the bitmap or icon. Files are loaded by the GDI itself.

#include "platform/Modules.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040

// A bitmap resource (RT_BITMAP) at its own size.
HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name);
// An icon (RT_GROUP_ICON) at 32 x 32, or the nearest size it has.
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);
// IMAGE_BITMAP or IMAGE_ICON at cx x cy (0 x 0: the image's own size, or
// 32 x 32 with LR_DEFAULTSIZE). With LR_LOADFROMFILE, name is the device
// path of a PNG or BMP file, which makes a bitmap or a one-image icon. NULL
// with ERROR_RESOURCE_NAME_NOT_FOUND when missing (the file errors of
// device paths for a file), ERROR_INVALID_DATA for an image that cannot be
// read or decoded, ERROR_NOT_SUPPORTED without a decoder and for other
// image types.
HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
