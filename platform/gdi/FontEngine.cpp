/*
 * Loads the regular and bold font files once through FreeType, turns each LOGFONT into a cached
 * FontInstance whose metrics come from the files' Windows metrics, and renders glyphs into 8-bit
 * coverage masks cached per instance. Resolve and GlyphFor take the engine lock, and Render is
 * reached only through GlyphFor, so it also runs under that lock while it sets and then clears a
 * pixel size and transform on the shared face. The instance cache key holds everything that
 * changes the instance built, so equal requests share one object.
 */
#include "gdi/FontEngine.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "gdi/Screen.h"

namespace platform {
namespace {

// The Tahoma-compatible files of Debian's fonts-wine.
constexpr const char* kFontFolders[] = {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/wine"};
// Index 0 is the regular file and index 1 the bold one; faces_ is filled in the same order.
constexpr const char* kFontFiles[] = {"tahoma.ttf", "tahomabd.ttf"};

// Bounds that keep a corrupt or hostile LOGFONT from asking for glyphs
// larger than any screen.
constexpr int kMaxPpem = 1024;
// A long-lived instance keeps at most this many glyphs.
constexpr std::size_t kMaxGlyphsPerInstance = 4096;

// Rounds halves away from zero, so 13.5 becomes 14 and -0.5 becomes -1.
int Round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

FontEngine& FontEngine::Instance() {
  // Never destroyed, so fonts stay usable during static destruction.
  static FontEngine* engine = new FontEngine();
  return *engine;
}

// For each file the first folder where FreeType opens it wins; if FT_Init_FreeType fails, ready_
// stays false and Resolve returns null.
FontEngine::FontEngine() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  library_.reset(library);
  for (int index = 0; index < 2; ++index) {
    for (const char* folder : kFontFolders) {
      const std::string path = std::string(folder) + "/" + kFontFiles[index];
      FT_Face face = nullptr;
      if (FT_New_Face(library_.get(), path.c_str(), 0, &face) != 0) continue;
      FaceInfo& info = faces_[index];
      info.face.reset(face);
      // A face reporting 0 units per em gets 2048 so the divisions in Resolve and here never
      // divide by zero.
      info.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
      // The Windows metrics of the OS/2 table are what the handheld lays
      // text out by; FreeType's own size metrics for these files are not.
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr) {
        info.winAscent = os2->usWinAscent;
        info.winDescent = os2->usWinDescent;
        info.avgCharWidth = os2->xAvgCharWidth;
        info.strikeoutPosition = os2->yStrikeoutPosition;
      }
      // When the OS/2 table is absent or gives an empty cell, the face's own ascender and
      // descender are used; FreeType's descender is negative, hence the negation.
      if (info.winAscent + info.winDescent <= 0) {
        info.winAscent = face->ascender;
        info.winDescent = -face->descender;
      }
      // Resolve divides by avgCharWidth, so it must stay positive; half an em is the fallback.
      if (info.avgCharWidth <= 0) info.avgCharWidth = info.unitsPerEm / 2;
      for (int i = 0; i < face->num_fixed_sizes; ++i) {
        // y_ppem is in 26.6 fixed point, so shifting by 6 gives whole pixels: 832 >> 6 is 13.
        info.strikes.push_back(static_cast<int>(face->available_sizes[i].y_ppem >> 6));
      }
      break;
    }
  }
  // A missing bold file is drawn as emboldened regular.
  ready_ = faces_[0].face != nullptr;
}

std::shared_ptr<const FontInstance> FontEngine::Resolve(const LOGFONT& font) {
  std::lock_guard guard(lock_);
  if (!ready_) return nullptr;
  // FW_SEMIBOLD and heavier use the bold file, but only if it loaded.
  const bool bold = font.lfWeight >= FW_SEMIBOLD;
  const int faceIndex = bold && faces_[1].face ? 1 : 0;
  const FaceInfo& face = faces_[faceIndex];
  const int cellUnits = face.winAscent + face.winDescent;
  // A positive height is the cell (ascent + descent), a negative one the
  // em; 0 is the screen's standard UI size.
  std::int64_t height = font.lfHeight;
  if (height == 0) height = ScaleToScreen(13);
  double scale = 0;
  // Worked example with 2048 units per em and a cell of 2472 units: lfHeight 16 gives scale
  // 16/2472 and ppemY round(13.26) = 13, while lfHeight -16 gives scale 16/2048 and ppemY 16.
  if (height > 0) {
    scale = static_cast<double>(std::min<std::int64_t>(height, kMaxPpem * 2)) / cellUnits;
  } else {
    scale = static_cast<double>(std::min<std::int64_t>(-height, kMaxPpem)) / face.unitsPerEm;
  }
  // Cell heights are capped at twice kMaxPpem and em heights at kMaxPpem before scaling, and ppemY
  // is clamped to 1..kMaxPpem either way.
  const int ppemY = std::clamp(Round(face.unitsPerEm * scale), 1, kMaxPpem);
  int ppemX = ppemY;
  if (font.lfWidth != 0) {
    // lfWidth asks for an average character width, sign ignored; ppemX scales the em so
    // avgCharWidth comes out that wide. Width 7 with avgCharWidth 1000 and 2048 units gives
    // round(14.34) = 14.
    const std::int64_t width = std::min<std::int64_t>(std::llabs(static_cast<long long>(font.lfWidth)), kMaxPpem);
    ppemX = std::clamp(Round(static_cast<double>(width) * face.unitsPerEm / face.avgCharWidth), 1, kMaxPpem);
  }
  // Widened before adding 3600 so no value overflows; negative angles wrap too, so -900 becomes
  // 2700.
  int escapement = static_cast<int>(((static_cast<std::int64_t>(font.lfEscapement) % 3600) + 3600) % 3600);
  // Any rotation forces antialiased glyphs whatever quality was asked for.
  const bool smooth = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY ||
                      font.lfQuality == CLEARTYPE_COMPAT_QUALITY || escapement != 0;
  GlyphMode mode = smooth ? GlyphMode::Smooth : GlyphMode::Mono;
  const bool italic = font.lfItalic != 0;
  // Embedded bitmaps serve only unrotated, upright, unstretched default-quality text at a size the
  // face has a strike for.
  if (!smooth && ppemX == ppemY && !italic &&
      std::find(face.strikes.begin(), face.strikes.end(), ppemY) != face.strikes.end()) {
    mode = GlyphMode::Bitmap;
  }
  // The bold file's outlines are as thin as the regular ones; only its
  // bitmaps are bold.
  const bool embolden = bold && (mode != GlyphMode::Bitmap || faceIndex == 0);
  // The scale in millionths keeps apart requests whose pixel sizes match but whose metrics differ:
  // with 2048 units and a 2472-unit cell, lfHeight 16 and -13 both give ppemY 13 but scale ascent
  // differently.
  const auto key = std::make_tuple(faceIndex, ppemX, ppemY, static_cast<int>(mode), escapement,
                                   (italic ? 1 : 0) | (font.lfUnderline ? 2 : 0) | (font.lfStrikeOut ? 4 : 0),
                                   embolden ? 1 : 0, Round(scale * 1e6));
  if (auto found = instances_.find(key); found != instances_.end()) return found->second;

  auto instance = std::make_shared<FontInstance>();
  instance->ppemX = ppemX;
  instance->ppemY = ppemY;
  const double scaleY = static_cast<double>(ppemY) / face.unitsPerEm;
  const double scaleX = static_cast<double>(ppemX) / face.unitsPerEm;
  // With a cell height the metrics follow the cell exactly; with an em
  // they follow from the em.
  const double metricScale = height > 0 ? scale : scaleY;
  instance->ascent = Round(face.winAscent * metricScale);
  instance->descent = Round(face.winDescent * metricScale);
  // The cell minus the em, never below zero.
  instance->internalLeading = std::max(0, instance->ascent + instance->descent - ppemY);
  instance->aveCharWidth = std::max(1, Round(face.avgCharWidth * scaleX));
  instance->maxCharWidth = std::max(1, Round(face.face->max_advance_width * scaleX));
  // Weight 0 means the default and becomes FW_NORMAL; other weights are clamped to 1..1000.
  instance->weight = font.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 1, 1000);
  instance->italic = italic;
  instance->underline = font.lfUnderline != 0;
  instance->strikeOut = font.lfStrikeOut != 0;
  instance->escapement = escapement;
  instance->mode = mode;
  instance->embolden = embolden;
  instance->faceIndex = faceIndex;
  // FreeType's underline position is negative below the baseline, so negating it gives a downward
  // offset; each of these metrics is at least one pixel.
  instance->underlineOffset = std::max(1, Round(-face.face->underline_position * scaleY));
  instance->underlineThickness = std::max(1, Round(face.face->underline_thickness * scaleY));
  instance->strikeOutOffset = std::max(1, Round(face.strikeoutPosition * scaleY));
  instances_.emplace(key, instance);
  return instance;
}

// The cache lives in the const instance but is guarded by the engine lock, hence the mutable map.
// A full cache is dropped whole before the new glyph goes in; glyphs already handed out stay alive
// through their shared pointers.
std::shared_ptr<const Glyph> FontEngine::GlyphFor(const FontInstance& instance, char32_t character) {
  std::lock_guard guard(lock_);
  if (auto found = instance.glyphs_.find(character); found != instance.glyphs_.end()) return found->second;
  std::shared_ptr<const Glyph> glyph = Render(instance, character);
  if (instance.glyphs_.size() >= kMaxGlyphsPerInstance) instance.glyphs_.clear();
  instance.glyphs_.emplace(character, glyph);
  return glyph;
}

// The face is shared by every instance of its file, so its pixel size and transform are set on
// each call, and every path after setting the transform clears it again.
std::shared_ptr<Glyph> FontEngine::Render(const FontInstance& instance, char32_t character) {
  auto glyph = std::make_shared<Glyph>();
  FT_Face face = faces_[instance.faceIndex].face.get();
  if (face == nullptr) return glyph;
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(instance.ppemX), static_cast<FT_UInt>(instance.ppemY));
  // Rotation (counter-clockwise, as escapement turns) and the italic slant
  // are one transform applied while loading the outline.
  const double angle = instance.escapement * std::numbers::pi / 1800.0;
  const double slant = instance.italic ? 0.2 : 0.0;
  const double c = std::cos(angle), s = std::sin(angle);
  FT_Matrix matrix;
  // 16.16 fixed point, 65536 being 1.0; the matrix is the rotation multiplied by a horizontal
  // shear of 0.2, so the slant is applied before the rotation.
  matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
  matrix.xy = static_cast<FT_Fixed>(std::lround((c * slant - s) * 65536));
  matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
  matrix.yy = static_cast<FT_Fixed>(std::lround((s * slant + c) * 65536));
  const bool transformed = instance.escapement != 0 || instance.italic;
  FT_Set_Transform(face, transformed ? &matrix : nullptr, nullptr);

  // Bitmap mode lets FreeType use embedded strikes; the other modes forbid them so outlines are
  // always rendered.
  FT_Int32 flags = FT_LOAD_DEFAULT;
  switch (instance.mode) {
    case GlyphMode::Bitmap:
      flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
      break;
    case GlyphMode::Mono:
      flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
      break;
    case GlyphMode::Smooth:
      flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
      break;
  }
  // A character the face lacks gets index 0, the face's missing-glyph outline.
  const FT_UInt index = FT_Get_Char_Index(face, character);
  if (FT_Load_Glyph(face, index, flags) != 0) {
    FT_Set_Transform(face, nullptr, nullptr);
    return glyph;
  }
  FT_GlyphSlot slot = face->glyph;
  // The hinted advance along the baseline, before any rotation.
  FT_Pos advance = slot->metrics.horiAdvance;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (instance.embolden) {
      // y_scale turns font units into 26.6 pixels, so this is a 24th of the em: at 16 ppem, 1024 /
      // 24 = 42, about two-thirds of a pixel, which also widens the advance.
      const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
      FT_Outline_Embolden(&slot->outline, strength);
      advance += strength;
    }
    FT_Render_Glyph(slot, instance.mode == GlyphMode::Smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
  }
  FT_Set_Transform(face, nullptr, nullptr);
  // Rotated glyphs keep the fractional 26.6 advance; others are rounded to whole pixels still in
  // 1/64 units, so 650 becomes (650 + 32) / 64 * 64 = 640.
  glyph->advance = transformed && instance.escapement != 0 ? advance : (advance + 32) / 64 * 64;

  const FT_Bitmap& bitmap = slot->bitmap;
  // Blank glyphs such as a space, or a slot still holding an outline, return with only an advance.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0) {
    return glyph;
  }
  glyph->left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline; negating it gives a top in y-down coordinates.
  glyph->top = -slot->bitmap_top;
  glyph->width = static_cast<int>(bitmap.width);
  glyph->height = static_cast<int>(bitmap.rows);
  glyph->coverage.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 0);
  // With a negative pitch the rows are read in reverse order, using the pitch's absolute value as
  // the row stride.
  const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (int row = 0; row < glyph->height; ++row) {
    const unsigned char* in =
        bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.pitch < 0 ? glyph->height - 1 - row : row) * pitch;
    std::uint8_t* out = glyph->coverage.data() + static_cast<std::size_t>(row) * glyph->width;
    for (int x = 0; x < glyph->width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // One bit per pixel, most significant first: x = 10 reads byte 1 with mask 0x20. Pixel
        // modes other than mono and gray leave zero coverage.
        out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        out[x] = in[x];
      }
    }
  }
  return glyph;
}

// One family when the regular face loaded, none otherwise.
std::vector<std::u16string> FontEngine::Families() const {
  if (!ready_) return {};
  return {FaceName()};
}

}  // namespace platform
