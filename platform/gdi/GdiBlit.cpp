// Blits between DCs and icons.
#include <cstring>

#include "gdi/GdiLookup.h"
#include "gdi/Screen.h"
#include "platform/Gdi.h"

namespace platform {
namespace {

// Copies row by row with the source's stride, relying on a surface made with the same width, depth
// and order having the same stride; returns null when the new surface cannot be created.
std::shared_ptr<Surface> CopySurface(const Surface& from) {
  auto copy = Surface::Create(from.Width(), from.Height(), from.Depth(), from.Order());
  if (!copy) return nullptr;
  for (int y = 0; y < from.Height(); ++y) {
    std::memcpy(copy.value()->Row(y), from.Row(y), static_cast<std::size_t>(from.Stride()));
  }
  return std::move(copy.value());
}

// The shared path of every blit. The target rectangle is moved by the target DC's origin and the
// source point by the source DC's origin, while a bare bitmap source has none. A ROP that reads a
// source, or a colour key, fails without a source. The pattern always comes from the target DC's
// brush.
BOOL Stretch(HDC dc, int x, int y, int width, int height, const Surface* source, const DeviceContext* sourceDc,
             int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop, std::optional<Pixel> key) {
  auto context = LookupDc(dc);
  if (!context) return FALSE;
  BlitSource from;
  if (source != nullptr) {
    from.surface = source;
    const POINT origin = sourceDc != nullptr ? sourceDc->Origin() : POINT{0, 0};
    // Widened to 64 bits so adding the origin cannot overflow.
    from.x = static_cast<std::int64_t>(sourceX) + origin.x;
    from.y = static_cast<std::int64_t>(sourceY) + origin.y;
    // Colours for depth conversion are only set when the source is a DC; a bare bitmap keeps
    // BlitSource's defaults.
    if (sourceDc != nullptr) from.colors = context->ColorsFor(*sourceDc);
  } else if (RopUsesSource(rop) || key) {
    return FALSE;
  }
  const DevicePoint at = context->ToDevice(x, y);
  StretchRequest request{at.x, at.y, width, height, sourceWidth, sourceHeight, rop, key};
  return StretchRect(context->GetCanvas(), request, from, context->Pattern(context->Brush())) ? TRUE : FALSE;
}

// The colours that pass a monochrome mask through unchanged.
constexpr BlitColors kMaskColors{0x000000u, 0xFFFFFFu, 0xFFFFFFu};

}  // namespace
}  // namespace platform

using namespace platform;

// ROPs that read a source are refused up front; the source size passed on equals the destination,
// so nothing stretches.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  return Stretch(dc, x, y, width, height, nullptr, nullptr, 0, 0, width, height, rop, std::nullopt);
}

// The source DC is looked up only when the ROP reads it, so a pattern-only ROP ignores the source
// handle. Source and destination sizes are equal.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  auto from = RopUsesSource(rop) ? LookupDc(source) : nullptr;
  if (RopUsesSource(rop) && !from) return FALSE;
  return Stretch(dc, x, y, width, height, from ? &from->Target() : nullptr, from.get(), sourceX, sourceY, width, height,
                 rop, std::nullopt);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  auto from = RopUsesSource(rop) ? LookupDc(source) : nullptr;
  if (RopUsesSource(rop) && !from) return FALSE;
  return Stretch(dc, x, y, width, height, from ? &from->Target() : nullptr, from.get(), sourceX, sourceY, sourceWidth,
                 sourceHeight, rop, std::nullopt);
}

// The source is required, the copy is always SRCCOPY, and pixels matching the transparent colour
// are skipped through the key.
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, UINT transparent) {
  auto from = LookupDc(source);
  if (!from) return FALSE;
  return Stretch(dc, x, y, width, height, &from->Target(), from.get(), sourceX, sourceY, sourceWidth, sourceHeight,
                 SRCCOPY, ToPixel(transparent));
}

// A DC handle is tried first and a bitmap handle second; a bitmap source has no origin and no DC
// colours.
BOOL TransparentImage(HDC dc, int x, int y, int width, int height, HANDLE source, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, COLORREF transparent) {
  // The source is a DC or a bitmap.
  if (auto from = LookupDc(static_cast<HDC>(source))) {
    return Stretch(dc, x, y, width, height, &from->Target(), from.get(), sourceX, sourceY, sourceWidth, sourceHeight,
                   SRCCOPY, ToPixel(transparent));
  }
  auto bitmap = Lookup<BitmapObject>(source, ObjectKind::Bitmap);
  if (!bitmap) return FALSE;
  return Stretch(dc, x, y, width, height, bitmap->surface.get(), nullptr, sourceX, sourceY, sourceWidth, sourceHeight,
                 SRCCOPY, ToPixel(transparent));
}

// The mask is required and the colour bitmap optional, but a colour handle that is given must
// resolve. Both surfaces are copied, so later changes to the caller's bitmaps do not reach the
// icon. A bad handle sets ERROR_INVALID_HANDLE; a failed copy returns null without setting it.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (info == nullptr) return nullptr;
  auto mask = Lookup<BitmapObject>(info->hbmMask, ObjectKind::Bitmap);
  auto color = info->hbmColor != nullptr ? Lookup<BitmapObject>(info->hbmColor, ObjectKind::Bitmap) : nullptr;
  if (!mask || (info->hbmColor != nullptr && !color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto maskCopy = CopySurface(*mask->surface);
  auto colorCopy = color ? CopySurface(*color->surface) : nullptr;
  if (!maskCopy || (color && !colorCopy)) return nullptr;
  return AddObject<HICON>(std::make_shared<IconObject>(std::move(colorCopy), std::move(maskCopy), *info));
}

// Each call adds new device bitmap handles holding fresh copies of the icon's surfaces; hbmColor
// is null for a monochrome icon.
BOOL GetIconInfo(HICON icon, PICONINFO info) {
  auto found = Lookup<IconObject>(icon, ObjectKind::Icon);
  if (!found || info == nullptr) return FALSE;
  auto mask = CopySurface(*found->mask);
  auto color = found->color ? CopySurface(*found->color) : nullptr;
  if (!mask || (found->color && !color)) return FALSE;
  info->fIcon = found->isIcon ? TRUE : FALSE;
  info->xHotspot = found->hotspotX;
  info->yHotspot = found->hotspotY;
  info->hbmMask = AddObject<HBITMAP>(std::make_shared<BitmapObject>(std::move(mask), BitmapObject::Type::Device));
  info->hbmColor =
      color ? AddObject<HBITMAP>(std::make_shared<BitmapObject>(std::move(color), BitmapObject::Type::Device))
            : nullptr;
  return TRUE;
}

// The kind check keeps a handle of any other kind from being removed here.
BOOL DestroyIcon(HICON icon) {
  if (!Lookup<IconObject>(icon, ObjectKind::Icon)) return FALSE;
  return GdiObjectTable::Instance().Remove(HandleValue(icon)) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// The step, brush and third argument are ignored; flags without DI_MASK and DI_IMAGE draw both.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  auto context = LookupDc(dc);
  auto found = Lookup<IconObject>(icon, ObjectKind::Icon);
  if (!context || !found) return FALSE;
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  // A monochrome icon keeps its AND mask above its XOR image in one bitmap.
  const Surface& mask = *found->mask;
  const Surface& image = found->color ? *found->color : mask;
  const int iconWidth = mask.Width();
  // A monochrome icon's one bitmap is twice as tall: a 32x64 mask gives a 32x32 icon whose image
  // starts at row 32.
  const int iconHeight = found->color ? mask.Height() : mask.Height() / 2;
  const int imageTop = found->color ? 0 : iconHeight;
  // Width or height 0 means the icon's own size, or the system icon size with DI_DEFAULTSIZE.
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : iconWidth;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : iconHeight;
  const DevicePoint at = context->ToDevice(x, y);
  const Canvas canvas = context->GetCanvas();
  const bool useMask = (flags & DI_MASK) != 0;
  // The mask is ANDed in first and the image then XORed over it; without the mask the image is
  // copied outright. kMaskColors keeps monochrome black and white as they are.
  if (useMask) {
    BlitSource from{&mask, 0, 0, kMaskColors};
    StretchRect(canvas, {at.x, at.y, width, height, iconWidth, iconHeight, SRCAND, std::nullopt}, from, std::nullopt);
  }
  if (flags & DI_IMAGE) {
    BlitSource from{&image, 0, imageTop, kMaskColors};
    StretchRect(canvas, {at.x, at.y, width, height, iconWidth, iconHeight, useMask ? SRCINVERT : SRCCOPY, std::nullopt},
                from, std::nullopt);
  }
  return TRUE;
}
