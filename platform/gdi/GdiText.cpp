// Fonts, text output, measuring and font enumeration.
#include "gdi/GdiLookup.h"
#include "gdi/Screen.h"
#include "gdi/TextRenderer.h"
#include "platform/Gdi.h"
#include "platform/WideText.h"

namespace platform {

// Returns a copy; only stock fonts (followsScreen) have their height replaced, and the stored
// logFont is never changed.
LOGFONT FontObject::Effective() const {
  LOGFONT font = logFont;
  // Stock fonts are the standard UI size of the screen: a 13-pixel cell at
  // 96 dpi.
  if (followsScreen) font.lfHeight = ScaleToScreen(13);
  return font;
}

// Resolves through the font engine on every call, so a stock font follows the screen scale current
// at that moment.
std::shared_ptr<const FontInstance> FontObject::Instance() const { return FontEngine::Instance().Resolve(Effective()); }

namespace {

// Builds a TEXTMETRIC from a resolved font. Only height, ascent, descent, internal leading, the
// two widths, weight and the style flags come from the font; every other field is the same for
// every font, with external leading always 0 and the character set ANSI.
TEXTMETRIC Metrics(const FontInstance& font) {
  TEXTMETRIC metrics{};
  metrics.tmHeight = font.Height();
  metrics.tmAscent = font.ascent;
  metrics.tmDescent = font.descent;
  metrics.tmInternalLeading = font.internalLeading;
  metrics.tmExternalLeading = 0;
  metrics.tmAveCharWidth = font.aveCharWidth;
  metrics.tmMaxCharWidth = font.maxCharWidth;
  metrics.tmWeight = font.weight;
  metrics.tmDigitizedAspectX = 96;
  metrics.tmDigitizedAspectY = 96;
  metrics.tmFirstChar = u' ';
  metrics.tmLastChar = 0xFFFC;
  metrics.tmDefaultChar = u'?';
  metrics.tmBreakChar = u' ';
  metrics.tmItalic = font.italic ? 1 : 0;
  metrics.tmUnderlined = font.underline ? 1 : 0;
  metrics.tmStruckOut = font.strikeOut ? 1 : 0;
  // The handheld sets the "variable pitch" bit by clearing TMPF_FIXED_PITCH.
  metrics.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
  metrics.tmCharSet = ANSI_CHARSET;
  return metrics;
}

// Shared by TextOut and ExtTextOut. The opaque rectangle is painted before the font is checked, so
// ETO_OPAQUE still paints when there is no font; in that case only a zero count counts as success.
// Null text is accepted only with a count of 0 and is drawn as an empty string.
bool DrawRun(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  auto context = LookupDc(dc);
  if (!context || (text == nullptr && count > 0)) return false;
  auto font = CurrentFont(*context);
  std::optional<IntRect> box;
  if (rect != nullptr) box = context->ToDevice(rect->left, rect->top, rect->right, rect->bottom);
  // The ETO_OPAQUE fill uses bkColor whatever bkMode is, and the rectangle is first converted from
  // logical to device space.
  if ((options & ETO_OPAQUE) && box) FillRect(context->GetCanvas(), *box, ToPixel(context->bkColor));
  if (!font) return count == 0;
  const TextRun run = ShapeText(*font, std::u16string_view(text == nullptr ? u"" : text, count), dx);
  TextDrawOptions draw;
  draw.align = context->textAlign;
  // Apart from ETO_OPAQUE, an OPAQUE background mode makes the renderer fill behind the glyphs
  // themselves.
  draw.fillBackground = context->bkMode == OPAQUE;
  // The text is clipped to the rectangle only when ETO_CLIPPED is set and a rectangle was given.
  if ((options & ETO_CLIPPED) && box) draw.clip = box;
  DrawTextRun(*context, *font, run, x, y, draw);
  return true;
}

}  // namespace
}  // namespace platform

using namespace platform;

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONT copy = *font;
  // Forcing a terminator into the last slot keeps an unterminated face name from being read past
  // the array.
  copy.lfFaceName[LF_FACESIZE - 1] = u'\0';
  // false marks a caller's font, so its own lfHeight is kept and not replaced by the screen size.
  return AddObject<HFONT>(std::make_shared<FontObject>(copy, false));
}

UINT SetTextAlign(HDC dc, UINT align) {
  auto context = LookupDc(dc);
  if (!context) return GDI_ERROR;
  // Returns the previous alignment; the new bits are stored unchecked.
  return std::exchange(context->textAlign, align);
}

UINT GetTextAlign(HDC dc) {
  auto context = LookupDc(dc);
  return context ? context->textAlign : GDI_ERROR;
}

BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count) {
  // A negative count is refused here; ExtTextOut takes an unsigned count and has no such check.
  if (count < 0) return FALSE;
  return DrawRun(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  return DrawRun(dc, x, y, options, rect, text, count, dx) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  // The same measurement with no fit count and no per-character extents.
  return GetTextExtentExPoint(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPoint(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents, LPSIZE size) {
  auto context = LookupDc(dc);
  if (!context || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  auto font = CurrentFont(*context);
  if (!font) return FALSE;
  const TextRun run =
      ShapeText(*font, std::u16string_view(text == nullptr ? u"" : text, static_cast<std::size_t>(count)));
  size->cx = run.Width();
  // cy is the font's full height whatever the text, even for an empty string.
  size->cy = font->Height();
  // fit counts leading entries of unitExtents up to the first one beyond maxExtent. For example,
  // extents 7, 14, 21 with maxExtent 15 give 2.
  if (fit != nullptr) {
    int fits = 0;
    while (fits < count && run.unitExtents[fits] <= maxExtent) ++fits;
    *fit = fits;
  }
  if (extents != nullptr) {
    // The caller's extents array must hold count entries, one per UTF-16 unit.
    for (int i = 0; i < count; ++i) extents[i] = run.unitExtents[i];
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
  auto context = LookupDc(dc);
  if (!context || metrics == nullptr) return FALSE;
  auto font = CurrentFont(*context);
  if (!font) return FALSE;
  *metrics = Metrics(*font);
  return TRUE;
}

int GetTextFace(HDC dc, int count, LPWSTR face) {
  auto context = LookupDc(dc);
  if (!context) return 0;
  // The name comes from the font engine, not from the font selected into this DC, so every DC
  // reports the same face.
  const std::u16string_view name = FontEngine::FaceName();
  // With no buffer, the size needed is returned, terminator included.
  if (face == nullptr) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  CopyWide(face, static_cast<std::size_t>(count), name);
  // The length is measured from what CopyWide wrote, so a copy cut short by count reports the
  // shorter length.
  return static_cast<int>(WideLength(face));
}

int EnumFontFamilies(HDC dc, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam) {
  // Returns 0 for an unknown DC or a missing callback, before any family is listed.
  if (!LookupDc(dc) || proc == nullptr) return 0;
  int result = 1;
  for (const std::u16string& name : FontEngine::Instance().Families()) {
    // The family name is matched without regard to case, and other families are skipped.
    if (family != nullptr && CompareWideNoCase(WideView(family), name) != 0) continue;
    // All families at once list each family once; a named family lists its
    // styles.
    const LONG weights[] = {FW_NORMAL, FW_BOLD};
    // For example, a null family gives one normal-weight entry per family, while a named family
    // gives a normal and a bold entry.
    const int styles = family == nullptr ? 1 : 2;
    for (int style = 0; style < styles; ++style) {
      LOGFONT font{};
      font.lfHeight = ScaleToScreen(13);
      font.lfWeight = weights[style];
      font.lfCharSet = ANSI_CHARSET;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      CopyWide(font.lfFaceName, LF_FACESIZE, name);
      auto instance = FontEngine::Instance().Resolve(font);
      // A family the engine cannot resolve at this weight is skipped without telling the callback.
      if (!instance) continue;
      const TEXTMETRIC metrics = Metrics(*instance);
      result = proc(&font, &metrics, TRUETYPE_FONTTYPE, lParam);
      // A callback returning 0 stops the listing at once and returns 0. Otherwise the last
      // callback value is returned, or 1 when nothing matched.
      if (result == 0) return 0;
    }
  }
  return result;
}
