#pragma once
// The narrow interface where the window manager meets what lies outside
// its process: the screen and the windows of other processes. Standalone,
// StandaloneScreen implements it in-process; under the device, a client of
// the device's socket does, so that the engine stays the same in both modes.
//
// What crosses: top-level windows (registration, state, z-order, pixels),
// the foreground window and pen capture, messages to windows of other
// processes, the device-wide message names and window search, input arriving
// from the screen, and the busy cursor and beeps. Child windows never
// cross; they paint into their top-level window's surface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/Surface.h"
#include "platform/WindowTypes.h"
#include "window/HandleSource.h"
#include "window/WindowId.h"

namespace platform {

struct ScreenInfo {
  int width = 240;
  int height = 320;
  int dpi = 96;
};

// What the device knows of a top-level window.
struct TopLevelInfo {
  WindowId id = kNoWindow;
  WindowId owner = kNoWindow;
  std::u16string className;
  std::u16string title;
  RECT rect{0, 0, 0, 0};  // screen coordinates
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD processId = 0;
  DWORD threadId = 0;

  // Shown and not minimized: composed onto the screen and hit by the pen.
  bool OnScreen() const { return (style & WS_VISIBLE) != 0 && (style & WS_MINIMIZE) == 0; }
  bool Topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
  // May become the foreground window: on screen, enabled and not marked
  // WS_EX_NOACTIVATE (the shell's title bar, menus and drop lists never are).
  bool Activatable() const { return OnScreen() && (style & WS_DISABLED) == 0 && (exStyle & WS_EX_NOACTIVATE) == 0; }
};

// Where SetWindowPos puts a top-level window in the z-order.
enum class ZPlace { Top, Bottom, Topmost, NoTopmost, After };

enum class PenAction { Down, Move, Up };

// Implemented by the window manager. The back end calls it from any thread
// but never while holding a lock of its own, since these calls take the
// window manager's lock and the window manager calls the back end with it.
class BackendEvents {
 public:
  virtual ~BackendEvents() = default;
  // Pen input at a screen point, already routed to this process.
  // underPen is the front-most top-level window on screen under the point
  // as the back end's z-order had it when it routed the event (kNoWindow:
  // none), so the process needs not ask.
  virtual void Pen(PenAction action, POINT screen, WindowId underPen) = 0;
  virtual void Key(BYTE virtualKey, bool down) = 0;
  // The device's foreground window changed: a tap on it (byPen) or another
  // process's doing.
  virtual void ForegroundChanged(WindowId window, bool byPen) = 0;
  // The screen was rotated or resized; every top-level window of this
  // process hears of it through WM_SETTINGCHANGE (SETTINGCHANGE_RESET).
  virtual void ScreenChanged(const ScreenInfo& screen) = 0;
  // Another process changed the title of the device's foreground window, or
  // the foreground window went away and none followed (kNoWindow). Heard
  // only while WatchTitles is on.
  virtual void ForegroundTitleChanged(WindowId window) = 0;
  // A message from another process to a window of this one. Posting
  // returns false when the window is not here; sending waits for the answer
  // at most timeoutMs of device time.
  virtual bool DeliverPosted(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual std::optional<LRESULT> DeliverSent(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                             std::uint32_t timeoutMs) = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Where input and other processes' messages go from now on; null stops
  // them. The object stays valid until it is replaced.
  virtual void Connect(BackendEvents* events) = 0;
  virtual ScreenInfo Screen() = 0;
  virtual HandleSource& Handles() = 0;

  // Notifications. They may be called with the window manager's lock held,
  // so they must not wait for anything and must not call BackendEvents.
  virtual void TopLevelCreated(const TopLevelInfo& info) = 0;
  virtual void TopLevelChanged(const TopLevelInfo& info) = 0;
  virtual void TopLevelDestroyed(WindowId window) = 0;
  // after is the window to go below for ZPlace::After.
  virtual void Restack(WindowId window, ZPlace place, WindowId after) = 0;
  virtual void SetForeground(WindowId window, bool withOwnedPopups) = 0;
  // The window that holds pen capture, kNoWindow when none does; the pen
  // goes to it wherever it is on the screen.
  virtual void CaptureChanged(WindowId window) = 0;
  virtual void SetBusy(bool busy) = 0;
  // Whether this process wants ForegroundTitleChanged (a shell hook window
  // exists). The back end says nothing of this process's own changes.
  virtual void WatchTitles(bool watch) = 0;
  virtual void Beep(UINT type) = 0;
  // A top-level window's pixels live in a surface the back end makes (under
  // the device, in memory the device reads); its children paint into it.
  // Null when no surface of that size can be made.
  virtual std::shared_ptr<Surface> CreateSurface(WindowId window, int width, int height) = 0;
  // The window's pixels in dirty (window coordinates) are new; called on
  // the thread that painted them, right after it did.
  virtual void Present(WindowId window, const RECT& dirty) = 0;

  // Queries and requests. They are called without the window manager's
  // lock, since under the device they wait for an answer.
  // Every top-level window of the device, front to back.
  virtual std::vector<WindowId> TopLevelOrder() = 0;
  virtual std::optional<TopLevelInfo> Describe(WindowId window) = 0;
  // The front-most top-level window on screen under a screen point.
  virtual WindowId TopLevelAt(POINT screen) = 0;
  // A top-level window by class and title, each compared without case when
  // given.
  virtual WindowId Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) = 0;
  virtual WindowId Foreground() = 0;
  // The window to activate when the active one went away: preferred (the
  // departed window's owner) when it is on screen and enabled, else the
  // front-most such window that is not a tool window; kNoWindow for none.
  virtual WindowId NextToActivate(WindowId preferred) = 0;
  // Messages to windows of other processes; they carry integers only.
  // Posting returns false when no process has the window.
  virtual bool PostForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The answer, or nothing when the window does not exist or the time ran
  // out.
  virtual std::optional<LRESULT> SendForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                             std::uint32_t timeoutMs) = 0;
  // A message number from 0xC000 on, the same for a name in every process.
  virtual UINT RegisterMessageName(std::u16string_view name) = 0;
  // A key event a program made (keybd_event); it reaches the foreground
  // window of the device like a key of the hardware.
  virtual void InjectKey(BYTE virtualKey, bool down) = 0;

  // Hot keys of the device (HotKeyTable.h says where their keys go).
  // RegisterHotKey answers 0 or the error code; the window must be this
  // process's.
  virtual DWORD RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) = 0;
  virtual bool UnregisterHotKey(WindowId window, int id) = 0;
  // UnregisterFunc1: the key's holder lends it until it is free again.
  virtual bool LendHotKey(UINT modifiers, UINT virtualKey) = 0;
  // A window of this process that held hot keys was destroyed. A
  // notification: it may be called with the window manager's lock held.
  virtual void ForgetHotKeys(WindowId window) = 0;
  // Soft reset of the device: every program ends, this one too, and the
  // shell starts again. False when this back end has no device to reset.
  virtual bool Reboot() = 0;
};

}  // namespace platform
