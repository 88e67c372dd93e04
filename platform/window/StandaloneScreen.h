#pragma once
// The screen of a process that runs without the device: the back end that
// keeps this process's top-level windows in z-order, the foreground window
// and capture, and takes pen and key input from tests (or a viewer) in the
// device's place. It acts as a device with one process, so the window
// manager behaves here exactly as it will under the device.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/HandleSource.h"
#include "window/TopLevelStack.h"
#include "window/WindowBackend.h"

namespace platform {

class StandaloneScreen final : public WindowBackend {
 public:
  // A screen of the size and dpi device.ini gives ([screen] width, height,
  // dpi; orientation=landscape swaps width and height).
  StandaloneScreen();
  explicit StandaloneScreen(ScreenInfo info);

  // WindowBackend.
  void Connect(BackendEvents* events) override;
  ScreenInfo Screen() override;
  HandleSource& Handles() override { return handles_; }
  void TopLevelCreated(const TopLevelInfo& info) override;
  void TopLevelChanged(const TopLevelInfo& info) override;
  void TopLevelDestroyed(WindowId window) override;
  void Restack(WindowId window, ZPlace place, WindowId after) override;
  void SetForeground(WindowId window, bool withOwnedPopups) override;
  void CaptureChanged(WindowId window) override;
  void SetBusy(bool busy) override;
  void Beep(UINT type) override;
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

  // What the screen shows.
  bool Busy() const;
  std::vector<UINT> Beeps() const;
  WindowId CaptureHolder() const;

 private:
  BackendEvents* Events() const;

  mutable std::mutex lock_;
  BackendEvents* events_ = nullptr;
  ScreenInfo info_;
  LocalHandleSource handles_;
  TopLevelStack stack_;
  WindowId foreground_ = kNoWindow;
  WindowId capture_ = kNoWindow;
  bool busy_ = false;
  std::vector<UINT> beeps_;
  std::unordered_map<std::u16string, UINT> messageNames_;
  UINT nextMessage_ = 0xC000;
};

}  // namespace platform
