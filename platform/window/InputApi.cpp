// Keys, the key state, beeps and the busy cursor.
#include "platform/Sound.h"
#include "platform/Window.h"
#include "window/InputRouter.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

// The system cursors are their resource numbers; the only one the screen
// shows differently is the busy mark.
constexpr std::uintptr_t kArrowCursor = 32512;
constexpr std::uintptr_t kWaitCursor = 32514;

}  // namespace

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, DWORD) {
  Engine().Backend()->InjectKey(virtualKey, (flags & KEYEVENTF_KEYUP) == 0);
}

SHORT GetAsyncKeyState(int virtualKey) { return Engine().Events().AsyncKeyState(virtualKey); }

SHORT GetKeyState(int virtualKey) { return Engine().Events().KeyState(virtualKey); }

BOOL MessageBeep(UINT type) {
  {
    auto lock = Engine().Acquire();
    Engine().BackendLocked().Beep(type);
  }
  // The sound is played and logged outside the window manager's lock.
  platform::PlayMessageBeep(type);
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
  const auto number = reinterpret_cast<std::uintptr_t>(name);
  if (instance == nullptr && (number == kArrowCursor || number == kWaitCursor)) {
    return reinterpret_cast<HCURSOR>(number);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto lock = Engine().Acquire();
  platform::InputState& input = Engine().Input();
  const HCURSOR previous = input.cursor;
  const bool wasBusy = reinterpret_cast<std::uintptr_t>(previous) == kWaitCursor;
  const bool busy = reinterpret_cast<std::uintptr_t>(cursor) == kWaitCursor;
  input.cursor = cursor;
  if (busy != wasBusy) Engine().BackendLocked().SetBusy(busy);
  return previous;
}

UINT GetDoubleClickTime() { return static_cast<UINT>(platform::InputRouter::kDoubleTapMs); }
