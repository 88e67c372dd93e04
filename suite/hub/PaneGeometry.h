#pragma once
// Where things are in the hub's tab pane, and what a tap or a key does
// there. Pure functions of the orientation and the screen's dpi (every
// pixel value is written at 96 dpi and scaled one constant at a time), so
// the pane's painting, its input handling and the tests share one source.
//
// Landscape: one column of five visible tabs at the right of the screen.
// Portrait: three columns of two tabs below the feature area. A visible
// position v is tab - firstVisible.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <optional>

enum class PaneOrientation { kPortrait, kLandscape };

// The hub window's frame once it takes back the room the shell left for a
// menu bar the hub keeps hidden: when its client height is DpiScale(268)
// (portrait) or DpiScale(188) (landscape), the window moves up to
// DpiScale(26), below the title bar, keeping its left edge and width, and
// grows by DpiScale(26). Nothing when it was not shortened.
std::optional<RECT> FrameReclaimingMenuBar(const RECT& frame, int clientHeight);

// What a tap on the pane hit.
struct PaneHit {
  enum class Kind { kNothing, kTab, kBack, kForward };
  Kind kind = Kind::kNothing;
  int visible = 0;  // the visible position, for kTab
  bool operator==(const PaneHit&) const = default;
};

// The keyboard state of the pane.
struct PaneSelection {
  int selected = 1;
  int firstVisible = 0;
  bool operator==(const PaneSelection&) const = default;
};

enum class PaneKeyResult {
  kIgnored,   // not one of the pane's keys
  kMoved,     // the selection (and maybe the view) moved
  kActivate,  // Enter: activate the selected tab
};

// Where one visible tab's parts are, in pane coordinates.
struct PaneTabPlace {
  POINT icon;    // top left of the 32 x 32 icon (scaled)
  int labelX;    // the labels' centre
  int line1Top;  // top of label line 1
  int line2Top;  // top of label line 2
  RECT cell;     // the active-tab highlight
};

// A scroll arrow: shown or not, and where its top left goes.
struct PaneArrow {
  bool shown = false;
  POINT at{};
};

class PaneGeometry {
 public:
  explicit PaneGeometry(PaneOrientation orientation) : orientation_(orientation) {}
  // The orientation of the current screen (IsLandscape).
  static PaneOrientation CurrentOrientation();

  PaneOrientation Orientation() const { return orientation_; }
  // Five tabs show in landscape, six in portrait.
  int VisibleCount() const;
  // The largest firstVisible: 3 in landscape, 2 in portrait.
  int MaxFirstVisible() const;
  // The pane's rectangle in the hub window's client area: (240, 0) to
  // (360, 214) in landscape, (0, 214) to (240, 334) in portrait. Only the
  // part inside the hub window shows.
  RECT PaneRect() const;
  PaneTabPlace TabPlace(int visible) const;
  // The back (up or left) and forward (down or right) arrows at a scroll
  // position, each drawn at its bitmap's own size.
  PaneArrow BackArrow(int firstVisible) const;
  PaneArrow ForwardArrow(int firstVisible) const;

  // What a pen release at pane client (x, y) hits.
  PaneHit HitTest(int x, int y) const;
  // firstVisible after a tap's scroll: one step in landscape, one column
  // (two steps) in portrait, kept within 0..MaxFirstVisible().
  int ScrollByTap(int firstVisible, PaneHit::Kind direction) const;
  // firstVisible moved by steps (negative: back), kept in range.
  int Scroll(int firstVisible, int steps) const;
  // firstVisible kept within 0..MaxFirstVisible().
  int Clamp(int firstVisible) const;

  // Applies one key press (Enter, Left, Right) to the selection.
  PaneKeyResult ApplyKey(UINT virtualKey, PaneSelection* selection) const;

 private:
  PaneOrientation orientation_;
};
