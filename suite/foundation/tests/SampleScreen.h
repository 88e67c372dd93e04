#pragma once
// A sample of the suite's surfaces drawn with the toolkit: the hub's tab
// pane as it paints itself in portrait (gradient, active-tab highlight,
// icons from a colour-keyed strip, rotated two-line labels, scroll arrow),
// and a whole screen around it. The golden-image test compares it with
// committed pictures; the benchmarks time the pane's paint.

#include <platform/GdiTypes.h>
#include <platform/Modules.h>

#include <vector>

#include "foundation/CNibImage.h"
#include "foundation/CNibUtility.h"

namespace toolkit_test {

class SamplePane {
 public:
  static constexpr COLORREF kTopColour = RGB(169, 169, 121);
  static constexpr COLORREF kBottomColour = RGB(255, 255, 255);
  static constexpr COLORREF kHighlight = RGB(230, 146, 0);
  static constexpr int kHighlightWeight = 100;

  // Loads the icon strip and the right arrow for the screen's scale factor
  // from module (inputs/ToolkitImages.rc). FALSE when either is missing.
  BOOL LoadImages(HDC reference, HMODULE module);

  // The pane's size: 240 x 120 at 96 dpi, scaled.
  int Width() const;
  int Height() const;

  // Paints the pane into dc at (0, 0) with the six feature tabs visible
  // (firstVisible 0) and activeTab highlighted when it is one of them.
  void Paint(HDC dc, int activeTab) const;

  // The boxes the labels' text may cover, in the pane's coordinates: the
  // measured text with room for its one-degree slope and antialiased edges.
  std::vector<RECT> LabelBoxes(HDC dc) const;

 private:
  struct Tab {
    int iconX, iconY, labelX, line1Y, line2Y;
    RECT cell;
  };
  Tab Geometry(int visible) const;

  CNibUtility utility_;
  CNibImage strip_;
  CNibImage rightArrow_;
};

// The whole sample screen: a title bar, the hub's feature area with a
// gradient panel, and the pane at the bottom, of which a portrait screen
// shows the two rows of tabs. textBoxes, when given, receives the boxes of
// every label in screen coordinates.
void PaintSampleScreen(HDC dc, int screenWidth, int screenHeight, const SamplePane& pane, int activeTab,
                       std::vector<RECT>* textBoxes);

}  // namespace toolkit_test
