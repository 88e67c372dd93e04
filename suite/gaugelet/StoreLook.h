#pragma once
// What the store view's pages draw with: the pictures of the overview
// meters, the card icons and the graphs' zoom buttons from the picture
// library, the fonts, and the texts of the language. One per view, loaded
// when the view is made.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <string>

#include "foundation/CNibImage.h"
#include "foundation/CNibLocale.h"

namespace gaugelet {

class GaugeletContext;

// A string of the library in the language, or in English when the language
// has no translation of it; empty when neither exists.
std::u16string StoreText(const CNibLocale& locale, UINT id);

// Draws one line of text with its top-left (align left), top-centre or
// top-right corner at (x, y), transparently, restoring the DC's font and
// colours.
// The width of one line of text in a font.
int StoreTextWidth(HDC dc, HFONT font, const std::u16string& text);
enum class TextAlign { kLeft, kCentre, kRight };
void DrawStoreText(HDC dc, HFONT font, COLORREF colour, int x, int y, const std::u16string& text, TextAlign align);

struct StoreLook {
  StoreLook() = default;
  ~StoreLook();
  StoreLook(const StoreLook&) = delete;
  StoreLook& operator=(const StoreLook&) = delete;

  // Takes the library's fonts and loads the pictures once.
  void Load(GaugeletContext& context, HDC reference);

  HFONT bold = nullptr;    // the library's, not owned
  HFONT normal = nullptr;  // the library's, not owned
  // The normal font turned 90 degrees for the vertical axis captions.
  HFONT upright = nullptr;
  CNibImage meter;  // 125: the overview meter's trough
  CNibImage bar;    // 117: its fill, drawn 2 pixels in
  CNibImage cards;  // the big storage-card icons, 12 across
  CNibImage zoom;   // 148: the zoom buttons, longer (left) and shorter (right)
  // The overview tabs' pictures: the charging mark, and the small card
  // icons (12 across), whose size the tab pictures take.
  CNibImage charge;
  CNibImage smallCards;
  bool loaded = false;
};

}  // namespace gaugelet
