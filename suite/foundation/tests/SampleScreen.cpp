/*
 * Paints a fixed sample screen with the toolkit and reports where its text lands. SamplePane draws
 * a gradient pane of six tabs laid out by Geometry, and LabelBoxes measures the same labels with
 * the same positions, fonts and angle that Paint uses, so the two must change together.
 * PaintSampleScreen draws a title bar and a feature panel directly, paints the pane into an
 * offscreen bitmap, copies it in, and collects every label's box shifted into screen coordinates.
 * LoadImages must run before Paint for the icons and the arrow to appear; without them Paint skips
 * those images.
 */
#include "SampleScreen.h"

#include <platform/Gdi.h>

#include <cmath>
#include <string>

#include "ToolkitTestSupport.h"
#include "foundation/BlendRect.h"
#include "foundation/DpiScale.h"

namespace toolkit_test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr const char16_t* kFace = u"Tahoma";

// The two label lines of the six feature tabs.
constexpr const char16_t* kLabels[6][2] = {{u"Vimo", u"Store"}, {u"Vimo", u"Time"},   {u"Vimo", u"Clean"},
                                           {u"Vimo", u"Alert"}, {u"Vimo", u"Adjust"}, {u"Vimo", u"Light"}};

// The box one label may cover: its measured extent, widened by a pixel for
// antialiased edges and heightened by what a slope of angle degrees adds.
RECT MeasureLabel(HDC dc, int x, int y, int height, int weight, const char16_t* text, int align, int angle) {
  LOGFONT logFont{};
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  // Escapement and orientation are given in tenths of a degree, so an angle of 1 becomes 10.
  logFont.lfEscapement = logFont.lfOrientation = angle * 10;
  std::char_traits<char16_t>::copy(logFont.lfFaceName, kFace, std::char_traits<char16_t>::length(kFace));
  HFONT font = CreateFontIndirect(&logFont);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
  GetTextExtentPoint32(dc, text, length, &size);
  SelectObject(dc, old);
  DeleteObject(font);
  // align 0 anchors x at the left, 1 at the centre and any other value at the right: a
  // 40-pixel-wide text with align 1 at x 63 starts at 43.
  const int left = align == 0 ? x : align == 1 ? x - size.cx / 2 : x - size.cx;
  // The rise of the text's far end across its width, rounded up: 30 pixels at 1 degree gives 0.52,
  // so 1 pixel is added above and below.
  const int slope = static_cast<int>(std::ceil(size.cx * std::sin(angle * 3.14159265358979 / 180.0)));
  return RECT{left - 1, y - 1 - slope, left + size.cx + 1, y + size.cy + 1 + slope};
}

}  // namespace

BOOL SamplePane::LoadImages(HDC reference, HMODULE module) {
  // The scale factor picks the picture set: 1 the 96-dpi one, anything
  // else the high-resolution one.
  const bool small = (GetScreenMetrics().dpiX + 48) / 96 == 1;
  const BOOL strip = strip_.LoadPngImage(reference, module, small ? kStripSmall : kStripLarge, u"PNG", nullptr);
  const BOOL arrow =
      rightArrow_.LoadBitmapImage(reference, module, small ? kRightArrowSmall : kRightArrowLarge, nullptr, 0);
  // Both loads run even when the first fails, so each image that exists is loaded, but the result
  // is TRUE only when both succeeded.
  return strip && arrow ? TRUE : FALSE;
}

int SamplePane::Width() const { return DpiScale(240); }
int SamplePane::Height() const { return DpiScale(120); }

// Tabs fill column by column, two rows to a column: index 5 is column 2, row 1, giving an icon at
// (155, 44) and a cell from (155, 40) to (227, 80) at 96 dpi.
SamplePane::Tab SamplePane::Geometry(int visible) const {
  const int column = visible / 2;
  const int row = visible % 2;
  Tab tab{};
  tab.iconX = DpiScale(11) + DpiScale(72) * column;
  tab.iconY = DpiScale(4) + DpiScale(40) * row;
  tab.labelX = DpiScale(63) + DpiScale(72) * column;
  tab.line1Y = DpiScale(5) + DpiScale(40) * row;
  tab.line2Y = DpiScale(18) + DpiScale(40) * row;
  tab.cell = RECT{DpiScale(11) + DpiScale(72) * column, DpiScale(40) * row, DpiScale(83) + DpiScale(72) * column,
                  DpiScale(40) * (row + 1)};
  return tab;
}

void SamplePane::Paint(HDC dc, int activeTab) const {
  // The gradient goes first because the highlight blends with whatever lies under it, and the
  // icons and labels are drawn over both.
  utility_.GradientFill(dc, 0, 0, Width(), Height(), kTopColour, kBottomColour, TRUE);

  // Any other activeTab, such as -1, paints no highlight.
  if (activeTab >= 0 && activeTab < 6) {
    const RECT cell = Geometry(activeTab).cell;
    BlendRect(dc, &cell, kHighlight, kHighlightWeight);
    HPEN pen = CreatePen(PS_SOLID, DpiScale(2), kHighlight);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A 2-pixel pen inset by 1 pixel keeps the outline's stroke inside the cell, so it does not
    // reach a neighbouring tab.
    const int inset = DpiScale(1);
    const POINT outline[5] = {{cell.left + inset, cell.top + inset},
                              {cell.right - inset, cell.top + inset},
                              {cell.right - inset, cell.bottom - inset},
                              {cell.left + inset, cell.bottom - inset},
                              {cell.left + inset, cell.top + inset}};
    Polyline(dc, outline, 5);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }

  const int iconSize = DpiScale(32);
  // The strip holds square frames side by side, each as wide as the strip is high; frame tab
  // starts at tab * height, is scaled to iconSize, and its kMagenta pixels are left out.
  const int sourceSize = strip_.height;
  for (int tab = 0; tab < 6; ++tab) {
    const Tab where = Geometry(tab);
    if (strip_.GetImageDC() != nullptr) {
      TransparentBlt(dc, where.iconX, where.iconY, iconSize, iconSize, strip_.GetImageDC(), tab * sourceSize, 0,
                     sourceSize, sourceSize, kMagenta);
    }
    // Labels are drawn even when the strip did not load; these arguments must match the ones
    // LabelBoxes passes to MeasureLabel.
    utility_.DrawLabel(where.labelX, where.line1Y, DpiScale(13), FW_NORMAL, kFace, kLabels[tab][0], dc, kBlack, 1, 1,
                       FALSE);
    utility_.DrawLabel(where.labelX, where.line2Y, DpiScale(13), FW_NORMAL, kFace, kLabels[tab][1], dc, kBlack, 1, 1,
                       FALSE);
  }

  if (rightArrow_.GetImageDC() != nullptr) {
    TransparentBlt(dc, DpiScale(228), DpiScale(30), rightArrow_.width, rightArrow_.height, rightArrow_.GetImageDC(), 0,
                   0, rightArrow_.width, rightArrow_.height, kMagenta);
  }
}

std::vector<RECT> SamplePane::LabelBoxes(HDC dc) const {
  std::vector<RECT> boxes;
  for (int tab = 0; tab < 6; ++tab) {
    const Tab where = Geometry(tab);
    // Two boxes per tab, first line then second, in tab order, for twelve in all.
    boxes.push_back(MeasureLabel(dc, where.labelX, where.line1Y, DpiScale(13), FW_NORMAL, kLabels[tab][0], 1, 1));
    boxes.push_back(MeasureLabel(dc, where.labelX, where.line2Y, DpiScale(13), FW_NORMAL, kLabels[tab][1], 1, 1));
  }
  return boxes;
}

void PaintSampleScreen(HDC dc, int screenWidth, int screenHeight, const SamplePane& pane, int activeTab,
                       std::vector<RECT>* textBoxes) {
  CNibUtility utility;
  std::vector<RECT> boxes;
  // Drawing and measuring share one set of arguments, so each box describes the text just drawn;
  // the screen's own labels are level, at angle 0.
  auto label = [&](int x, int y, int weight, const char16_t* text, COLORREF colour, int align, BOOL clearType) {
    utility.DrawLabel(x, y, DpiScale(13), weight, kFace, text, dc, colour, align, 0, clearType);
    boxes.push_back(MeasureLabel(dc, x, y, DpiScale(13), weight, text, align, 0));
  };

  // The title bar, with the program's name on the left and the time
  // right-aligned on the right.
  const int titleHeight = DpiScale(26);
  HBRUSH titleBrush = CreateSolidBrush(RGB(16, 52, 110));
  const RECT title{0, 0, screenWidth, titleHeight};
  FillRect(dc, &title, titleBrush);
  DeleteObject(titleBrush);
  label(DpiScale(6), DpiScale(6), FW_BOLD, u"Vimo", RGB(255, 255, 255), 0, FALSE);
  label(screenWidth - DpiScale(6), DpiScale(6), FW_NORMAL, u"9:41", RGB(255, 255, 255), 2, FALSE);

  // The feature area: white, with a panel holding two ClearType lines.
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const RECT feature{0, titleHeight, screenWidth, screenHeight};
  FillRect(dc, &feature, white);
  HPEN body = CreatePen(PS_SOLID, DpiScale(1), RGB(120, 120, 90));
  HPEN outline = CreatePen(PS_SOLID, DpiScale(1), RGB(88, 127, 164));
  utility.DrawPanel(dc, DpiScale(8), titleHeight + DpiScale(10), screenWidth - DpiScale(8), titleHeight + DpiScale(70),
                    body, outline, white);
  // The panel is already drawn with both pens, so they can go; the stock white brush is not
  // deleted.
  DeleteObject(body);
  DeleteObject(outline);
  label(DpiScale(18), titleHeight + DpiScale(18), FW_BOLD, u"Vimo Time", kBlack, 0, TRUE);
  label(DpiScale(18), titleHeight + DpiScale(36), FW_NORMAL, u"Lisbon 14:05", RGB(60, 60, 60), 0, TRUE);

  // The pane, painted into its own bitmap and copied in one block; a
  // portrait screen shows its first two rows.
  const int paneTop = titleHeight + DpiScale(214);
  // At 96 dpi paneTop is 26 + 214 = 240, so a 320-high screen shows the pane's top 80 rows, which
  // are its two tab rows.
  HDC paneDc = CreateCompatibleDC(dc);
  HBITMAP paneBitmap = CreateCompatibleBitmap(dc, pane.Width(), pane.Height());
  HGDIOBJ oldBitmap = SelectObject(paneDc, paneBitmap);
  pane.Paint(paneDc, activeTab);
  BitBlt(dc, 0, paneTop, pane.Width(), pane.Height(), paneDc, 0, 0, SRCCOPY);
  // The boxes are measured on paneDc in pane coordinates and become screen ones by adding paneTop
  // to y only, since the pane is copied at x 0.
  for (RECT box : pane.LabelBoxes(paneDc)) {
    box.top += paneTop;
    box.bottom += paneTop;
    boxes.push_back(box);
  }
  // The pane bitmap is deselected before it is deleted.
  SelectObject(paneDc, oldBitmap);
  DeleteObject(paneBitmap);
  DeleteDC(paneDc);

  // Without textBoxes the collected boxes are dropped.
  if (textBoxes != nullptr) *textBoxes = std::move(boxes);
}

}  // namespace toolkit_test
