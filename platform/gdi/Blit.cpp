/*
 * Implements block transfers for the canvas. Each raster operation is reduced to its code byte,
 * which decides whether the source and the pattern are read. BlitRect handles same-size copies:
 * pure fills go to FillRect, SRCCOPY between matching colour surfaces copies whole rows, and every
 * other case is computed per pixel through MapSource and Rop3. StretchRect normalises negative
 * sizes and falls back to BlitRect when nothing is scaled, mirrored or keyed. Otherwise it builds
 * nearest-neighbour row and column tables and then writes pixels. Whenever source and target are
 * the same surface, reads come from a Snapshot taken before any write.
 */
#include "gdi/Blit.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

__extension__ using Int128 = __int128;

// The operation code is bits 16–23 of the 32-bit value, so 0x00CC0020 gives 0xCC.
std::uint8_t RopCode(std::uint32_t rop) { return static_cast<std::uint8_t>(rop >> 16); }

// Common codes are handled directly. Results that pass through ~ are masked back to 24 bits,
// because ~ sets the top byte.
Pixel Rop3(std::uint8_t code, Pixel p, Pixel s, Pixel d) {
  switch (code) {
    case 0xCC:
      return s;
    case 0xEE:
      return s | d;
    case 0x88:
      return s & d;
    case 0x66:
      return (s ^ d) & 0xFFFFFFu;
    case 0x44:
      return s & ~d & 0xFFFFFFu;
    case 0x33:
      return ~s & 0xFFFFFFu;
    case 0xC0:
      return p & s;
    case 0x5A:
      return (p ^ d) & 0xFFFFFFu;
    default:
      break;
  }
  // Any other operation from its truth table: bit (P<<2 | S<<1 | D) of the
  // code is the result for those three input bits.
  Pixel result = 0;
  for (int i = 0; i < 8; ++i) {
    if (((code >> i) & 1) == 0) continue;
    // For example, 0xCC has bits 2, 3, 6 and 7 set, which are exactly the indices with S=1, so the
    // terms combine to s.
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFFu;
}

// A source pixel as the destination sees it.
Pixel MapSource(const Surface& source, const Surface& destination, Pixel s, const BlitColors& colors) {
  // A monochrome source maps black (0) to the text colour and anything else to the background
  // colour. Mono-to-mono and colour-to-colour pass pixels through unchanged.
  if (source.Monochrome() && !destination.Monochrome()) {
    return s == 0 ? colors.destinationText : colors.destinationBackground;
  }
  if (!source.Monochrome() && destination.Monochrome()) return s == colors.sourceBackground ? 0xFFFFFFu : 0u;
  return s;
}

// A copy of the source block a blit reads, so that a blit within one
// surface reads what was there before it began.
struct Snapshot {
  IntRect area;
  std::vector<Pixel> pixels;
  Pixel Get(int x, int y) const {
    // Pixels are stored row-major from area's top-left corner. With left 2, top 1 and width 4,
    // pixel (3,2) is at index 1*4+1=5.
    return pixels[static_cast<std::size_t>(y - area.top) * area.Width() + (x - area.left)];
  }
};

Snapshot TakeSnapshot(const Surface& surface, const IntRect& area) {
  Snapshot snapshot{area, {}};
  snapshot.pixels.resize(static_cast<std::size_t>(area.Width()) * area.Height());
  std::size_t i = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) snapshot.pixels[i++] = surface.Get(x, y);
  }
  return snapshot;
}

// A monochrome source never takes the row-copy path.
bool CanCopyRows(const Surface& from, const Surface& to) { return from.Depth() == to.Depth() && !from.Monochrome(); }

}  // namespace

// Bit i of the code is the result for index P<<2|S<<1|D. Shifting by 2 compares each S=0 entry
// with its S=1 partner, and shifting by 4 does the same for P. For 0xF0, (0x3C^0xF0)&0x33 is 0, so
// no source is read, while (0x0F^0xF0)&0x0F is 0x0F, so the pattern is read.
bool RopUsesSource(std::uint32_t rop) { return ((RopCode(rop) >> 2) ^ RopCode(rop)) & 0x33; }
bool RopUsesPattern(std::uint32_t rop) { return ((RopCode(rop) >> 4) ^ RopCode(rop)) & 0x0F; }

bool BlitRect(const Canvas& canvas, const IntRect& rect, const BlitSource& source, std::uint32_t rop,
              std::optional<Pixel> pattern) {
  const std::uint8_t code = RopCode(rop);
  const bool usesSource = RopUsesSource(rop);
  if (usesSource && source.surface == nullptr) return false;
  // A null brush makes any pattern-reading operation draw nothing but still report success.
  if (RopUsesPattern(rop) && !pattern) return true;
  Surface& target = canvas.surface;
  if (!usesSource) {
    // Operations of pattern and destination only are fills.
    const Pixel p = pattern.value_or(0);
    // 0xAA leaves the destination as it is. Codes not listed fall through to the per-pixel loop
    // with s left at 0.
    switch (code) {
      case 0x00:
        FillRect(canvas, rect, 0);
        return true;
      case 0xFF:
        FillRect(canvas, rect, 0xFFFFFF);
        return true;
      case 0xF0:
        FillRect(canvas, rect, p);
        return true;
      case 0x55:
        FillRect(canvas, rect, 0, Mix::Invert);
        return true;
      case 0x5A:
        FillRect(canvas, rect, target.Representable(p), Mix::Xor);
        return true;
      case 0xAA:
        return true;
      default:
        break;
    }
  }
  IntRect area = rect;
  // Destination (x,y) reads source (x+shiftX, y+shiftY). With rect.left 10 and source.x 3, dest x
  // 12 reads source x 5. The source bounds are moved by the negated shift so they can be
  // intersected in destination space.
  const std::int64_t shiftX = source.x - rect.left, shiftY = source.y - rect.top;
  std::optional<Snapshot> snapshot;
  if (usesSource) {
    // Only where the source has pixels is anything drawn.
    const IntRect sourceBounds = source.surface->Bounds();
    area = area.Intersect(OffsetRect64(sourceBounds.left - shiftX, sourceBounds.top - shiftY,
                                       sourceBounds.right - shiftX, sourceBounds.bottom - shiftY, POINT{0, 0}));
    if (area.Empty()) return true;
    if (source.surface == &target) {
      const IntRect read =
          OffsetRect64(area.left + shiftX, area.top + shiftY, area.right + shiftX, area.bottom + shiftY, POINT{0, 0});
      // Only the block to be read is copied, so writes into overlapping rows cannot change pixels
      // still to be read.
      snapshot = TakeSnapshot(target, read);
    }
  }
  const Pixel p = pattern.value_or(0);
  for (const IntRect& clip : canvas.clip) {
    const IntRect part = area.Intersect(clip);
    if (part.Empty()) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      const int sy = static_cast<int>(y + shiftY);
      // Raw row copy applies only to SRCCOPY from a different surface of the same depth; then no
      // colour mapping or Rop3 is needed.
      if (usesSource && code == 0xCC && !snapshot && CanCopyRows(*source.surface, target)) {
        const int bpp = target.BytesPerPixel();
        std::memcpy(target.Row(y) + static_cast<std::ptrdiff_t>(part.left) * bpp,
                    source.surface->Row(sy) + static_cast<std::ptrdiff_t>(part.left + shiftX) * bpp,
                    static_cast<std::size_t>(part.Width()) * bpp);
        continue;
      }
      for (int x = part.left; x < part.right; ++x) {
        Pixel s = 0;
        if (usesSource) {
          const int sx = static_cast<int>(x + shiftX);
          s = MapSource(*source.surface, target, snapshot ? snapshot->Get(sx, sy) : source.surface->Get(sx, sy),
                        source.colors);
        }
        const Pixel d = target.Get(x, y);
        // Representable fits the computed colour to the target's format before storing.
        target.Set(x, y, target.Representable(Rop3(code, p, s, d)));
      }
    }
  }
  return true;
}

bool StretchRect(const Canvas& canvas, const StretchRequest& request, const BlitSource& source,
                 std::optional<Pixel> pattern) {
  std::int64_t x = request.x, y = request.y, width = request.width, height = request.height;
  std::int64_t sourceWidth = request.sourceWidth, sourceHeight = request.sourceHeight;
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return true;
  // A negative size runs from its start pixel backwards, that pixel
  // included: -w at x covers x - w + 1 .. x, mirrored.
  bool mirrorX = false, mirrorY = false;
  // For example, x=10 and width=-3 become x=8 and width=3, covering 8..10. A negative size on both
  // the source and the destination cancels the mirroring.
  const auto flip = [](std::int64_t& start, std::int64_t& size, bool& mirror) {
    if (size >= 0) return;
    start += size + 1;
    size = -size;
    mirror = !mirror;
  };
  std::int64_t sourceX = source.x, sourceY = source.y;
  flip(x, width, mirrorX);
  flip(y, height, mirrorY);
  flip(sourceX, sourceWidth, mirrorX);
  flip(sourceY, sourceHeight, mirrorY);
  const IntRect rect = OffsetRect64(x, y, x + width, y + height, POINT{0, 0});
  if (!request.key && !mirrorX && !mirrorY && width == sourceWidth && height == sourceHeight) {
    BlitSource shifted = source;
    // Any difference between rect.left and x is added so that the source stays aligned with the
    // rect BlitRect receives.
    shifted.x = sourceX + (rect.left - x);
    shifted.y = sourceY + (rect.top - y);
    return BlitRect(canvas, rect, shifted, request.rop, pattern);
  }
  // Scaling always reads the source, whatever the rop.
  if (source.surface == nullptr) return false;
  const Surface& from = *source.surface;
  Surface& target = canvas.surface;
  const IntRect area = rect.Intersect(ClipBounds(canvas.clip));
  if (area.Empty()) return true;
  // The source column and row of every destination column and row inside
  // the clip bounds (nearest neighbour, sampled at pixel centres); -1 where
  // the source has no pixel.
  const auto sample = [](std::int64_t offset, std::int64_t size, std::int64_t sourceSize, std::int64_t start,
                         bool mirror, int limit) {
    // Sampling is at pixel centres: s = (2*offset+1)*sourceSize / (2*size), computed in 128 bits
    // so the products cannot overflow. For width 4 and sourceWidth 2, offsets 0..3 give 0,0,1,1.
    std::int64_t s =
        static_cast<std::int64_t>((2 * static_cast<Int128>(offset) + 1) * sourceSize / (2 * static_cast<Int128>(size)));
    if (mirror) s = sourceSize - 1 - s;
    s += start;
    return (s < 0 || s >= limit) ? -1 : static_cast<int>(s);
  };
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  for (int i = 0; i < area.Width(); ++i) {
    columns[i] = sample(area.left + i - x, width, sourceWidth, sourceX, mirrorX, from.Width());
  }
  std::vector<int> rows(static_cast<std::size_t>(area.Height()));
  for (int i = 0; i < area.Height(); ++i) {
    rows[i] = sample(area.top + i - y, height, sourceHeight, sourceY, mirrorY, from.Height());
  }
  std::optional<Snapshot> snapshot;
  // The whole source is copied, because scaled reads can come from anywhere in it.
  if (&from == &target) snapshot = TakeSnapshot(from, from.Bounds());
  const std::uint8_t code = RopCode(request.rop);
  const Pixel p = pattern.value_or(0);
  const Pixel key = request.key.value_or(0) & 0xFFFFFFu;
  for (const IntRect& clip : canvas.clip) {
    const IntRect part = area.Intersect(clip);
    for (int py = part.top; py < part.bottom; ++py) {
      const int sy = rows[py - area.top];
      if (sy < 0) continue;
      for (int px = part.left; px < part.right; ++px) {
        const int sx = columns[px - area.left];
        if (sx < 0) continue;
        const Pixel raw = snapshot ? snapshot->Get(sx, sy) : from.Get(sx, sy);
        // With a key, pixels equal to it are skipped and the rest are copied after colour mapping;
        // the rop is ignored. Only the key is masked to 24 bits.
        if (request.key) {
          if (raw == key) continue;
          target.Set(px, py, target.Representable(MapSource(from, target, raw, source.colors)));
          continue;
        }
        const Pixel s = MapSource(from, target, raw, source.colors);
        target.Set(px, py, target.Representable(Rop3(code, p, s, target.Get(px, py))));
      }
    }
  }
  return true;
}

}  // namespace platform
