#pragma once
// The hub's tab pane: eight tabs (six features, Help, Settings) in a strip
// beside the feature area, scrolled with arrows, taps and the Left and
// Right keys; the active feature tab is highlighted in orange. It also owns
// the plug-in host, since activating a feature tab is what loads the
// plug-ins.
//
// The pane's state and drawing are usable without its window: Paint draws
// into any DC, Tap and Key take pane coordinates and keys. Only the UI
// thread uses it.

#include <platform/GdiTypes.h>
#include <platform/Modules.h>

#include <string>

#include "CPluginHost.h"
#include "PaneGeometry.h"
#include "ProgramLauncher.h"
#include "foundation/CNibImage.h"
#include "foundation/CNibUtility.h"

class CHubPane {
 public:
  static constexpr COLORREF kHighlight = RGB(230, 146, 0);
  static constexpr int kHighlightWeight = 100;
  static constexpr COLORREF kSelectionColour = RGB(88, 127, 164);

  // pluginFolder: where the feature libraries are loaded from, with its
  // trailing backslash.
  explicit CHubPane(std::u16string pluginFolder);
  // Tears the plug-ins down (in slot order), then frees the images.
  virtual ~CHubPane();
  CHubPane(const CHubPane&) = delete;
  CHubPane& operator=(const CHubPane&) = delete;

  // Lays the pane out for the current screen: remembers hub, reloads the
  // images for the scale factor from module, creates the pane window when
  // there is none (create: null makes none, for drawing alone), activates
  // start, keeps the scroll position in range, then moves and shows the
  // pane window.
  using PaneCreator = HWND (*)(HWND hub, CHubPane* pane);
  void Layout(HWND hub, int start, HMODULE module, PaneCreator create);

  // Loads the four arrows and the icon strip for the screen's scale factor:
  // the 96-dpi pictures when (dpi + 48) / 96 is 1, else the large ones.
  // FALSE when any is missing; what loaded is drawn.
  BOOL LoadImages(HDC reference, HMODULE module);

  // Tabs 0-5 activate their feature, 6 starts the help viewer, 7 the
  // settings page; other values are ignored.
  void ActivateTab(int tab);

  // Draws the pane, its size, into dc at (0, 0): gradient, highlight of the
  // active tab, the keyboard selection once keys were used, the visible
  // tabs' icons and labels, the arrows.
  void Paint(HDC dc) const;
  int Width() const;
  int Height() const;

  // A pen release at pane client (x, y): activates the tab hit, or scrolls.
  void Tap(int x, int y);
  // One key press (Enter, Left, Right); FALSE for other keys.
  BOOL Key(UINT virtualKey);

  void SetLauncher(ProgramLauncher launcher) { launcher_ = launcher; }
  const CPluginHost& Plugins() const { return plugins; }
  CPluginHost& Plugins() { return plugins; }

  HWND hwndPane = nullptr;
  HWND hwndHub = nullptr;
  int firstVisible = 0;
  int selected = 1;
  int activeTab = kNoActiveTab;
  // Set by the first key that moves the selection; from then on the
  // selection is framed, so pen users never see a second frame.
  bool showSelection = false;
  COLORREF topColour = RGB(169, 169, 121);
  COLORREF bottomColour = RGB(255, 255, 255);
  PaneOrientation orientation = PaneOrientation::kPortrait;

 private:
  void Repaint() const;
  void DrawFrame(HDC dc, const RECT& cell, COLORREF colour) const;
  void ReleaseImages();

  CNibUtility utility;
  CNibImage upArrow;
  CNibImage downArrow;
  CNibImage leftArrow;
  CNibImage rightArrow;
  CNibImage iconStrip;
  const char16_t* labels[kTabCount][2] = {};
  CPluginHost plugins;
  ProgramLauncher launcher_ = &StartProgram;
};
