/*
 * Blends a solid colour into the part of a rectangle that lies inside the DC's clip box. The
 * pixels are copied through a memory DC into a 24-bit DIB section, each byte is mixed with the
 * colour by weight, and the result is copied back to the same place. The memory DC, the section
 * and the selection are scoped owners, so every early return releases whatever had been made.
 */
#include "foundation/BlendRect.h"

#include <platform/Gdi.h>

#include <algorithm>
#include <cstdint>

#include "GdiObjects.h"

void BlendRect(HDC hdc, const RECT* rect, COLORREF colour, int weight) {
  if (hdc == nullptr || rect == nullptr) return;
  // Pixels outside the clip box could not be written back anyway; leaving
  // them out keeps a huge rectangle as cheap as the visible part of it.
  RECT clip{};
  if (GetClipBox(hdc, &clip) == ERROR) return;
  const RECT area{std::max(rect->left, clip.left), std::max(rect->top, clip.top), std::min(rect->right, clip.right),
                  std::min(rect->bottom, clip.bottom)};
  if (area.right <= area.left || area.bottom <= area.top) return;
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;

  const foundation::MemoryDc block(hdc);
  if (!block) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 3780;
  info.bmiHeader.biYPelsPerMeter = 3780;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(static_cast<std::uint64_t>(w) * h * 3);
  void* bits = nullptr;
  const foundation::GdiObject<HBITMAP> section(CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr) return;
  const foundation::Selection selected(block.Get(), section.Get());
  if (!selected) return;
  if (!BitBlt(block.Get(), 0, 0, w, h, hdc, area.left, area.top, SRCCOPY)) return;

  BITMAP description{};
  // Rows of a 24-bit section are padded to a multiple of four bytes (width 5 gives 15 bytes of
  // pixels in a 16-byte row), so rows are stepped by bmWidthBytes, and a stride shorter than the
  // pixels is refused.
  if (GetObject(section.Get(), sizeof(description), &description) == 0 || description.bmWidthBytes < w * 3) return;
  const int t = std::clamp(weight, 0, 255);
  const unsigned keep = static_cast<unsigned>(255 - t);
  // DIB bytes run blue, green, red, hence this order. Each byte becomes (byte x (255 - t) + colour
  // x t) >> 8: byte 200, colour 0, weight 128 gives 25400 >> 8 = 99.
  const unsigned add[3] = {static_cast<unsigned>(GetBValue(colour)) * t, static_cast<unsigned>(GetGValue(colour)) * t,
                           static_cast<unsigned>(GetRValue(colour)) * t};
  auto* row = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < h; ++y, row += description.bmWidthBytes) {
    std::uint8_t* byte = row;
    for (int x = 0; x < w; ++x) {
      for (int channel = 0; channel < 3; ++channel, ++byte) {
        *byte = static_cast<std::uint8_t>((*byte * keep + add[channel]) >> 8);
      }
    }
  }
  BitBlt(hdc, area.left, area.top, w, h, block.Get(), 0, 0, SRCCOPY);
}
