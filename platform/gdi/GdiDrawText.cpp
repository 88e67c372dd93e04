// DrawText: laid out by TextLayout, drawn line by line.
#include <algorithm>

#include "gdi/GdiLookup.h"
#include "gdi/TextLayout.h"
#include "gdi/TextRenderer.h"
#include "platform/Gdi.h"
#include "platform/WideText.h"

using namespace platform;

int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  auto context = LookupDc(dc);
  // NULL text is accepted only with a count of 0. A negative count means the text runs to its
  // terminator.
  if (!context || rect == nullptr || (text == nullptr && count != 0)) return 0;
  auto font = CurrentFont(*context);
  if (!font) return 0;
  const std::u16string_view view =
      count < 0 ? WideView(text) : std::u16string_view(text == nullptr ? u"" : text, static_cast<std::size_t>(count));
  const std::int64_t rectWidth = static_cast<std::int64_t>(rect->right) - rect->left;
  // A rectangle whose right edge lies left of its left edge is laid out with width 0.
  const int maxWidth = static_cast<int>(std::clamp<std::int64_t>(rectWidth, 0, INT32_MAX));
  const std::vector<LaidOutLine> lines = LayOutText(*font, {view, format, maxWidth});
  const int lineHeight = font->Height();
  const int height = lineHeight * static_cast<int>(lines.size());

  // DT_CALCRECT draws nothing. It moves right and bottom to fit the widest line and all the lines,
  // clamped to 32 bits, and returns the total height.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const LaidOutLine& line : lines) widest = std::max(widest, line.width);
    rect->right = static_cast<LONG>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(rect->left) + widest, INT32_MIN, INT32_MAX));
    rect->bottom = static_cast<LONG>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(rect->top) + height, INT32_MIN, INT32_MAX));
    return height;
  }

  std::int64_t y = rect->top;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single && (format & DT_VCENTER)) {
    // Vertical placement applies only to single-line text: top 0, bottom 20 and line height 12
    // give y = 4.
    y = rect->top + (static_cast<std::int64_t>(rect->bottom) - rect->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    y = static_cast<std::int64_t>(rect->bottom) - lineHeight;
  }
  const std::int64_t firstY = y;
  TextDrawOptions options;
  options.align = TA_LEFT | TA_TOP;
  options.fillBackground = context->bkMode == OPAQUE;
  if ((format & DT_NOCLIP) == 0) options.clip = context->ToDevice(rect->left, rect->top, rect->right, rect->bottom);
  const Pixel textColor = ToPixel(context->textColor);
  for (const LaidOutLine& line : lines) {
    std::int64_t x = rect->left;
    if (format & DT_CENTER) {
      // Centred lines split the spare width, so a 60-pixel line in a 100-pixel rectangle starts 20
      // pixels in.
      x = rect->left + (rectWidth - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = static_cast<std::int64_t>(rect->right) - line.width;
    }
    const TextRun run = ShapeText(*font, line.text);
    DrawTextRun(*context, *font, run, x, y, options);
    // Prefixed characters are underlined one pixel below the baseline.
    for (std::size_t i = 0; i < line.underlined.size(); ++i) {
      if (!line.underlined[i]) continue;
      // unitExtents holds where each unit ends, so unit i spans from the end of unit i - 1 to its
      // own end.
      const std::int64_t from = x + (i == 0 ? 0 : run.unitExtents[i - 1]);
      const std::int64_t to = x + run.unitExtents[i];
      const std::int64_t top = y + font->ascent + font->underlineOffset;
      Canvas canvas = context->GetCanvas();
      ClipList clipped;
      if (options.clip) {
        // Underlines are clipped to the same rectangle as the text unless DT_NOCLIP is set.
        clipped = IntersectClip(canvas.clip, *options.clip);
        canvas.clip = clipped;
      }
      FillRect(canvas, context->ToDevice(from, top, to, top + font->underlineThickness), textColor);
    }
    y += lineHeight;
  }
  // For a centred or bottom-aligned line, the result is the distance from rect->top to the line's
  // bottom: 4 + 12 - 0 = 16 in the example above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return static_cast<int>(firstY + lineHeight - rect->top);
  return height;
}
