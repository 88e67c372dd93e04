/*
 * Draws the small level meter used by the compact gauges: a bars image split into three stacked
 * frames and optional text centred over the filled bar. CompactMeterText picks what text to show;
 * DrawCompactMeter blits the frames, then either draws that text with GDI or lays out glyphs from
 * the shared digit strip through GlyphIndex, GlyphLeft and GlyphWidth. The digit strip is a
 * process-wide singleton that must be loaded before glyph text appears; until then only the bars
 * are drawn.
 */
#include "CompactMeter.h"

#include <platform/Gdi.h>
#include <platform/GdiText.h>

#include <cstdio>

#include "GaugeletContext.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

MeterText CompactMeterText(int level, int mode, std::optional<int> seconds, bool percentText) {
  if (level > 100 || (mode != 0 && mode != 1)) return {};
  if (percentText) {
    if (level > 99) return {};
    return {MeterText::Kind::kPercentText, std::to_string(level) + "%"};
  }
  if (seconds) {
    const int minutes = *seconds / 60;
    // From 91 minutes hours are rounded: 100 minutes gives (100 + 30) / 60 = 2, shown as "2h"; 90
    // stays "90m".
    if (minutes >= 91) return {MeterText::Kind::kGlyphs, std::to_string((minutes + 30) / 60) + "h"};
    return {MeterText::Kind::kGlyphs, std::to_string(minutes) + "m"};
  }
  return {MeterText::Kind::kGlyphs, std::to_string(level) + "%"};
}

int GlyphIndex(char glyph) {
  if (glyph >= '0' && glyph <= '9') return glyph - '0';
  if (glyph == '%') return 10;
  if (glyph == 'h') return 11;
  if (glyph == 'm') return 12;
  return -1;
}

int GlyphLeft(int index) { return DpiScale(kDigitGlyphStarts[index]); }

// Scaling both edges and subtracting keeps the scaled glyphs abutting, so widths add up to the
// scaled strip span with no rounding gaps.
int GlyphWidth(int index) { return DpiScale(kDigitGlyphStarts[index + 1]) - DpiScale(kDigitGlyphStarts[index]); }

int GlyphsWidth(const std::string& glyphs) {
  int width = 0;
  for (char glyph : glyphs)
    if (const int index = GlyphIndex(glyph); index >= 0) width += GlyphWidth(index);
  return width;
}

DigitStrip& DigitStrip::Instance() {
  static DigitStrip strip;
  return strip;
}

void DigitStrip::Load(HDC reference, HMODULE pictures) {
  // A failed load leaves loaded_ false, so the next Load tries again.
  if (loaded_) return;
  loaded_ = LoadPicture(image_, reference, pictures, kPicTitleNumbers) != FALSE;
}

void DigitStrip::Release() {
  image_.Release();
  loaded_ = false;
}

void DrawCompactMeter(HDC dc, int level, int mode, std::optional<int> seconds, bool filledFrame, const CNibImage& bars,
                      int x, int y, bool percentText) {
  if (bars.GetImageDC() == nullptr) return;
  // The image holds three equal frames stacked: empty at 0, filled at one frame down, unknown at
  // two.
  const int frame = bars.height / 3;
  const int width = bars.width;
  // The bars leave out their key (rounded ends).
  const auto blit = [&](int span, int sourceY) { DrawKeyed(dc, x, y, bars, 0, sourceY, span, frame); };
  if (level > 100) {
    blit(width, 2 * frame);
    return;
  }
  blit(width, filledFrame ? frame : 0);
  // The filled frame is cut to the level: 45 on an 80-pixel bar draws 36 pixels.
  blit(std::max(level, 0) * width / 100, frame);
  const MeterText text = CompactMeterText(level, mode, seconds, percentText);
  if (text.kind == MeterText::Kind::kPercentText) {
    const std::u16string label(text.text.begin(), text.text.end());
    RECT box{x, y, x + width, y + frame};
    // Text draws white without a background over the bars; the old mode and colour go back so
    // later drawing on the DC is unaffected.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return;
  }
  if (text.kind != MeterText::Kind::kGlyphs) return;
  const CNibImage& strip = DigitStrip::Instance().Image();
  if (strip.GetImageDC() == nullptr) return;
  // Centred both ways: horizontally by the total glyph width, vertically by the strip height
  // within one frame.
  DrawGlyphs(dc, strip, x + (width - GlyphsWidth(text.text)) / 2, y + (frame - strip.height) / 2, text.text);
}

void DrawGlyphs(HDC dc, const CNibImage& strip, int x, int y, const std::string& glyphs) {
  for (char glyph : glyphs) {
    const int index = GlyphIndex(glyph);
    // Characters without a glyph are skipped without moving the pen.
    if (index < 0) continue;
    DrawKeyed(dc, x, y, strip, GlyphLeft(index), 0, GlyphWidth(index), strip.height);
    x += GlyphWidth(index);
  }
}

}  // namespace gaugelet
