#pragma once
// The compact meter: a small level meter from a bars image (three frames
// stacked: empty, filled, unknown) with digits over it from the digit strip
// (glyphs 0-9, %, h, m keyed on the title bar's blue). It draws the Small
// and Tiny battery gauges and the title-bar indicators.

#include <platform/GdiTypes.h>

#include <optional>
#include <string>

#include "foundation/CNibImage.h"

namespace gaugelet {

// What goes over the bars.
struct MeterText {
  enum class Kind { kNone, kPercentText, kGlyphs };
  Kind kind = Kind::kNone;
  // kPercentText: the text ("45%"); kGlyphs: the glyphs, as the characters
  // 0-9, '%', 'h', 'm'.
  std::string text;
  friend bool operator==(const MeterText&, const MeterText&) = default;
};

// The rule: above 100 the unknown frame alone; modes 0 and 1 carry a text
// (with percentText, the level as "%d%%" when at most 99; else remaining
// minutes "NNm", from 91 minutes on hours "Nh" rounded; without seconds the
// level and "%"); modes 2 and 3 bars only.
MeterText CompactMeterText(int level, int mode, std::optional<int> seconds, bool percentText);

// The glyph index of a character of MeterText::text (0-12), -1 for others.
int GlyphIndex(char glyph);
// A glyph's left edge and width in the strip, scaled to the screen.
int GlyphLeft(int index);
int GlyphWidth(int index);
// The width of a run of glyphs.
int GlyphsWidth(const std::string& glyphs);

// Draws a run of glyphs from a strip laid out as the digit strip, keyed on
// the strip's key, from (x, y).
void DrawGlyphs(HDC dc, const CNibImage& strip, int x, int y, const std::string& glyphs);

// Loads the digit strip (the override file or the picture library's) once
// per process; Release drops it with the item.
class DigitStrip {
 public:
  static DigitStrip& Instance();
  void Load(HDC reference, HMODULE pictures);
  void Release();
  const CNibImage& Image() const { return image_; }

 private:
  CNibImage image_;
  bool loaded_ = false;
};

// Draws the meter with its top-left corner at (x, y), the bars keyed on
// bars.key. level above 100 is
// unknown; mode 0-3; filledFrame draws the filled frame as the background.
void DrawCompactMeter(HDC dc, int level, int mode, std::optional<int> seconds, bool filledFrame, const CNibImage& bars,
                      int x, int y, bool percentText);

}  // namespace gaugelet
