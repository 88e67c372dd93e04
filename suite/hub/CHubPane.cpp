/*
 * Implements the tab pane on top of PaneGeometry. Layout caches the hub window and the screen
 * orientation, reloads the pictures for the dpi, creates the pane window once and places it.
 * Paint, Tap and Key each build a PaneGeometry from that cached orientation, so drawing, hit
 * testing and key moves agree on where each tab is. Tap and Key only change firstVisible and
 * selected, then call Repaint, which invalidates the pane window so it is drawn again later.
 * ActivateTab sends Help and Settings to the launcher and feature tabs to the plug-in host.
 */
#include "CHubPane.h"

#include <platform/Gdi.h>
#include <platform/Window.h>

#include <utility>

#include "HubIds.h"
#include "foundation/BlendRect.h"
#include "foundation/DpiScale.h"

namespace {

// Magenta is the transparent key: pixels of this colour in the arrows and the icon strip are not
// copied by TransparentBlt.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr const char16_t* kLabelFace = u"Tahoma";

// The labels are the program's own and are not translated.
constexpr const char16_t* kLabels[kTabCount][2] = {{u"Vimo", u"Store"}, {u"Vimo", u"Time"},   {u"Vimo", u"Clean"},
                                                   {u"Vimo", u"Alert"}, {u"Vimo", u"Adjust"}, {u"Vimo", u"Light"},
                                                   {u"Help", u""},      {u"Settings", u""}};

// An image that failed to load has no image DC, so its arrow is simply left out.
void DrawKeyed(HDC dc, const CNibImage& image, POINT at) {
  if (image.GetImageDC() == nullptr) return;
  TransparentBlt(dc, at.x, at.y, image.width, image.height, image.GetImageDC(), 0, 0, image.width, image.height, kKey);
}

}  // namespace

CHubPane::CHubPane(std::u16string pluginFolder) : plugins(std::move(pluginFolder)) {}

// The plug-ins go first, before the images are freed; the host's own destructor calls Teardown
// again, which then finds nothing loaded.
CHubPane::~CHubPane() {
  plugins.Teardown();
  ReleaseImages();
}

void CHubPane::ReleaseImages() {
  for (CNibImage* image : {&upArrow, &downArrow, &leftArrow, &rightArrow, &iconStrip}) image->Release();
}

BOOL CHubPane::LoadImages(HDC reference, HMODULE module) {
  // Releasing first means a second Layout replaces the pictures instead of adding to them.
  ReleaseImages();
  // Rounds the dpi to the nearest whole scale: 96 or 120 dpi give 1 (small pictures), 144 or 192
  // dpi give 2 (large pictures).
  const bool small = (GetScreenMetrics().dpiX + 48) / 96 == 1;
  BOOL all = TRUE;
  auto bitmap = [&](CNibImage& image, UINT smallId, UINT largeId) {
    // A failed load only clears the result; the remaining pictures are still loaded.
    if (!image.LoadBitmapImage(reference, module, small ? smallId : largeId, nullptr, 0)) all = FALSE;
  };
  bitmap(upArrow, IDB_ARROW_UP, IDB_ARROW_UP_HI);
  bitmap(downArrow, IDB_ARROW_DOWN, IDB_ARROW_DOWN_HI);
  bitmap(leftArrow, IDB_ARROW_LEFT, IDB_ARROW_LEFT_HI);
  bitmap(rightArrow, IDB_ARROW_RIGHT, IDB_ARROW_RIGHT_HI);
  if (!iconStrip.LoadPngImage(reference, module, small ? IDP_ICON_STRIP : IDP_ICON_STRIP_HI, u"PNG", nullptr)) {
    all = FALSE;
  }
  return all;
}

void CHubPane::Layout(HWND hub, int start, HMODULE module, PaneCreator create) {
  hwndHub = hub;
  for (int tab = 0; tab < kTabCount; ++tab) {
    labels[tab][0] = kLabels[tab][0];
    labels[tab][1] = kLabels[tab][1];
  }
  // The orientation is read only here; Paint, Tap and Key use this cached value until the next
  // Layout.
  orientation = PaneGeometry::CurrentOrientation();
  HDC screen = GetDC(nullptr);
  LoadImages(screen, module);
  ReleaseDC(nullptr, screen);

  // The pane window is created once; later Layouts move and reuse it.
  if (hwndPane == nullptr && create != nullptr) hwndPane = create(hub, this);
  ActivateTab(start);

  const PaneGeometry geometry(orientation);
  // The visible count depends on the orientation, so the old scroll position may be out of range:
  // landscape allows firstVisible up to 3, portrait only up to 2, so 3 becomes 2.
  firstVisible = geometry.Clamp(firstVisible);
  if (hwndPane != nullptr) {
    const RECT place = geometry.PaneRect();
    MoveWindow(hwndPane, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    ShowWindow(hwndPane, SW_SHOW);
  }
}

void CHubPane::ActivateTab(int tab) {
  // Help and Settings start another program and return without touching activeTab, so the
  // highlight stays on the last feature.
  if (tab == kTabHelp) {
    launcher_(u"peghelp", u"file:gghelp.htp#Main_Contents");
    return;
  }
  if (tab == kTabSettings) {
    launcher_(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,13,1");
    return;
  }
  FeatureTab feature{};
  // Tabs that FeatureOfTab does not map are ignored and leave activeTab unchanged.
  if (!FeatureOfTab(tab, &feature)) return;
  activeTab = tab;
  plugins.Activate(hwndHub, feature.slot, feature.kind);
  Repaint();
}

int CHubPane::Width() const {
  const RECT place = PaneGeometry(orientation).PaneRect();
  return place.right - place.left;
}

int CHubPane::Height() const {
  const RECT place = PaneGeometry(orientation).PaneRect();
  return place.bottom - place.top;
}

void CHubPane::DrawFrame(HDC dc, const RECT& cell, COLORREF colour) const {
  // The 2-pixel pen is drawn inset by 1 pixel, so the line centred on the outline stays inside the
  // cell; the fifth point closes the frame.
  HPEN pen = CreatePen(PS_SOLID, DpiScale(2), colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  const int inset = DpiScale(1);
  const POINT outline[5] = {{cell.left + inset, cell.top + inset},
                            {cell.right - inset, cell.top + inset},
                            {cell.right - inset, cell.bottom - inset},
                            {cell.left + inset, cell.bottom - inset},
                            {cell.left + inset, cell.top + inset}};
  Polyline(dc, outline, 5);
  // The old pen is selected back before the new one is deleted, because GDI should not delete an
  // object still selected into a DC.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void CHubPane::Paint(HDC dc) const {
  const PaneGeometry geometry(orientation);
  // The gradient covers the whole pane, which is why Repaint does not ask for the background to be
  // erased.
  utility.GradientFill(dc, 0, 0, Width(), Height(), topColour, bottomColour, TRUE);

  const int visibleCount = geometry.VisibleCount();
  auto isVisible = [&](int tab) { return tab >= firstVisible && tab < firstVisible + visibleCount; };
  if (isVisible(activeTab)) {
    const RECT cell = geometry.TabPlace(activeTab - firstVisible).cell;
    BlendRect(dc, &cell, kHighlight, kHighlightWeight);
    DrawFrame(dc, cell, kHighlight);
  }
  // The selection frame is drawn after the highlight, so it stays visible when both are on the
  // same tab.
  if (showSelection && isVisible(selected))
    DrawFrame(dc, geometry.TabPlace(selected - firstVisible).cell, kSelectionColour);

  const int iconSize = DpiScale(32);
  // The strip holds square icons as tall as the strip, in tab order: tab t starts at x = t *
  // height, so with a 64-pixel strip tab 3 is taken from x 192 and scaled to 32 scaled pixels.
  const int sourceSize = iconStrip.height;
  for (int v = 0; v < visibleCount; ++v) {
    const int tab = firstVisible + v;
    // Stops at the last tab even when firstVisible has not been clamped.
    if (tab >= kTabCount) break;
    const PaneTabPlace place = geometry.TabPlace(v);
    if (iconStrip.GetImageDC() != nullptr) {
      TransparentBlt(dc, place.icon.x, place.icon.y, iconSize, iconSize, iconStrip.GetImageDC(), tab * sourceSize, 0,
                     sourceSize, sourceSize, kKey);
    }
    utility.DrawLabel(place.labelX, place.line1Top, DpiScale(13), FW_NORMAL, kLabelFace, kLabels[tab][0], dc, kBlack, 1,
                      1, FALSE);
    utility.DrawLabel(place.labelX, place.line2Top, DpiScale(13), FW_NORMAL, kLabelFace, kLabels[tab][1], dc, kBlack, 1,
                      1, FALSE);
  }

  // The landscape strip runs top to bottom and scrolls with up and down arrows; the portrait strip
  // runs left to right.
  const bool landscape = orientation == PaneOrientation::kLandscape;
  if (const PaneArrow back = geometry.BackArrow(firstVisible); back.shown) {
    DrawKeyed(dc, landscape ? upArrow : leftArrow, back.at);
  }
  if (const PaneArrow forward = geometry.ForwardArrow(firstVisible); forward.shown) {
    DrawKeyed(dc, landscape ? downArrow : rightArrow, forward.at);
  }
}

void CHubPane::Tap(int x, int y) {
  const PaneGeometry geometry(orientation);
  const PaneHit hit = geometry.HitTest(x, y);
  if (hit.kind == PaneHit::Kind::kTab) {
    ActivateTab(firstVisible + hit.visible);
    return;
  }
  // A tap in the dead zone before the forward arrow does nothing, not even a repaint.
  if (hit.kind == PaneHit::Kind::kNothing) return;
  // Arrow taps only scroll; they neither select nor activate a tab.
  firstVisible = geometry.ScrollByTap(firstVisible, hit.kind);
  Repaint();
}

BOOL CHubPane::Key(UINT virtualKey) {
  // The key works on a copy; selected and firstVisible change only when the key is handled.
  PaneSelection selection{selected, firstVisible};
  const PaneKeyResult result = PaneGeometry(orientation).ApplyKey(virtualKey, &selection);
  if (result == PaneKeyResult::kIgnored) return FALSE;
  selected = selection.selected;
  firstVisible = selection.firstVisible;
  // Enter activates the selected tab, which may be Help or Settings; it does not switch on the
  // selection frame, only moves do.
  if (result == PaneKeyResult::kActivate) {
    ActivateTab(selected);
  } else {
    showSelection = true;
  }
  Repaint();
  return TRUE;
}

void CHubPane::Repaint() const {
  // FALSE leaves the background alone; Paint overdraws all of it.
  if (hwndPane != nullptr) InvalidateRect(hwndPane, nullptr, FALSE);
}
