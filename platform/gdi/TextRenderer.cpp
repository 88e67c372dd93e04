/*
 * Turns UTF-16 text into positioned glyphs and draws them into a DC. ShapeText joins each
 * surrogate pair into one code point, gets one glyph per code point from the shared FontEngine,
 * and records the pen offset of every glyph in 1/64 pixel, from the glyph advances or from
 * caller-given per-unit advances. DrawTextRun places that TextRun by the TA_ alignment flags,
 * turns it by the font's escapement, and can fill the cell behind it. It then blends each glyph's
 * coverage in the text colour and, only for unturned fonts, adds underline and strike-out bars.
 */
#include "gdi/TextRenderer.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

// A point or direction in device pixels, kept in doubles so turned positions are rounded only once
// per glyph.
struct Vector {
  double x;
  double y;
};

}  // namespace

TextRun ShapeText(const FontInstance& font, std::u16string_view text, const INT* dx) {
  TextRun run;
  FontEngine& engine = FontEngine::Instance();
  run.unitExtents.resize(text.size());
  // The pen is kept in 1/64 pixel, the unit of glyph->advance and of TextRun::width.
  std::int64_t pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t character = text[i];
    std::size_t units = 1;
    // Only a high surrogate followed by a low one is combined, e.g. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600; an unpaired surrogate is looked up as its own value.
    if (character >= 0xD800 && character < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    auto glyph = engine.GlyphFor(font, character);
    run.positions.push_back(pen);
    // With dx, the glyph's advance is ignored and each unit's pixel advance is scaled by 64, so a
    // pair advances by the sum of both its entries.
    if (dx != nullptr) {
      for (std::size_t u = 0; u < units; ++u) pen += static_cast<std::int64_t>(dx[i + u]) * 64;
    } else {
      pen += glyph->advance;
    }
    run.glyphs.push_back(std::move(glyph));
    // Extents round to the nearest pixel: a pen of 650 gives (650 + 32) / 64 = 10.
    for (std::size_t u = 0; u < units; ++u) run.unitExtents[i + u] = static_cast<int>((pen + 32) / 64);
    // Steps over the low surrogate already used; the loop's ++i supplies the other step.
    i += units - 1;
  }
  run.width = pen;
  return run;
}

void DrawTextRun(const DeviceContext& dc, const FontInstance& font, const TextRun& run, std::int64_t x, std::int64_t y,
                 const TextDrawOptions& options) {
  Canvas canvas = dc.GetCanvas();
  ClipList clipped;
  if (options.clip) {
    clipped = IntersectClip(canvas.clip, *options.clip);
    canvas.clip = clipped;
  }
  // An explicit clip that leaves nothing returns here, before even the background is filled.
  if (canvas.clip.empty()) return;
  // The baseline runs along u and the descent along d, both turned by the
  // escapement (counter-clockwise on the screen, whose y grows downwards).
  const double angle = font.escapement * std::numbers::pi / 1800.0;
  // Escapement is in tenths of a degree: 900 gives pi/2, so u = (0, -1) and the baseline runs up
  // the screen.
  const Vector u{std::cos(angle), -std::sin(angle)};
  const Vector d{std::sin(angle), std::cos(angle)};
  const double width = run.width / 64.0;
  double along = 0;
  // TA_CENTER shares the TA_RIGHT bit, so the full mask is tested first; a width of 10.5 pixels
  // gives along = -5.
  if ((options.align & TA_CENTER) == TA_CENTER) {
    along = -std::floor(width / 2);
  } else if (options.align & TA_RIGHT) {
    along = -width;
  }
  // With the default TA_TOP the reference point is the top of the cell, so the baseline lies
  // ascent pixels further along d; TA_BASELINE shares the TA_BOTTOM bit and is tested first for
  // the same reason.
  double down = font.ascent;
  if ((options.align & TA_BASELINE) == TA_BASELINE) {
    down = 0;
  } else if (options.align & TA_BOTTOM) {
    down = -font.descent;
  }
  const DevicePoint reference = dc.ToDevice(x, y);
  const Vector base{static_cast<double>(reference.x) + u.x * along + d.x * down,
                    static_cast<double>(reference.y) + u.y * along + d.y * down};
  const bool straight = font.escapement == 0;

  if (options.fillBackground) {
    const Pixel background = ToPixel(dc.bkColor);
    if (straight) {
      // Unturned, the cell is an axis-aligned box from ascent above the baseline, run.Width() wide
      // and font.Height() tall.
      const auto left = std::llround(base.x), top = std::llround(base.y) - font.ascent;
      FillRect(canvas, OffsetRect64(left, top, left + run.Width(), top + font.Height(), POINT{0, 0}), background);
    } else {
      // Turned, the four cell corners are mapped through u and d and filled as a polygon.
      const auto corner = [&](double a, double b) {
        return DevicePoint{std::llround(base.x + u.x * a + d.x * b), std::llround(base.y + u.y * a + d.y * b)};
      };
      const DevicePoint cell[] = {corner(0, -font.ascent), corner(width, -font.ascent), corner(width, font.descent),
                                  corner(0, font.descent)};
      FillPolygon(canvas, cell, background);
    }
  }

  const Pixel color = ToPixel(dc.textColor);
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    const Glyph& glyph = *run.glyphs[i];
    if (glyph.coverage.empty()) continue;
    const double pen = run.positions[i] / 64.0;
    // Each glyph origin is rounded on its own from base plus its pen offset along u; glyph.left
    // and glyph.top are offsets from that origin.
    const std::int64_t px = std::llround(base.x + u.x * pen), py = std::llround(base.y + u.y * pen);
    BlendCoverage(canvas, px + glyph.left, py + glyph.top, glyph.width, glyph.height, glyph.coverage.data(),
                  glyph.width, color);
  }

  if (straight && (font.underline || font.strikeOut)) {
    const auto left = std::llround(base.x), baseline = std::llround(base.y);
    if (font.underline) {
      const std::int64_t top = baseline + font.underlineOffset;
      FillRect(canvas, OffsetRect64(left, top, left + run.Width(), top + font.underlineThickness, POINT{0, 0}), color);
    }
    if (font.strikeOut) {
      // The strike-out offset is measured upwards from the baseline and reuses the underline's
      // thickness.
      const std::int64_t top = baseline - font.strikeOutOffset;
      FillRect(canvas, OffsetRect64(left, top, left + run.Width(), top + font.underlineThickness, POINT{0, 0}), color);
    }
  }
}

std::shared_ptr<const FontInstance> CurrentFont(const DeviceContext& dc) { return dc.Font().Instance(); }

}  // namespace platform
