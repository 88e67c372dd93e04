#pragma once
// Fonts through FreeType: one library per process, the device's two font
// files (regular and bold), sized instances made from LOGFONTs and their
// rendered glyphs, all cached. Every FreeType call happens under the
// engine's lock; instances and glyphs, once made, never change and can be
// used from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gdi/FreeTypeHandles.h"
#include "platform/GdiTypes.h"

namespace platform {

// How glyphs are made: the fonts' one-bit bitmaps (default quality at sizes
// they have), one-bit renderings of the outlines (default quality at other
// sizes), or antialiased outlines (ClearType and rotated text).
enum class GlyphMode { Bitmap, Mono, Smooth };

// A rendered glyph as an 8-bit coverage mask placed relative to the pen
// position on the baseline (y grows downwards).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
  // The advance along the baseline in 1/64 pixel; whole pixels when the
  // glyph is not rotated.
  std::int64_t advance = 0;
};

class FontInstance {
 public:
  int ppemX = 0;
  int ppemY = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int escapement = 0;  // tenths of a degree, 0..3599
  GlyphMode mode = GlyphMode::Bitmap;
  bool embolden = false;
  int faceIndex = 0;        // 0 regular, 1 bold
  int underlineOffset = 1;  // below the baseline
  int underlineThickness = 1;
  int strikeOutOffset = 3;  // above the baseline
  int Height() const { return ascent + descent; }

 private:
  friend class FontEngine;
  mutable std::unordered_map<char32_t, std::shared_ptr<const Glyph>> glyphs_;
};

class FontEngine {
 public:
  static FontEngine& Instance();

  // The instance a LOGFONT draws with; null when the font files are missing.
  std::shared_ptr<const FontInstance> Resolve(const LOGFONT& font);
  // One glyph of an instance; never null (a character the font lacks is its
  // missing-glyph box).
  std::shared_ptr<const Glyph> GlyphFor(const FontInstance& instance, char32_t character);
  // The families there are, for EnumFontFamilies.
  std::vector<std::u16string> Families() const;
  // The face name every font resolves to.
  static const char16_t* FaceName() { return u"Tahoma"; }

 private:
  FontEngine();
  struct FaceInfo {
    FtFace face;
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int avgCharWidth = 0;
    int strikeoutPosition = 0;
    std::vector<int> strikes;  // pixel sizes with bitmaps
  };
  std::shared_ptr<Glyph> Render(const FontInstance& instance, char32_t character);

  std::mutex lock_;
  FtLibrary library_;
  FaceInfo faces_[2];
  bool ready_ = false;
  std::map<std::tuple<int, int, int, int, int, int, int, int>, std::shared_ptr<const FontInstance>> instances_;
};

}  // namespace platform
