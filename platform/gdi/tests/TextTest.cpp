// Text: metrics at the handheld's sizes, extents that match the ink,
// antialiasing by quality, rotation, backgrounds, DrawText's layout and
// font enumeration.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "gdi/tests/GdiTestSupport.h"
#include "platform/Gdi.h"
#include "platform/WideText.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::kWhite;
using platform::testing::ScopedDeviceRoot;
using platform::testing::TestBitmap;

// The text colour TextCanvas sets; Greys counts ink pixels that are not exactly this colour.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The defaults give the 13-pixel Tahoma cell: normal weight, no rotation, default quality and no
// underline. Tests change only the fields they need.
struct FontSpec {
  LONG height = 13;
  LONG weight = FW_NORMAL;
  LONG escapement = 0;
  BYTE quality = DEFAULT_QUALITY;
  const char16_t* face = u"Tahoma";
  BYTE underline = 0;
};

// The escapement is also used as the orientation, so each glyph turns with the line. The face name
// is copied with LF_FACESIZE as the bound. The caller owns the returned font.
HFONT MakeFont(const FontSpec& wantedFont) {
  LOGFONT font{};
  font.lfHeight = wantedFont.height;
  font.lfEscapement = wantedFont.escapement;
  font.lfOrientation = wantedFont.escapement;
  font.lfWeight = wantedFont.weight;
  font.lfQuality = wantedFont.quality;
  font.lfUnderline = wantedFont.underline;
  platform::CopyWide(font.lfFaceName, LF_FACESIZE, wantedFont.face);
  return CreateFontIndirect(&font);
}

// A canvas with a font selected, black text on white, transparent mode.
class TextCanvas : public TestBitmap {
 public:
  // The font is made after the TestBitmap base, so the DC already exists. The destructor runs
  // before the base's, so the font is deselected and deleted while the DC is alive. TRANSPARENT
  // mode changes only glyph pixels.
  TextCanvas(int width, int height, const FontSpec& wantedFont)
      : TestBitmap(width, height), font_(MakeFont(wantedFont)) {
    old_ = SelectObject(dc(), font_);
    SetTextColor(dc(), kBlack);
    SetBkMode(dc(), TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc(), old_);
    DeleteObject(font_);
  }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT works only in functions returning void.
  // Draw below can use ASSERT, but a failure there returns from Draw, not from the test.
  SIZE Extent(std::u16string_view text) const {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc(), text.data(), static_cast<int>(text.size()), &size));
    return size;
  }
  void Draw(int x, int y, std::u16string_view text) const {
    ASSERT_TRUE(TextOut(dc(), x, y, text.data(), static_cast<int>(text.size())));
  }
  // Ink pixels that are neither the background nor pure black.
  int Greys() const {
    int count = 0;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) count += (Ink(x, y) && At(x, y) != kBlack) ? 1 : 0;
    }
    return count;
  }

 private:
  HFONT font_;
  HGDIOBJ old_;
};

// True when inner lies wholly within outer; edges may coincide.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class Text : public ::testing::Test {
 protected:
  ScopedDeviceRoot root_;
};

// cell is tmHeight, and em is tmHeight less the internal leading. height and weight go into the
// font.
struct MetricsCase {
  LONG height;
  LONG weight;
  LONG cell, ascent, descent, em;
};

class TextMetricsAt : public Text, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(TextMetricsAt, CellAndCharacterHeights) {
  const MetricsCase c = GetParam();
  FontSpec wantedFont;
  wantedFont.height = c.height;
  wantedFont.weight = c.weight;
  TextCanvas canvas(8, 8, wantedFont);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics));
  EXPECT_EQ(metrics.tmHeight, c.cell);
  EXPECT_EQ(metrics.tmAscent, c.ascent);
  EXPECT_EQ(metrics.tmDescent, c.descent);
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, c.em);
  EXPECT_GT(metrics.tmAveCharWidth, 0);
  EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
  // The extent's height is the full cell height, whatever the letters.
  EXPECT_EQ(canvas.Extent(u"Vimo").cy, c.cell);
}

// A cell of 13 is 11 pixels per em with ascent 11 and descent 2, as the
// handheld's Tahoma has; -11 asks for the same em directly; 26 is the
// 192-dpi cell.
INSTANTIATE_TEST_SUITE_P(Sizes, TextMetricsAt,
                         ::testing::Values(MetricsCase{13, FW_NORMAL, 13, 11, 2, 11},
                                           MetricsCase{-11, FW_NORMAL, 13, 11, 2, 11},
                                           MetricsCase{13, FW_BOLD, 13, 11, 2, 11},
                                           MetricsCase{26, FW_NORMAL, 26, 22, 4, 22}));

TEST_F(Text, ExtentsAddUpAndHoldTheInk) {
  for (BYTE quality : {static_cast<BYTE>(DEFAULT_QUALITY), static_cast<BYTE>(CLEARTYPE_QUALITY)}) {
    FontSpec wantedFont;
    wantedFont.quality = quality;
    TextCanvas canvas(160, 40, wantedFont);
    const std::u16string text = u"Vimo Store";
    const SIZE whole = canvas.Extent(text);
    int sum = 0;
    // The whole string's width must equal the sum of its characters' widths in both qualities, so
    // no pair of characters is adjusted.
    for (char16_t c : text) sum += canvas.Extent(std::u16string(1, c)).cx;
    EXPECT_EQ(whole.cx, sum) << int{quality};
    std::vector<int> extents(text.size());
    int fit = 0;
    SIZE again{};
    // With half the width as the maximum, fit counts the characters whose running extent fits.
    // extents[fit] exists because half the width is less than the whole.
    ASSERT_TRUE(GetTextExtentExPoint(canvas.dc(), text.c_str(), static_cast<int>(text.size()), whole.cx / 2, &fit,
                                     extents.data(), &again));
    EXPECT_EQ(extents.back(), whole.cx);
    EXPECT_TRUE(std::is_sorted(extents.begin(), extents.end()));
    EXPECT_LE(extents[fit - 1], whole.cx / 2);
    EXPECT_GT(extents[fit], whole.cx / 2);

    canvas.Draw(10, 10, text);
    const RECT ink = canvas.InkBounds();
    EXPECT_TRUE(Inside(ink, RECT{10, 10, 10 + whole.cx, 10 + whole.cy})) << int{quality};
    // The ink fills most of the measured width: measuring and drawing agree.
    EXPECT_GE(ink.right - ink.left, whole.cx - 3) << int{quality};
    EXPECT_GE(ink.bottom - ink.top, 8) << int{quality};
  }
}

TEST_F(Text, DefaultQualityIsCrispAndClearTypeIsSmooth) {
  TextCanvas crisp(120, 30, FontSpec{});
  crisp.Draw(2, 2, u"Vimo Time");
  EXPECT_GT(crisp.InkCount(), 40);
  // Default quality draws only black and white pixels; ClearType must add more than ten pixels of
  // in-between colour.
  EXPECT_EQ(crisp.Greys(), 0);
  FontSpec smoothSpec;
  smoothSpec.quality = CLEARTYPE_QUALITY;
  TextCanvas smooth(120, 30, smoothSpec);
  smooth.Draw(2, 2, u"Vimo Time");
  EXPECT_GT(smooth.Greys(), 10);
}

TEST_F(Text, BoldIsWiderAndHeavierInBothModes) {
  for (BYTE quality : {static_cast<BYTE>(DEFAULT_QUALITY), static_cast<BYTE>(CLEARTYPE_QUALITY)}) {
    FontSpec regularSpec, boldSpec;
    regularSpec.quality = boldSpec.quality = quality;
    boldSpec.weight = FW_BOLD;
    TextCanvas regular(160, 30, regularSpec), bold(160, 30, boldSpec);
    EXPECT_GT(bold.Extent(u"Battery").cx, regular.Extent(u"Battery").cx) << int{quality};
    regular.Draw(2, 2, u"Battery");
    bold.Draw(2, 2, u"Battery");
    // Bold must carry more than a tenth more ink: with integer arithmetic, 300 regular pixels need
    // more than 330 bold ones.
    EXPECT_GT(bold.InkCount(), regular.InkCount() * 11 / 10) << int{quality};
  }
}

TEST_F(Text, UnknownFacesFallBackToTheDeviceFont) {
  FontSpec other;
  other.face = u"No Such Face";
  TextCanvas fallback(120, 30, other), tahoma(120, 30, FontSpec{});
  // An unknown face measures exactly like Tahoma, draws visible ink and reports Tahoma as its
  // face.
  EXPECT_EQ(fallback.Extent(u"Gauge 42%").cx, tahoma.Extent(u"Gauge 42%").cx);
  fallback.Draw(1, 1, u"Gauge 42%");
  EXPECT_GT(fallback.InkCount(), 30);
  WCHAR face[LF_FACESIZE] = {};
  EXPECT_GT(GetTextFace(fallback.dc(), LF_FACESIZE, face), 0);
  EXPECT_EQ(std::u16string(face), u"Tahoma");
}

TEST_F(Text, RotatedNinetyDegreesRunsUpwardsInsideItsBox) {
  FontSpec wantedFont;
  // Escapement is in tenths of a degree: 900 is a quarter turn, and 10, in the next test, is one
  // degree.
  wantedFont.escapement = 900;
  TextCanvas canvas(60, 140, wantedFont);
  const SIZE extent = canvas.Extent(u"Vimo Light");
  ASSERT_GT(extent.cx, 30);
  canvas.Draw(20, 120, u"Vimo Light");
  // Turned a quarter left about (20, 120): the cell's top edge lies along
  // x = 20 and the text runs up from y = 120.
  const RECT ink = canvas.InkBounds();
  // The box allows one pixel on every side for rounding. Its height is the text's width, and its
  // width is the cell's height.
  EXPECT_TRUE(Inside(ink, RECT{20 - 1, 120 - extent.cx - 1, 20 + extent.cy + 1, 120 + 1}))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << " extent " << extent.cx;
  EXPECT_GE(ink.bottom - ink.top, extent.cx - 4);
  EXPECT_GE(ink.right - ink.left, 7);
  EXPECT_GT(canvas.Greys(), 0);  // rotated text is antialiased
}

TEST_F(Text, RotatedOneDegreeStaysNearItsLine) {
  FontSpec wantedFont;
  wantedFont.escapement = 10;
  TextCanvas canvas(140, 40, wantedFont);
  const SIZE extent = canvas.Extent(u"Settings");
  canvas.Draw(10, 15, u"Settings");
  const RECT ink = canvas.InkBounds();
  // Over the text's length one degree lifts the end by about a pixel.
  EXPECT_TRUE(Inside(ink, RECT{10 - 1, 15 - 3, 10 + extent.cx + 1, 15 + extent.cy + 1}))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  EXPECT_GE(ink.right - ink.left, extent.cx - 4);
}

TEST_F(Text, AlignmentMovesTheTextAroundItsReferencePoint) {
  struct Case {
    UINT align;
    double widths;  // how far left of x the text begins, in text widths
    int topFromY;   // where the cell's top is, relative to y
  };
  TextCanvas probe(10, 10, FontSpec{});
  const SIZE extent = probe.Extent(u"Alert");
  for (const Case c : {Case{TA_LEFT | TA_TOP, 0, 0}, Case{TA_CENTER | TA_TOP, 0.5, 0}, Case{TA_RIGHT | TA_TOP, 1, 0},
                       Case{TA_LEFT | TA_BASELINE, 0, -11}, Case{TA_LEFT | TA_BOTTOM, 0, -13}}) {
    TextCanvas canvas(120, 60, FontSpec{});
    SetTextAlign(canvas.dc(), c.align);
    canvas.Draw(60, 30, u"Alert");
    const int left = 60 - static_cast<int>(extent.cx * c.widths);
    const int top = 30 + c.topFromY;
    EXPECT_TRUE(Inside(canvas.InkBounds(), RECT{left, top, left + extent.cx, top + extent.cy})) << c.align;
    EXPECT_GT(canvas.InkCount(), 20);
  }
}

TEST_F(Text, OpaqueBackgroundFillsExactlyTheCell) {
  TextCanvas canvas(100, 30, FontSpec{});
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 200));
  const SIZE extent = canvas.Extent(u"Clean");
  canvas.Draw(5, 6, u"Clean");
  // OPAQUE fills exactly the measured cell. Every pixel inside is either the blue background or
  // black, so default-quality glyphs add no grey.
  EXPECT_EQ(canvas.InkBounds(), (RECT{5, 6, 5 + extent.cx, 6 + extent.cy}));
  for (int y = 6; y < 6 + extent.cy; ++y) {
    for (int x = 5; x < 5 + extent.cx; ++x) {
      const COLORREF c = canvas.At(x, y);
      EXPECT_TRUE(c == kBlack || c == RGB(0, 0, 200)) << x << "," << y;
    }
  }
}

TEST_F(Text, ExtTextOutClipsAndFills) {
  TextCanvas canvas(100, 30, FontSpec{});
  SetBkColor(canvas.dc(), RGB(0, 200, 0));
  const RECT box{10, 5, 30, 25};
  // ETO_OPAQUE fills the box with the background colour even in TRANSPARENT mode, and ETO_CLIPPED
  // keeps the text inside it. The ink's bounds are therefore the box exactly, although the text
  // starts at x = 5, left of the box.
  ASSERT_TRUE(ExtTextOut(canvas.dc(), 5, 8, ETO_CLIPPED | ETO_OPAQUE, &box, u"Wide text here", 14, nullptr));
  EXPECT_EQ(canvas.InkBounds(), box);
  EXPECT_GT(canvas.InkIn(10, 5, 30, 25) - 0, 0);
  // Given advances place every character where they say.
  TextCanvas spaced(100, 30, FontSpec{});
  const INT dx[] = {20, 20, 20};
  ASSERT_TRUE(ExtTextOut(spaced.dc(), 0, 0, 0, nullptr, u"iii", 3, dx));
  EXPECT_GT(spaced.InkIn(0, 0, 20, 30), 0);
  EXPECT_GT(spaced.InkIn(20, 0, 40, 30), 0);
  EXPECT_GT(spaced.InkIn(40, 0, 60, 30), 0);
  // Three advances of 20 put the characters at 0, 20 and 40, so nothing may lie from 60 on.
  EXPECT_EQ(spaced.InkIn(60, 0, 100, 30), 0);
  // A null string, or a negative count, is refused.
  EXPECT_FALSE(ExtTextOut(spaced.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
  EXPECT_FALSE(TextOut(spaced.dc(), 0, 0, u"x", -1));
}

TEST_F(Text, DrawTextMeasuresLinesAndWraps) {
  TextCanvas canvas(200, 100, FontSpec{});
  RECT single{0, 0, 0, 0};
  // With DT_CALCRECT, DrawText returns the text's height and widens the rectangle to fit the text;
  // one line of the 13-pixel font is 13 high.
  EXPECT_EQ(DrawText(canvas.dc(), u"Battery level", -1, &single, DT_CALCRECT | DT_SINGLELINE), 13);
  EXPECT_EQ(single.right, canvas.Extent(u"Battery level").cx);
  EXPECT_EQ(single.bottom, 13);
  RECT lines{0, 0, 0, 0};
  // "\n" and "\r\n" both break lines: three lines are 39 pixels high, and as wide as the widest
  // line.
  EXPECT_EQ(DrawText(canvas.dc(), u"Main\nbattery\r\nlevel", -1, &lines, DT_CALCRECT), 39);
  EXPECT_EQ(lines.right, canvas.Extent(u"battery").cx);
  RECT wrapped{0, 0, 60, 0};
  // At 60 pixels wide the five words need at least three lines, and no line may grow the rectangle
  // past 60.
  const int height = DrawText(canvas.dc(), u"one two three four five", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(height, 3 * 13);
  EXPECT_LE(wrapped.right, 60);
  // A word longer than the width keeps its own line, unbroken.
  RECT narrow{0, 0, 5, 0};
  DrawText(canvas.dc(), u"Voltora", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(narrow.bottom, 13);
  EXPECT_EQ(narrow.right, canvas.Extent(u"Voltora").cx);
  EXPECT_EQ(canvas.InkCount(), 0);  // measuring draws nothing
}

TEST_F(Text, DrawTextAlignsInsideItsRectangle) {
  struct Case {
    UINT format;
    int expectLeft;  // -1: centred
  };
  TextCanvas probe(10, 10, FontSpec{});
  const int width = probe.Extent(u"Store").cx;
  for (const Case c : {Case{DT_LEFT, 10}, Case{DT_RIGHT, 110 - width}, Case{DT_CENTER, 10 + (100 - width) / 2}}) {
    TextCanvas canvas(120, 60, FontSpec{});
    RECT rect{10, 5, 110, 55};
    // DT_VCENTER puts the 13-pixel line at 5 + (50 - 13) / 2 = 23 in the 50-high rectangle. The
    // ink may start up to two pixels right of the expected left edge.
    DrawText(canvas.dc(), u"Store", -1, &rect, c.format | DT_SINGLELINE | DT_VCENTER);
    EXPECT_TRUE(
        Inside(canvas.InkBounds(), RECT{c.expectLeft, 5 + (50 - 13) / 2, c.expectLeft + width, 5 + (50 - 13) / 2 + 13}))
        << c.format;
    EXPECT_GE(canvas.InkBounds().left, c.expectLeft);
    EXPECT_LE(canvas.InkBounds().left, c.expectLeft + 2);
  }
  // Without DT_NOCLIP, text is cut at the rectangle.
  TextCanvas clipped(120, 30, FontSpec{});
  RECT narrow{0, 0, 20, 20};
  // Only the first 20 columns may hold ink, although the line is far wider.
  DrawText(clipped.dc(), u"A long line of text", -1, &narrow, DT_SINGLELINE);
  EXPECT_LE(clipped.InkBounds().right, 20);
  EXPECT_GT(clipped.InkCount(), 0);
}

TEST_F(Text, EndEllipsisShortensLinesToTheBox) {
  TextCanvas canvas(200, 30, FontSpec{});
  const int width = canvas.Extent(u"Battery status").cx / 2;
  RECT box{0, 0, width, 0};
  // The measured rectangle fits half the full width, yet it is wider than "..." alone, so some
  // text stays before the ellipsis. With DT_NOCLIP the drawn ink must stay inside too, so the
  // shortening alone keeps it there.
  DrawText(canvas.dc(), u"Battery status", -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(box.right, width);
  EXPECT_GT(box.right, canvas.Extent(u"...").cx);
  RECT draw{0, 0, width, 20};
  DrawText(canvas.dc(), u"Battery status", -1, &draw, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(canvas.InkBounds().right, width);
}

TEST_F(Text, ThreadsDrawingAtOnceGetTheSamePixels) {
  // Each thread has its own DC; fonts and glyph caches are shared.
  const auto render = [](BYTE quality, LONG escapement) {
    FontSpec wantedFont;
    wantedFont.quality = quality;
    wantedFont.escapement = escapement;
    TextCanvas canvas(120, 60, wantedFont);
    canvas.Draw(10, 40, u"Memory 42% Storage");
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 120; ++x) pixels.push_back(canvas.At(x, y));
    }
    return pixels;
  };
  // Reference pixels are rendered once before any thread starts; 150 is a 15-degree escapement.
  // Each of four threads then renders both kinds twenty times and writes only its own counter, so
  // the counters need no locking.
  const auto crisp = render(DEFAULT_QUALITY, 0);
  const auto smooth = render(CLEARTYPE_QUALITY, 150);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        if (render(DEFAULT_QUALITY, 0) != crisp) ++mismatches[t];
        if (render(CLEARTYPE_QUALITY, 150) != smooth) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST_F(Text, PrefixesUnderlineUnlessTurnedOff) {
  TextCanvas plain(100, 30, FontSpec{}), prefixed(100, 30, FontSpec{}), raw(100, 30, FontSpec{});
  RECT rect{0, 0, 100, 30};
  DrawText(plain.dc(), u"Save", -1, &rect, DT_SINGLELINE);
  DrawText(prefixed.dc(), u"&Save", -1, &rect, DT_SINGLELINE);
  DrawText(raw.dc(), u"&Save", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
  // The underline sits below the baseline, under the 'S' only.
  const int sWidth = plain.Extent(u"S").cx;
  // Text drawn at the top has its baseline at the ascent, 11, so row 12 lies just below it and
  // must stay clear when there is no prefix.
  const int below = 11 + 1;
  EXPECT_EQ(plain.InkIn(0, below, 100, below + 1), 0);
  // Under the 'S', at most one pixel of row 12 may be missing; right of the 'S', none of row 12
  // may be lit.
  EXPECT_GE(prefixed.InkIn(0, below, sWidth, below + 1), sWidth - 1);
  EXPECT_EQ(prefixed.InkIn(sWidth, below, 100, below + 1), 0);
  // With DT_NOPREFIX the '&' is drawn as it is.
  EXPECT_GT(raw.InkBounds().right, plain.InkBounds().right);
  // "&&" is one '&'.
  RECT calc{0, 0, 0, 0};
  DrawText(plain.dc(), u"A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, plain.Extent(u"A&B").cx);
}

TEST_F(Text, EnumFontFamiliesListsTheDeviceFont) {
  TestBitmap canvas(4, 4);
  struct Seen {
    std::vector<std::u16string> faces;
    std::vector<LONG> weights;
    int stopAfter = 100;
  };
  const FONTENUMPROC collect = [](const LOGFONT* font, const TEXTMETRIC* metrics, DWORD type, LPARAM param) {
    auto* seen = reinterpret_cast<Seen*>(param);
    EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    EXPECT_GT(metrics->tmHeight, 0);
    seen->faces.emplace_back(font->lfFaceName);
    seen->weights.push_back(font->lfWeight);
    // Returning 1 continues the enumeration and 0 stops it. The tests expect EnumFontFamilies to
    // return the last answer given, and 1 when no face matched.
    return static_cast<int>(seen->faces.size()) < seen->stopAfter ? 1 : 0;
  };
  Seen all;
  EXPECT_EQ(EnumFontFamilies(canvas.dc(), nullptr, collect, reinterpret_cast<LPARAM>(&all)), 1);
  EXPECT_EQ(all.faces, std::vector<std::u16string>{u"Tahoma"});
  Seen styles;
  // A family name lists that family's styles, regular then bold, and matches regardless of case.
  EnumFontFamilies(canvas.dc(), u"tahoma", collect, reinterpret_cast<LPARAM>(&styles));
  EXPECT_EQ(styles.weights, (std::vector<LONG>{FW_NORMAL, FW_BOLD}));
  Seen none;
  EXPECT_EQ(EnumFontFamilies(canvas.dc(), u"Nope", collect, reinterpret_cast<LPARAM>(&none)), 1);
  EXPECT_TRUE(none.faces.empty());
  Seen stopped;
  stopped.stopAfter = 1;
  EXPECT_EQ(EnumFontFamilies(canvas.dc(), u"Tahoma", collect, reinterpret_cast<LPARAM>(&stopped)), 0);
  EXPECT_EQ(stopped.faces.size(), 1u);
}

TEST_F(Text, StockFontsFollowTheScreen) {
  // Under this 192-dpi screen description, the default GUI font's cell is 26, the 192-dpi cell
  // from the metrics cases, and the system font is bold.
  ScopedDeviceRoot vga("[screen]\nwidth=480\nheight=640\ndpi=192\n");
  TestBitmap canvas(4, 4);
  SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics));
  EXPECT_EQ(metrics.tmHeight, 26);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics));
  EXPECT_EQ(metrics.tmWeight, FW_BOLD);
}

TEST_F(Text, AbsurdFontsAndTextAreHandled) {
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
  // Extreme and tiny heights must still give a font with a positive cell. Drawing far off the
  // canvas, and drawing text that holds a lone high surrogate, 0xFFFF and a control character,
  // must succeed, as Draw asserts.
  for (LONG height : {LONG{INT_MIN}, LONG{INT_MAX}, LONG{-1}, LONG{1}}) {
    FontSpec wantedFont;
    wantedFont.height = height;
    TextCanvas canvas(20, 20, wantedFont);
    TEXTMETRIC metrics{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics)) << height;
    EXPECT_GT(metrics.tmHeight, 0);
    canvas.Draw(INT_MAX - 5, INT_MIN + 5, u"x");
    canvas.Draw(0, 0, u"\xD800\xFFFF\x0001");
  }
  // Underlined text draws its underline across the whole extent.
  FontSpec underlined;
  underlined.underline = 1;
  TextCanvas canvas(100, 30, underlined);
  const SIZE extent = canvas.Extent(u"iii");
  canvas.Draw(0, 0, u"iii");
  // Row 12, just below the baseline, must be ink across every column of the extent.
  EXPECT_EQ(canvas.InkIn(0, 12, extent.cx, 13), extent.cx);
}

}  // namespace
