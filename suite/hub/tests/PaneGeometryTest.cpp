// The tab pane's geometry at both resolutions and orientations: what a tap
// hits, how far a tap or a key scrolls, and where the tabs and arrows go.
#include "PaneGeometry.h"

#include <gtest/gtest.h>
#include <platform/VirtualKeys.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DpiScale.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

constexpr PaneOrientation kPortrait = PaneOrientation::kPortrait;
constexpr PaneOrientation kLandscape = PaneOrientation::kLandscape;
using Kind = PaneHit::Kind;

// The screen's dpi decides the scaling; its size does not matter here. The
// process's screen is the standalone screen the window manager uses, as in
// the program.
class ScreenAt {
 public:
  // The size follows from the dpi (240×320 at 96, otherwise 480×640). ReadScreenMetrics runs after
  // the backend is switched, so scaling uses this screen's dpi rather than the previous one's.
  explicit ScreenAt(int dpi) {
    screen_ = std::make_shared<platform::StandaloneScreen>(
        platform::ScreenInfo{dpi == 96 ? 240 : 480, dpi == 96 ? 320 : 640, dpi});
    platform::WindowManager::Instance().UseBackend(screen_);
    ReadScreenMetrics();
  }

 private:
  // Declared before screen_, so each ScreenAt's device root exists before the screen is made and
  // outlives it.
  platform::testing::ScopedDeviceRoot root_;
  std::shared_ptr<platform::StandaloneScreen> screen_;
};

// One tap at pane client (x, y) in one orientation and dpi, and the hit it must give.
struct HitCase {
  PaneOrientation orientation;
  int dpi;
  int x, y;
  PaneHit hit;
};

// The names are indexed by the enum's value, so they must stay in Kind's order: nothing, tab,
// back, forward.
std::string Describe(const PaneHit& hit) {
  const char* kinds[] = {"nothing", "tab", "back", "forward"};
  return std::string(kinds[static_cast<int>(hit.kind)]) +
         (hit.kind == Kind::kTab ? " " + std::to_string(hit.visible) : "");
}

TEST(PaneGeometryHitTest, NamesWhatATapHits) {
  // Portrait tabs fill each column top row first: at 96 dpi x 72 starts tab 2 and y 40 starts row
  // 1. Landscape boundaries fall at 43 + 40k at 96 dpi (43, 83, 123, 163, 203) and at 86 + 80k at
  // 192 dpi (86, 166, … 406). The gap after each icon counts toward the next tab.
  const HitCase cases[] = {
      // Portrait at 96 dpi: margin 11, columns 72 wide, rows 40 high.
      {kPortrait, 96, 0, 10, {Kind::kBack}},
      {kPortrait, 96, 10, 70, {Kind::kBack}},
      {kPortrait, 96, 11, 0, {Kind::kTab, 0}},
      {kPortrait, 96, 71, 39, {Kind::kTab, 0}},
      {kPortrait, 96, 11, 40, {Kind::kTab, 1}},
      {kPortrait, 96, 72, 10, {Kind::kTab, 2}},
      {kPortrait, 96, 143, 79, {Kind::kTab, 3}},
      {kPortrait, 96, 144, 0, {Kind::kTab, 4}},
      {kPortrait, 96, 215, 60, {Kind::kTab, 5}},
      {kPortrait, 96, 216, 10, {Kind::kNothing}},
      {kPortrait, 96, 227, 10, {Kind::kNothing}},
      {kPortrait, 96, 228, 10, {Kind::kForward}},
      // Portrait at 192 dpi: margin 22, pitch 144, rows 80 high.
      {kPortrait, 192, 21, 10, {Kind::kBack}},
      {kPortrait, 192, 22, 79, {Kind::kTab, 0}},
      {kPortrait, 192, 22, 80, {Kind::kTab, 1}},
      {kPortrait, 192, 144, 0, {Kind::kTab, 2}},
      {kPortrait, 192, 431, 150, {Kind::kTab, 5}},
      {kPortrait, 192, 432, 0, {Kind::kNothing}},
      {kPortrait, 192, 454, 0, {Kind::kNothing}},
      {kPortrait, 192, 455, 0, {Kind::kForward}},
      // Landscape at 96 dpi: edge 11, icons 32 high with gaps of 8.
      {kLandscape, 96, 50, 10, {Kind::kBack}},
      {kLandscape, 96, 50, 11, {Kind::kTab, 0}},
      {kLandscape, 96, 0, 42, {Kind::kTab, 0}},
      {kLandscape, 96, 119, 43, {Kind::kTab, 1}},
      {kLandscape, 96, 50, 122, {Kind::kTab, 2}},
      {kLandscape, 96, 50, 123, {Kind::kTab, 3}},
      {kLandscape, 96, 50, 202, {Kind::kTab, 4}},
      {kLandscape, 96, 50, 203, {Kind::kForward}},
      // Landscape at 192 dpi: edge 22, icons 64, gaps 16.
      {kLandscape, 192, 50, 21, {Kind::kBack}},
      {kLandscape, 192, 50, 22, {Kind::kTab, 0}},
      {kLandscape, 192, 50, 165, {Kind::kTab, 1}},
      {kLandscape, 192, 50, 166, {Kind::kTab, 2}},
      {kLandscape, 192, 50, 405, {Kind::kTab, 4}},
      {kLandscape, 192, 50, 406, {Kind::kForward}},
  };
  for (const HitCase& c : cases) {
    // A fresh screen for every case, because the dpi changes between cases and the scaling must
    // follow it.
    ScreenAt screen(c.dpi);
    const PaneHit hit = PaneGeometry(c.orientation).HitTest(c.x, c.y);
    EXPECT_EQ(hit, c.hit) << (c.orientation == kPortrait ? "portrait " : "landscape ") << c.dpi << " dpi at " << c.x
                          << "," << c.y << ": " << Describe(hit) << ", expected " << Describe(c.hit);
  }
}

// Taps applied in order from firstVisible; expected is the first visible tab afterwards.
struct ScrollCase {
  PaneOrientation orientation;
  int firstVisible;
  std::vector<Kind> taps;
  int expected;
};

TEST(PaneGeometryScroll, TapsScrollAStepInLandscapeAndAColumnInPortraitWithinRange) {
  // Forward moves two tabs (a column) in portrait and one in landscape. The view stops at 2 in
  // portrait (six shown) and at 3 in landscape (five shown), so both end at tab 7. For example,
  // two forwards from 0 in portrait still give 2. Tab and nothing taps leave the view unchanged.
  const ScrollCase cases[] = {
      {kPortrait, 0, {Kind::kForward}, 2},
      {kPortrait, 0, {Kind::kForward, Kind::kForward}, 2},
      {kPortrait, 2, {Kind::kBack}, 0},
      {kPortrait, 0, {Kind::kBack}, 0},
      {kPortrait, 1, {Kind::kForward}, 2},
      {kLandscape, 0, {Kind::kForward}, 1},
      {kLandscape, 0, {Kind::kForward, Kind::kForward, Kind::kForward, Kind::kForward, Kind::kForward}, 3},
      {kLandscape, 3, {Kind::kBack, Kind::kBack}, 1},
      {kLandscape, 0, {Kind::kBack}, 0},
      {kLandscape, 2, {Kind::kTab, Kind::kNothing}, 2},
  };
  ScreenAt screen(96);
  for (const ScrollCase& c : cases) {
    const PaneGeometry geometry(c.orientation);
    int firstVisible = c.firstVisible;
    // Each tap starts from the position the previous tap left.
    for (Kind tap : c.taps) firstVisible = geometry.ScrollByTap(firstVisible, tap);
    EXPECT_EQ(firstVisible, c.expected) << (c.orientation == kPortrait ? "portrait" : "landscape") << " from "
                                        << c.firstVisible << " after " << c.taps.size() << " taps";
  }
}

TEST(PaneGeometryScroll, ClampKeepsTheViewInRangeForEachOrientation) {
  ScreenAt screen(96);
  // Clamp bounds the first visible tab to 0 through the orientation's last start: 3 becomes 2 in
  // portrait, stays 3 in landscape, and -1 becomes 0.
  EXPECT_EQ(PaneGeometry(kPortrait).Clamp(3), 2);
  EXPECT_EQ(PaneGeometry(kLandscape).Clamp(3), 3);
  EXPECT_EQ(PaneGeometry(kLandscape).Clamp(-1), 0);
  EXPECT_EQ(PaneGeometry(kPortrait).VisibleCount(), 6);
  EXPECT_EQ(PaneGeometry(kLandscape).VisibleCount(), 5);
}

// A start selection as {selected, firstVisible}, the keys pressed, the selection expected and the
// result of the last press.
struct KeyCase {
  PaneOrientation orientation;
  PaneSelection start;
  std::vector<UINT> presses;
  PaneSelection end;
  PaneKeyResult lastResult;
};

TEST(PaneGeometryKeys, EachPressMovesTheSelectionOnceAndScrollsItIntoView) {
  // When the selection leaves the view, the view follows it. Portrait {5,0} Right gives {6,2},
  // because tab 6 is past the six shown from 0. Landscape {4,0} Right gives {5,1}. At either end
  // (7 Right, 0 Left) the selection stays put, yet the result is still kMoved.
  const KeyCase cases[] = {
      // One press of Right moves the selection by one.
      {kPortrait, {1, 0}, {VK_RIGHT}, {2, 0}, PaneKeyResult::kMoved},
      // From the last visible portrait tab a column comes into view.
      {kPortrait, {5, 0}, {VK_RIGHT}, {6, 2}, PaneKeyResult::kMoved},
      {kPortrait, {7, 2}, {VK_RIGHT}, {7, 2}, PaneKeyResult::kMoved},
      {kPortrait, {2, 2}, {VK_LEFT}, {1, 0}, PaneKeyResult::kMoved},
      {kPortrait, {0, 0}, {VK_LEFT}, {0, 0}, PaneKeyResult::kMoved},
      {kPortrait, {1, 0}, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, {6, 2}, PaneKeyResult::kMoved},
      {kLandscape, {4, 0}, {VK_RIGHT}, {5, 1}, PaneKeyResult::kMoved},
      {kLandscape, {3, 0}, {VK_RIGHT}, {4, 0}, PaneKeyResult::kMoved},
      {kLandscape, {3, 3}, {VK_LEFT}, {2, 2}, PaneKeyResult::kMoved},
      {kLandscape, {7, 3}, {VK_RIGHT}, {7, 3}, PaneKeyResult::kMoved},
      {kLandscape,
       {1, 0},
       {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT},
       {7, 3},
       PaneKeyResult::kMoved},
      // Enter asks for the selected tab and moves nothing; other keys are
      // not the pane's.
      {kPortrait, {4, 2}, {VK_RETURN}, {4, 2}, PaneKeyResult::kActivate},
      {kLandscape, {4, 2}, {VK_UP}, {4, 2}, PaneKeyResult::kIgnored},
  };
  ScreenAt screen(96);
  for (const KeyCase& c : cases) {
    const PaneGeometry geometry(c.orientation);
    PaneSelection selection = c.start;
    // Starts as kIgnored, so an empty press list would compare as ignored. Only the last press's
    // result is kept.
    PaneKeyResult result = PaneKeyResult::kIgnored;
    for (UINT key : c.presses) result = geometry.ApplyKey(key, &selection);
    EXPECT_EQ(selection, c.end) << (c.orientation == kPortrait ? "portrait" : "landscape") << " from "
                                << c.start.selected << "/" << c.start.firstVisible << ": got " << selection.selected
                                << "/" << selection.firstVisible;
    EXPECT_EQ(result, c.lastResult);
  }
}

// Where visible tab `visible` is drawn for one orientation and dpi.
struct PlaceCase {
  PaneOrientation orientation;
  int dpi;
  int visible;
  PaneTabPlace place;
};

TEST(PaneGeometryPlaces, TabsSitOnTheirGridScaledConstantByConstant) {
  // Landscape icon y is the edge plus 40 (or 80) per step. Tab 2 at 96 dpi: 11 + 2×40 = 91. Tab 4
  // at 192 dpi: 22 + 4×80 = 342. Portrait tab 5 at 96 dpi sits in column 2, row 1: cell left 11 +
  // 2×72 = 155, top 40.
  const PlaceCase cases[] = {
      {kLandscape, 96, 2, {{4, 91}, 56, 92, 106, {0, 90, 80, 124}}},
      {kLandscape, 192, 4, {{8, 342}, 112, 344, 372, {0, 340, 160, 408}}},
      {kPortrait, 96, 0, {{11, 4}, 63, 5, 18, {11, 0, 83, 40}}},
      {kPortrait, 96, 5, {{155, 44}, 207, 45, 58, {155, 40, 227, 80}}},
      // DpiScale(83) is 166 at 192 dpi: each constant is scaled alone.
      {kPortrait, 192, 3, {{166, 88}, 270, 90, 116, {166, 80, 310, 160}}},
  };
  for (const PlaceCase& c : cases) {
    ScreenAt screen(c.dpi);
    const PaneTabPlace place = PaneGeometry(c.orientation).TabPlace(c.visible);
    // Every EXPECT below carries the dpi and tab, so a failing field names its case.
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, tab " + std::to_string(c.visible));
    EXPECT_EQ(place.icon.x, c.place.icon.x);
    EXPECT_EQ(place.icon.y, c.place.icon.y);
    EXPECT_EQ(place.labelX, c.place.labelX);
    EXPECT_EQ(place.line1Top, c.place.line1Top);
    EXPECT_EQ(place.line2Top, c.place.line2Top);
    EXPECT_EQ(place.cell.left, c.place.cell.left);
    EXPECT_EQ(place.cell.top, c.place.cell.top);
    EXPECT_EQ(place.cell.right, c.place.cell.right);
    EXPECT_EQ(place.cell.bottom, c.place.cell.bottom);
  }
}

TEST(PaneGeometryPlaces, PaneAndArrowsFollowTheOrientationAndScrollPosition) {
  {
    ScreenAt screen(96);
    const RECT portrait = PaneGeometry(kPortrait).PaneRect();
    // Edges compared as one vector, so a mismatch prints all four.
    EXPECT_EQ((std::vector<LONG>{portrait.left, portrait.top, portrait.right, portrait.bottom}),
              (std::vector<LONG>{0, 214, 240, 334}));
    const PaneGeometry landscape(kLandscape);
    // An arrow shows only when it can scroll. In landscape, back is hidden at first visible 0 and
    // forward at the last start, 3. In portrait, forward disappears at 2.
    EXPECT_FALSE(landscape.BackArrow(0).shown);
    EXPECT_TRUE(landscape.ForwardArrow(0).shown);
    EXPECT_EQ(landscape.ForwardArrow(0).at.y, 202);
    EXPECT_TRUE(landscape.BackArrow(3).shown);
    EXPECT_EQ(landscape.BackArrow(3).at.x, 30);
    EXPECT_EQ(landscape.BackArrow(3).at.y, 2);
    EXPECT_FALSE(landscape.ForwardArrow(3).shown);
  }
  {
    ScreenAt screen(192);
    const RECT landscape = PaneGeometry(kLandscape).PaneRect();
    EXPECT_EQ((std::vector<LONG>{landscape.left, landscape.top, landscape.right, landscape.bottom}),
              (std::vector<LONG>{480, 0, 720, 428}));
    const PaneGeometry portrait(kPortrait);
    EXPECT_TRUE(portrait.BackArrow(1).shown);
    EXPECT_TRUE(portrait.ForwardArrow(1).shown);
    EXPECT_EQ(portrait.BackArrow(1).at.x, 4);
    EXPECT_EQ(portrait.BackArrow(1).at.y, 60);
    EXPECT_EQ(portrait.ForwardArrow(1).at.x, 456);
    EXPECT_FALSE(portrait.ForwardArrow(2).shown);
  }
}

// A frame and its client height at one dpi; expected is the enlarged frame, or nothing when the
// frame is left alone.
struct ReclaimCase {
  int dpi;
  RECT frame;
  int clientHeight;
  std::optional<RECT> expected;
};

TEST(HubFrame, TakesBackTheMenuBarsRoomOnlyWhenTheShellLeftIt) {
  // The heights that qualify scale with dpi. 268 is reclaimed at 96 dpi but refused at 192, where
  // 536 is the one that qualifies.
  const ReclaimCase cases[] = {
      // Portrait and landscape heights left for a menu bar: back below the
      // title bar, a bar taller, the left edge and width kept.
      {96, {0, 52, 240, 320}, 268, RECT{0, 26, 240, 320}},
      {96, {10, 40, 330, 228}, 188, RECT{10, 26, 330, 240}},
      {192, {0, 104, 480, 640}, 536, RECT{0, 52, 480, 640}},
      // Any other height is the window's own.
      {96, {0, 26, 240, 320}, 294, std::nullopt},
      {192, {0, 104, 480, 640}, 268, std::nullopt},
  };
  for (const ReclaimCase& c : cases) {
    ScreenAt screen(c.dpi);
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, client height " + std::to_string(c.clientHeight));
    const std::optional<RECT> frame = FrameReclaimingMenuBar(c.frame, c.clientHeight);
    // ASSERT rather than EXPECT, so a missing frame is never dereferenced below.
    ASSERT_EQ(frame.has_value(), c.expected.has_value());
    if (!frame) continue;
    EXPECT_EQ((std::vector<LONG>{frame->left, frame->top, frame->right, frame->bottom}),
              (std::vector<LONG>{c.expected->left, c.expected->top, c.expected->right, c.expected->bottom}));
  }
}

}  // namespace
