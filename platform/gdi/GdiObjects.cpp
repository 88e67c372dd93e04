// Stock objects, selection, deletion and descriptions of GDI objects; pens,
// brushes and bitmaps.
#include <cstring>

#include "gdi/Bitmaps.h"
#include "gdi/GdiLookup.h"
#include "platform/Gdi.h"

namespace platform {
namespace {

// DCs and icons map to 0; GetObjectType answers for DCs itself.
DWORD KindToObjectType(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Pen:
      return OBJ_PEN;
    case ObjectKind::Brush:
      return OBJ_BRUSH;
    case ObjectKind::Font:
      return OBJ_FONT;
    case ObjectKind::Bitmap:
      return OBJ_BITMAP;
    case ObjectKind::Region:
      return OBJ_REGION;
    default:
      return 0;
  }
}

BITMAP Describe(const BitmapObject& bitmap) {
  const Surface& surface = *bitmap.surface;
  BITMAP info{};
  info.bmWidth = surface.Width();
  info.bmHeight = surface.Height();
  info.bmPlanes = 1;
  info.bmBitsPixel = static_cast<WORD>(surface.Depth());
  // A monochrome device bitmap describes itself as its packed bits would be
  // (rows of 16-bit words); others as the rows they really have.
  info.bmWidthBytes = surface.Monochrome() ? (surface.Width() + 15) / 16 * 2 : surface.Stride();
  // Only DIB sections expose their bits; device bitmaps leave bmBits null.
  if (bitmap.type == BitmapObject::Type::DibSection) info.bmBits = bitmap.surface->Bits();
  return info;
}

// Writes a description into the caller's buffer the way GetObject does: the
// whole of it when it fits, nothing otherwise.
template <class T>
int Give(const T& value, int size, LPVOID buffer) {
  // A null buffer asks for the size needed. A buffer that is too small gets nothing, and the call
  // returns 0.
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

HBITMAP AddBitmap(std::shared_ptr<Surface> surface, BitmapObject::Type type) {
  return AddObject<HBITMAP>(std::make_shared<BitmapObject>(std::move(surface), type));
}

HBITMAP DefaultBitmap() { return MakeHandle<HBITMAP>(GdiObjectTable::Instance().DefaultBitmap()); }

}  // namespace

Result<HBITMAP> CreateDib(int width, int height, int depth, RowOrder order) {
  // Other depths are refused before any surface is made; CreateDIBSection passes its biBitCount
  // here unchecked.
  if (depth != 24 && depth != 32) return MakeError(ERROR_INVALID_PARAMETER, "DIB sections are 24 or 32 bits");
  auto surface = Surface::Create(width, height, depth, order);
  // Surface errors pass through with their own code.
  if (!surface) return surface.error();
  HBITMAP bitmap = AddBitmap(std::move(surface.value()), BitmapObject::Type::DibSection);
  if (bitmap == nullptr) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "no free GDI handle");
  return bitmap;
}

std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap) {
  auto object = Lookup<BitmapObject>(bitmap, ObjectKind::Bitmap);
  // Gives NULL when the handle is stale or is not a bitmap.
  return object ? object->surface : nullptr;
}

}  // namespace platform

using namespace platform;

// An unknown id gives a NULL handle.
HGDIOBJ GetStockObject(int object) { return MakeHandle<HGDIOBJ>(GdiObjectTable::Instance().Stock(object)); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto context = LookupDc(dc);
  // The object is looked up without a kind, so any live handle passes here and its kind chooses
  // the branch below.
  auto found = GdiObjectTable::Instance().Find(HandleValue(object));
  if (!context || !found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::uintptr_t handle = HandleValue(object);
  std::uintptr_t previous = 0;
  switch (found->Kind()) {
    case ObjectKind::Pen:
      previous = context->SelectPen(handle, std::static_pointer_cast<PenObject>(found));
      break;
    case ObjectKind::Brush:
      previous = context->SelectBrush(handle, std::static_pointer_cast<BrushObject>(found));
      break;
    case ObjectKind::Font:
      previous = context->SelectFont(handle, std::static_pointer_cast<FontObject>(found));
      break;
    case ObjectKind::Bitmap:
      previous = context->SelectBitmap(handle, std::static_pointer_cast<BitmapObject>(found));
      break;
    case ObjectKind::Region:
      // The DC does not hold regions. The call goes to SelectClipRgn, and its integer result comes
      // back as the handle value.
      return MakeHandle<HGDIOBJ>(static_cast<std::uintptr_t>(SelectClipRgn(dc, reinterpret_cast<HRGN>(object))));
    default:
      // DCs and icons fall through with previous still 0, so the call fails with
      // ERROR_INVALID_PARAMETER.
      break;
  }
  // A select call that returns 0 is reported in the same way.
  if (previous == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return MakeHandle<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObjectTable& table = GdiObjectTable::Instance();
  auto found = table.Find(HandleValue(object));
  // DCs and icons are refused here; DCs are freed through DeleteDC or ReleaseDC.
  if (!found || found->Kind() == ObjectKind::Dc || found->Kind() == ObjectKind::Icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Deleting a stock object reports success and leaves the object in place.
  if (table.IsStock(HandleValue(object))) return TRUE;
  return table.Remove(HandleValue(object)) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  auto found = GdiObjectTable::Instance().Find(HandleValue(object));
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (found->Kind()) {
    case ObjectKind::Pen: {
      const auto& pen = static_cast<const PenObject&>(*found);
      // The pen's width goes in the x of lopnWidth, and its y is 0.
      return Give(LOGPEN{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color}, size, buffer);
    }
    case ObjectKind::Brush: {
      const auto& brush = static_cast<const BrushObject&>(*found);
      return Give(LOGBRUSH{static_cast<UINT>(brush.null ? BS_NULL : BS_SOLID), brush.color, 0}, size, buffer);
    }
    case ObjectKind::Font:
      // Fonts describe the LOGFONT they draw with now, which for stock fonts follows the screen's
      // dpi.
      return Give(static_cast<const FontObject&>(*found).Effective(), size, buffer);
    case ObjectKind::Bitmap: {
      const auto& bitmap = static_cast<const BitmapObject&>(*found);
      const BITMAP info = Describe(bitmap);
      // A DIB section is described as a DIBSECTION only when size is at least sizeof(DIBSECTION).
      // Otherwise, including size 0 with a null buffer, a BITMAP is given.
      if (bitmap.type == BitmapObject::Type::DibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION dib{};
        dib.dsBm = info;
        dib.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        dib.dsBmih.biWidth = info.bmWidth;
        // A negative height marks top-down rows, as in BITMAPINFOHEADER.
        dib.dsBmih.biHeight = bitmap.surface->Order() == RowOrder::BottomUp ? info.bmHeight : -info.bmHeight;
        dib.dsBmih.biPlanes = 1;
        dib.dsBmih.biBitCount = info.bmBitsPixel;
        dib.dsBmih.biCompression = BI_RGB;
        // The image size is the row stride times the height, so 5 rows of 40 bytes report 200.
        dib.dsBmih.biSizeImage = static_cast<DWORD>(info.bmWidthBytes) * static_cast<DWORD>(info.bmHeight);
        return Give(dib, size, buffer);
      }
      return Give(info, size, buffer);
    }
    default:
      // Regions, DCs and icons have no description here.
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  auto found = GdiObjectTable::Instance().Find(HandleValue(object));
  if (!found) return 0;
  if (found->Kind() == ObjectKind::Dc) {
    // DCs report OBJ_MEMDC or OBJ_DC according to their type.
    return static_cast<const DeviceContext&>(*found).DcType() == DeviceContext::Type::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  return KindToObjectType(found->Kind());
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto context = LookupDc(dc);
  if (!context) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return MakeHandle<HGDIOBJ>(context->PenHandle());
    case OBJ_BRUSH:
      return MakeHandle<HGDIOBJ>(context->BrushHandle());
    case OBJ_FONT:
      return MakeHandle<HGDIOBJ>(context->FontHandle());
    case OBJ_BITMAP:
      return MakeHandle<HGDIOBJ>(context->BitmapHandle());
    default:
      // Any other type, a region included, gives NULL.
      return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Dashed and other styles draw solid: the suite draws solid and null
  // pens only.
  return AddObject<HPEN>(std::make_shared<PenObject>(style == PS_NULL ? PS_NULL : PS_SOLID, width, color & 0xFFFFFF));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  // Only the x of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return AddObject<HBRUSH>(std::make_shared<BrushObject>(false, color & 0xFFFFFF));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  // Any style other than BS_NULL becomes a solid brush of lbColor; hatch data is not used.
  return AddObject<HBRUSH>(std::make_shared<BrushObject>(brush->lbStyle == BS_NULL, brush->lbColor & 0xFFFFFF));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty size gives the shared stock 1x1 bitmap rather than a new handle, and DeleteObject
  // leaves that bitmap in place.
  if (width == 0 || height == 0) return DefaultBitmap();
  auto surface = Surface::Create(width, height, static_cast<int>(bitsPerPixel));
  if (!surface) {
    SetLastError(surface.error().code);
    return nullptr;
  }
  if (bits != nullptr) {
    // Rows of the caller's bits are padded to 16-bit words, top row first.
    Surface& target = *surface.value();
    const auto* in = static_cast<const std::uint8_t*>(bits);
    // Each of the caller's rows is padded to a 16-bit word. So 10 pixels at 1 bit take 2 bytes,
    // and 20 pixels at 24 bits take (480 + 15) / 16 * 2 = 60.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = in + rowBytes * static_cast<std::size_t>(y);
      for (int x = 0; x < width; ++x) {
        Pixel pixel = 0;
        if (bitsPerPixel == 1) {
          // Monochrome bits run from the high bit down. A set bit becomes white and a clear bit
          // black.
          pixel = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0u;
        } else {
          const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bitsPerPixel / 8);
          // For other depths, the first three bytes at the pixel's offset form the colour, with
          // the first byte lowest.
          pixel = p[0] | (p[1] << 8) | (p[2] << 16);
        }
        target.Set(x, y, pixel);
      }
    }
  }
  // If the table has no free slot, this gives NULL, and AddObject sets ERROR_NOT_ENOUGH_MEMORY.
  return AddBitmap(std::move(surface.value()), BitmapObject::Type::Device);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  auto context = LookupDc(dc);
  if (!context || width < 0 || height < 0) {
    SetLastError(context ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An empty size gives the shared default bitmap here too.
  if (width == 0 || height == 0) return DefaultBitmap();
  // Compatible with what the DC draws on: a memory DC that still holds its
  // first monochrome bitmap gives monochrome bitmaps, as on the handheld.
  const int depth = context->Target().Monochrome() ? 1 : 32;
  auto surface = Surface::Create(width, height, depth);
  if (!surface) {
    SetLastError(surface.error().code);
    return nullptr;
  }
  return AddBitmap(std::move(surface.value()), BitmapObject::Type::Device);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  // Cleared first so that every failure leaves the caller's pointer null.
  if (bits != nullptr) *bits = nullptr;
  // The DC is only checked; the DIB takes nothing from it.
  if (dc != nullptr && !LookupDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // BI_BITFIELDS passes only at 32 bits with red, green and blue masks of 0xFF0000, 0x00FF00 and
  // 0x0000FF. That is the same layout BI_RGB has at 32 bits.
  const bool standardMasks = header.biCompression == BI_BITFIELDS && header.biBitCount == 32 &&
                             reinterpret_cast<const DWORD*>(info->bmiColors)[0] == 0xFF0000u &&
                             reinterpret_cast<const DWORD*>(info->bmiColors)[1] == 0x00FF00u &&
                             reinterpret_cast<const DWORD*>(info->bmiColors)[2] == 0x0000FFu;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == INT32_MIN || (header.biCompression != BI_RGB && !standardMasks)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Positive heights are bottom-up and negative heights top-down, as in Win32.
  const RowOrder order = header.biHeight > 0 ? RowOrder::BottomUp : RowOrder::TopDown;
  const int height = header.biHeight > 0 ? header.biHeight : -header.biHeight;
  // CreateDib checks the bit count, so only 24 and 32 bits get this far.
  auto bitmap = CreateDib(header.biWidth, height, header.biBitCount, order);
  if (!bitmap) {
    SetLastError(bitmap.error().code);
    return nullptr;
  }
  // The caller gets the surface's Bits pointer, the same one GetObject reports in bmBits.
  if (bits != nullptr) *bits = BitmapSurface(bitmap.value())->Bits();
  return bitmap.value();
}
