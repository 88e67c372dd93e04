#pragma once
// Input from the screen: pen events become pen messages for the window
// under the pen (or the one holding capture), keys become key messages for
// the focus window of the foreground window's thread. Both wait in the
// target thread's input queue, behind its posted messages. The router also
// keeps the key state and receives what the back end delivers from other
// processes.

#include <optional>

#include "window/MessageQueue.h"
#include "window/WindowBackend.h"
#include "window/WindowManager.h"

namespace platform {

class InputRouter final : public BackendEvents {
 public:
  // Two taps this close in time and place make a double tap for a class
  // with CS_DBLCLKS.
  static constexpr std::uint64_t kDoubleTapMs = 500;
  static constexpr int kDoubleTapDistance = 4;

  explicit InputRouter(WindowManager& manager) : manager_(manager) {}

  void Pen(PenAction action, POINT screen, WindowId underPen) override;
  void Key(BYTE virtualKey, bool down) override;
  void ForegroundChanged(WindowId window, bool byPen) override;
  void ForegroundTitleChanged(WindowId window) override;
  void ScreenChanged(const ScreenInfo& screen) override;
  bool DeliverPosted(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> DeliverSent(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                     std::uint32_t timeoutMs) override;

  // With the lock held: queue's thread took msg from its input queue, which
  // moves its key state.
  void Taken(MessageQueue& queue, const MSG& msg);

  // The calls of the API.
  SHORT AsyncKeyState(int virtualKey);
  SHORT KeyState(int virtualKey);
  bool Translate(const MSG& msg);

 private:
  WindowManager& manager_;
};

}  // namespace platform
