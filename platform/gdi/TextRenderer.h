#pragma once
// Lines of text: the glyphs of a string, where each sits along the
// baseline, and drawing them into a DC with its colours, background mode and
// alignment. Measuring and drawing share TextRun, so they always agree.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/FontEngine.h"

namespace platform {

struct TextRun {
  std::vector<std::shared_ptr<const Glyph>> glyphs;
  std::vector<std::int64_t> positions;  // pen offset of each glyph along the baseline, 1/64 pixel
  // The extent after each UTF-16 unit of the text, in pixels (both units
  // of a surrogate pair end where the pair ends).
  std::vector<int> unitExtents;
  std::int64_t width = 0;  // 1/64 pixel
  int Width() const { return static_cast<int>((width + 32) / 64); }
};

// dx, when given, holds the advance of each UTF-16 unit in pixels.
TextRun ShapeText(const FontInstance& font, std::u16string_view text, const INT* dx = nullptr);

struct TextDrawOptions {
  UINT align = 0;               // TA_ flags
  bool fillBackground = false;  // the cell behind the text, in the background colour
  std::optional<IntRect> clip;  // device coordinates
};

// Draws a run with its reference point at logical (x, y).
void DrawTextRun(const DeviceContext& dc, const FontInstance& font, const TextRun& run, std::int64_t x, std::int64_t y,
                 const TextDrawOptions& options);

// The font a DC draws with now; null when there are no font files.
std::shared_ptr<const FontInstance> CurrentFont(const DeviceContext& dc);

}  // namespace platform
