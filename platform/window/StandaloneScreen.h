#pragma once
// The screen of a process that runs without the device: the back end that
// keeps this process's top-level windows in z-order, the foreground window
// and capture, composes their pixels onto the screen's frame buffer, and
// takes pen and key input from tests (or a viewer) in the device's place. It
// acts as a device with one process: where input goes is decided by the
// device's own InputPolicy, so the window manager behaves here exactly as it
// does under the device.
//
// Each window's pixels are copied when they are presented, on the thread
// that painted them; composing reads only those copies, so no thread ever
// reads a surface another thread may be drawing into.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/Surface.h"
#include "window/HandleSource.h"
#include "window/InputPolicy.h"
#include "window/WindowBackend.h"

namespace platform {

class StandaloneScreen final : public WindowBackend {
 public:
  // The process's screen as device.ini describes it ([screen] width,
  // height, dpi; orientation=landscape swaps width and height).
  StandaloneScreen();
  // A screen of its own size; connecting it makes it the process's screen.
  explicit StandaloneScreen(ScreenInfo info);

  // WindowBackend.
  void Connect(BackendEvents* events) override;
  ScreenInfo Screen() override;
  // One source for every standalone screen of the process: a process that
  // replaces its screen (the tests do, once per case) must still never see
  // a window number twice, since the tables kept by window number (control
  // states, dialog records, the shell helpers' records) rely on that.
  HandleSource& Handles() override;
  void TopLevelCreated(const TopLevelInfo& info) override;
  void TopLevelChanged(const TopLevelInfo& info) override;
  void TopLevelDestroyed(WindowId window) override;
  void Restack(WindowId window, ZPlace place, WindowId after) override;
  void SetForeground(WindowId window, bool withOwnedPopups) override;
  void CaptureChanged(WindowId window) override;
  void SetBusy(bool busy) override;
  // Every window is this process's: there are no others' titles to hear of.
  void WatchTitles(bool) override {}
  void Beep(UINT type) override;
  std::shared_ptr<Surface> CreateSurface(WindowId window, int width, int height) override;
  void Present(WindowId window, const RECT& dirty) override;
  std::vector<WindowId> TopLevelOrder() override;
  std::optional<TopLevelInfo> Describe(WindowId window) override;
  WindowId TopLevelAt(POINT screen) override;
  WindowId Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) override;
  WindowId Foreground() override;
  WindowId NextToActivate(WindowId preferred) override;
  bool PostForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> SendForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                     std::uint32_t timeoutMs) override;
  UINT RegisterMessageName(std::u16string_view name) override;
  void InjectKey(BYTE virtualKey, bool down) override;
  DWORD RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) override;
  bool UnregisterHotKey(WindowId window, int id) override;
  bool LendHotKey(UINT modifiers, UINT virtualKey) override;
  void ForgetHotKeys(WindowId window) override;
  // Nothing to reset: the process is alone on its screen.
  bool Reboot() override { return false; }

  // The pen and the keys, as the device's screen would send them. A pen-down
  // on a top-level window that is not in front activates it first. Call
  // them without holding any window lock, from any thread.
  void PenDown(POINT point);
  void PenMove(POINT point);
  void PenUp(POINT point);
  void Tap(POINT point);
  void KeyDown(BYTE virtualKey);
  void KeyUp(BYTE virtualKey);
  void PressKey(BYTE virtualKey);
  // Turns the screen a quarter: width and height swap, the frame buffer is
  // made anew and every window hears of it.
  void Rotate();

  // What the screen shows. Pixel is a colour as GetPixel gives it, or
  // CLR_INVALID outside the screen.
  COLORREF Pixel(POINT point) const;
  bool Busy() const;
  bool DisplayOn() const;
  std::vector<UINT> Beeps() const;
  WindowId CaptureHolder() const;
  // How many times the window manager told this screen of a capture change.
  std::size_t CaptureChanges() const;

 private:
  BackendEvents* Events() const;
  // Draws area of the frame buffer again from the presented pixels, back to
  // front; with the lock held.
  void Compose(const RECT& area);
  void ComposeAll();
  RECT BusyMark() const;
  // Delivers a pen event as the policy routes it.
  void DeliverPen(PenAction action, POINT point);

  struct Pixels {
    std::shared_ptr<Surface> live;   // what the window draws into
    std::shared_ptr<Surface> shown;  // what it presented last
  };

  mutable std::mutex lock_;
  BackendEvents* events_ = nullptr;
  ScreenInfo info_;
  std::shared_ptr<Surface> frame_;
  std::unordered_map<WindowId, Pixels> pixels_;
  InputPolicy policy_;
  bool busy_ = false;
  std::size_t captureChanges_ = 0;
  std::vector<UINT> beeps_;
  std::unordered_map<std::u16string, UINT> messageNames_;
  UINT nextMessage_ = 0xC000;
};

}  // namespace platform
