// The device-wide input rules on their own: where a tap or a key goes on a
// screen of a few windows, as both the standalone screen and the device's
// window server apply them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "window/InputPolicy.h"

namespace platform {
namespace {

// Back to front: an application window, a second one partly over it (the
// foreground window), a disabled one, a hidden one, and a topmost bar that is
// never activated.
constexpr WindowId kApp = 0x2'0000;
constexpr WindowId kFront = 0x2'0002;
constexpr WindowId kDisabled = 0x2'0004;
constexpr WindowId kHidden = 0x2'0006;
constexpr WindowId kBar = 0x2'0008;
// Owner value passed to every hot key registration below; the key tests check that a taken key
// reports this owner back.
constexpr std::uint32_t kHolder = 7;

// Only id, rect, style and exStyle are set; every other TopLevelInfo field keeps its default, and
// exStyle defaults to 0 for ordinary windows.
TopLevelInfo PolicyWindow(WindowId id, RECT rect, DWORD style, DWORD exStyle = 0) {
  TopLevelInfo info;
  info.id = id;
  info.rect = rect;
  info.style = style;
  info.exStyle = exStyle;
  return info;
}

// Windows are added back to front, so kApp ends lowest and kBar, being topmost, ends first in
// Order(); each test builds its own policy so no state leaks between cases.
InputPolicy ScreenOfFive() {
  InputPolicy policy;
  // kApp covers x 0..100, y 20..120 and kFront x 50..150, y 70..170, so they overlap on x 50..100,
  // y 70..120; the bar covers the strip y 0..20 across the whole width.
  policy.Stack().Add(PolicyWindow(kApp, RECT{0, 20, 100, 120}, WS_VISIBLE));
  policy.Stack().Add(PolicyWindow(kFront, RECT{50, 70, 150, 170}, WS_VISIBLE));
  policy.Stack().Add(PolicyWindow(kDisabled, RECT{0, 200, 100, 300}, WS_VISIBLE | WS_DISABLED));
  policy.Stack().Add(PolicyWindow(kHidden, RECT{120, 200, 220, 300}, 0));
  policy.Stack().Add(PolicyWindow(kBar, RECT{0, 0, 240, 20}, WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE));
  // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function that
  // returns a value; the call is expected to succeed since kFront is visible, enabled and
  // activatable.
  EXPECT_TRUE(policy.SetForeground(kFront, false));
  return policy;
}

// One row of the pen table: the capture set before the event, the event itself, and what the route
// and the foreground must be after it; kNoWindow in activated means nothing was activated.
struct PenCase {
  std::string what;
  WindowId capture;  // held before the event
  PenAction action;
  POINT point;
  WindowId underPen;
  WindowId activated;
  WindowId foreground;  // afterwards
};

TEST(InputPolicyTest, EachPenEventNamesTheWindowUnderItAndAPressActivatesWhatItMay) {
  // Points traced against ScreenOfFive: {10,30} lies only in kApp; {60,80} lies in both kApp and
  // kFront; {60,10} lies in the bar; {10,250} in the disabled window; {150,250} in the hidden
  // window's rect, which lacks WS_VISIBLE; {230,310} is below and right of every rect.
  const std::vector<PenCase> cases = {
      {"a press on a back window brings it forward", kNoWindow, PenAction::Down, {10, 30}, kApp, kApp, kApp},
      {"where two overlap the front one is hit", kNoWindow, PenAction::Down, {60, 80}, kFront, kNoWindow, kFront},
      {"a topmost bar is hit but never activated", kNoWindow, PenAction::Down, {60, 10}, kBar, kNoWindow, kFront},
      {"a disabled window is hit but not activated",
       kNoWindow,
       PenAction::Down,
       {10, 250},
       kDisabled,
       kNoWindow,
       kFront},
      {"a hidden window is never hit", kNoWindow, PenAction::Down, {150, 250}, kNoWindow, kNoWindow, kFront},
      {"outside every window nothing is hit", kNoWindow, PenAction::Down, {230, 310}, kNoWindow, kNoWindow, kFront},
      {"a move over a back window does not activate it", kNoWindow, PenAction::Move, {10, 30}, kApp, kNoWindow, kFront},
      {"a release over a back window does not activate it",
       kNoWindow,
       PenAction::Up,
       {10, 30},
       kApp,
       kNoWindow,
       kFront},
      {"while a window holds capture a press activates nothing",
       kFront,
       PenAction::Down,
       {10, 30},
       kApp,
       kNoWindow,
       kFront},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh screen per row, so the first row's activation of kApp does not leave kApp in front
    // for the later rows.
    InputPolicy policy = ScreenOfFive();
    // Most rows pass kNoWindow here, so no capture is held; the last row sets kFront to check that
    // capture suppresses activation.
    policy.SetCapture(c.capture);
    const PenRoute route = policy.Pen(c.action, c.point);
    // With the display on, every pen event is passed on and never changes power, and Pen leaves
    // the capture as it was.
    EXPECT_TRUE(route.pass);
    EXPECT_FALSE(route.powerChanged);
    EXPECT_EQ(route.capture, c.capture);
    EXPECT_EQ(route.underPen, c.underPen);
    EXPECT_EQ(route.activated, c.activated);
    EXPECT_EQ(policy.Foreground(), c.foreground);
    // An activated window is the front-most of the ordinary band, behind the
    // topmost bar.
    if (c.activated != kNoWindow) {
      // Order() runs front to back, so index 0 is always the topmost bar and index 1 is the
      // front-most ordinary window.
      EXPECT_EQ(policy.Stack().Order().at(1), c.activated);
    }
  }
}

TEST(InputPolicyTest, TheTapThatWakesTheDisplayReachesNoWindowButTheNextDoes) {
  InputPolicy policy = ScreenOfFive();
  // The display starts on; this toggle switches it off, and the call reports false.
  EXPECT_FALSE(policy.TogglePower());
  // The press lands over kApp alone, yet while the display is off it only wakes it: nothing is
  // passed, nothing activated, and kFront stays foreground.
  const PenRoute wake = policy.Pen(PenAction::Down, POINT{10, 30});
  EXPECT_FALSE(wake.pass);
  EXPECT_TRUE(wake.powerChanged);
  EXPECT_TRUE(policy.DisplayOn());
  EXPECT_EQ(wake.activated, kNoWindow);
  EXPECT_EQ(policy.Foreground(), kFront);
  // The move and release of the waking stroke are swallowed too, but only the press reports the
  // power change.
  for (PenAction rest : {PenAction::Move, PenAction::Up}) {
    const PenRoute swallowed = policy.Pen(rest, POINT{10, 30});
    EXPECT_FALSE(swallowed.pass);
    EXPECT_FALSE(swallowed.powerChanged);
  }
  // A new press after the waking stroke is routed normally and activates kApp, as in the first pen
  // row.
  const PenRoute next = policy.Pen(PenAction::Down, POINT{10, 30});
  EXPECT_TRUE(next.pass);
  EXPECT_EQ(next.activated, kApp);
}

// One step of the key sequence: the key and direction, whether it is passed, whether it changes
// power, which hot key message (if any) it becomes, and the window it is routed to.
struct KeyCase {
  std::string what;
  BYTE virtualKey;
  bool down;
  bool pass;
  bool powerChanged;
  UINT hotKeyMessage;  // 0: no hot key took it
  // kNoWindow whenever a hot key or the power state takes the key instead of the foreground
  // window.
  WindowId foreground;
};

TEST(InputPolicyTest, KeysGoToTheForegroundWindowUnlessAHotKeyOrThePowerButtonTakesThem) {
  InputPolicy policy = ScreenOfFive();
  // Registers Ctrl+Q for kHolder on kApp under id 5; 0 is what a successful registration returns
  // here, and the same return shows up later when a key is free again.
  ASSERT_EQ(policy.HotKeys().Register(kHolder, kApp, 5, MOD_CONTROL, 'Q'), 0u);
  // One sequence: the table's rows follow one another.
  const std::vector<KeyCase> steps = {
      {"a plain key goes to the foreground window", 'A', true, true, false, 0, kFront},
      {"its release too", 'A', false, true, false, 0, kFront},
      {"a modifier alone is a plain key", VK_CONTROL, true, true, false, 0, kFront},
      {"the held key with its modifiers goes to its holder", 'Q', true, true, false, WM_HOTKEY, kNoWindow},
      {"and its release as a key-up to the holder", 'Q', false, true, false, WM_KEYUP, kNoWindow},
      {"the modifier's release is plain", VK_CONTROL, false, true, false, 0, kFront},
      {"without the modifiers the key is plain", 'Q', true, true, false, 0, kFront},
      {"the power button reaches no window and turns the display off", VK_OFF, true, false, true, 0, kNoWindow},
      {"nor does its release", VK_OFF, false, false, false, 0, kNoWindow},
      {"the key that wakes the display reaches no window", 'B', true, false, true, 0, kNoWindow},
      {"nor does its release", 'B', false, false, false, 0, kNoWindow},
      {"the next key goes on", 'B', true, true, false, 0, kFront},
  };
  // One policy for all steps, so held modifiers and the display state carry from row to row: Ctrl
  // is down only between its press and release rows, which is why only the first Q press becomes
  // WM_HOTKEY and its release a WM_KEYUP for the holder.
  for (const KeyCase& step : steps) {
    SCOPED_TRACE(step.what);
    const KeyRoute route = policy.Key(step.virtualKey, step.down);
    EXPECT_EQ(route.pass, step.pass);
    EXPECT_EQ(route.powerChanged, step.powerChanged);
    // A hot key is reported exactly when the row names a message; 0 in the table means none.
    EXPECT_EQ(route.hotKey.has_value(), step.hotKeyMessage != 0);
    if (route.hotKey) {
      EXPECT_EQ(route.hotKey->message, step.hotKeyMessage);
      // The owner and window reported are those given at registration, not the foreground window.
      EXPECT_EQ(route.hotKey->owner, kHolder);
      EXPECT_EQ(route.hotKey->window, kApp);
    }
    // Swallowed and hot key steps name no window; every plain step names kFront.
    EXPECT_EQ(route.foreground, step.foreground);
  }
}

TEST(InputPolicyTest, WindowsThatGoTakeTheirCaptureForegroundAndHotKeysWithThem) {
  InputPolicy policy = ScreenOfFive();
  // Ctrl+Z is registered on kFront, which is also made the capture holder, so removing kFront must
  // clear all three of its holdings.
  ASSERT_EQ(policy.HotKeys().Register(kHolder, kFront, 1, MOD_CONTROL, 'Z'), 0u);
  policy.SetCapture(kFront);
  // kApp holds neither foreground nor capture; removing it reports false and leaves kFront's
  // capture in place, while removing kFront, which holds both, reports true.
  EXPECT_FALSE(policy.Remove(kApp));
  EXPECT_EQ(policy.Capture(), kFront);
  EXPECT_TRUE(policy.Remove(kFront));
  EXPECT_EQ(policy.Foreground(), kNoWindow);
  EXPECT_EQ(policy.Capture(), kNoWindow);
  // A different holder can take Ctrl+Z on another window, which shows kFront's registration left
  // with it.
  EXPECT_EQ(policy.HotKeys().Register(kHolder + 1, kBar, 2, MOD_CONTROL, 'Z'), 0u) << "the key is free again";
  // Keys reach no window until another is chosen; the bar and the disabled
  // window are never chosen.
  EXPECT_EQ(policy.Key('A', true).foreground, kNoWindow);
  // Nothing left can be chosen: kApp and kFront are gone, kDisabled has WS_DISABLED, kHidden lacks
  // WS_VISIBLE, and kBar has WS_EX_NOACTIVATE.
  EXPECT_EQ(policy.ActivateNext(), kNoWindow);
  // A visible, enabled window with an id not yet in the stack, added after the removals, becomes
  // the only candidate.
  policy.Stack().Add(PolicyWindow(kHidden + 10, RECT{0, 20, 50, 50}, WS_VISIBLE));
  EXPECT_EQ(policy.ActivateNext(), kHidden + 10);
  EXPECT_EQ(policy.Foreground(), kHidden + 10);
}

TEST(InputPolicyTest, AResetForgetsEveryHotKeyAndSwitchesTheDisplayOn) {
  InputPolicy policy = ScreenOfFive();
  // F1 with no modifiers, registered while the display is switched off just after, so Reset has
  // both a hot key and a dark display to undo.
  ASSERT_EQ(policy.HotKeys().Register(kHolder, kApp, 1, 0, VK_F1), 0u);
  EXPECT_FALSE(policy.TogglePower());
  policy.Reset();
  EXPECT_TRUE(policy.DisplayOn());
  // After Reset F1 is a plain key again and still goes to kFront, so Reset keeps the stack and the
  // foreground.
  const KeyRoute route = policy.Key(VK_F1, true);
  EXPECT_TRUE(route.pass);
  EXPECT_FALSE(route.hotKey);
  EXPECT_EQ(route.foreground, kFront);
  // An id the stack never held is refused and the foreground stays unchanged.
  EXPECT_FALSE(policy.SetForeground(0x9'9990, false)) << "a window the stack does not hold";
  EXPECT_EQ(policy.Foreground(), kFront);
}

}  // namespace
}  // namespace platform
