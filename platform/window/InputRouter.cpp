/*
 * Turns screen-side pen and key events into queued messages under the window manager's lock. It
 * keeps two key-state arrays: the global one in the manager's input state, moved as events arrive,
 * and each queue's own, moved by Taken as its thread retrieves input. Pen picks the capture window
 * or the deepest window under the pen, hit-tests it to choose client or non-client messages, and
 * folds fresh moves together. Key queues a windowless message on the foreground window's thread,
 * and retrieval fills in the window later. The remaining members serve deliveries from other
 * processes and the key-state and translation calls.
 */
#include "window/InputRouter.h"

#include <cstdlib>

#include "window/Activation.h"
#include "window/KeyboardLayout.h"
#include "window/MessageRouter.h"
#include "window/NonClient.h"
#include "window/QueueClock.h"
#include "window/ShellHooks.h"
#include "window/WindowPlacement.h"

namespace platform {
namespace {

// The generic key a left or right modifier also counts as.
BYTE GenericKey(BYTE virtualKey) {
  // Left and right variants map to their generic key, so a query for VK_SHIFT sees either shift; 0
  // means the key has no generic form.
  switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

void Press(std::array<BYTE, 256>& keys, BYTE virtualKey, bool down) {
  const auto apply = [&](BYTE key) {
    if (down) {
      // Each key byte keeps 0x80 for down and 0x01 as a toggle flipped on every fresh press; a
      // repeat while already down leaves the toggle. Example: Caps Lock from 0x00, pressed gives
      // 0x81, released 0x01, pressed again 0x80.
      if ((keys[key] & 0x80) == 0) keys[key] ^= 0x01;
      keys[key] |= 0x80;
    } else {
      keys[key] &= static_cast<BYTE>(~0x80);
    }
  };
  apply(virtualKey);
  // The generic byte gets the same down or up, so VK_SHIFT follows the latest left or right shift
  // event.
  if (const BYTE generic = GenericKey(virtualKey); generic != 0) apply(generic);
}

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

WPARAM PenKeys(const std::array<BYTE, 256>& keys, bool buttonDown) {
  // Only the left button, Shift and Control are reported in the flags.
  WPARAM flags = buttonDown ? MK_LBUTTON : 0;
  if ((keys[VK_SHIFT] & 0x80) != 0) flags |= MK_SHIFT;
  if ((keys[VK_CONTROL] & 0x80) != 0) flags |= MK_CONTROL;
  return flags;
}

}  // namespace

void InputRouter::Pen(PenAction action, POINT screen, WindowId underPen) {
  WindowManager::Lock lock = manager_.Acquire();
  InputState& input = manager_.Input();
  input.pen = screen;
  // Moves leave the button state; downs and ups press or release VK_LBUTTON in the global state.
  if (action != PenAction::Move) Press(input.keys, VK_LBUTTON, action == PenAction::Down);

  std::shared_ptr<Window> target;
  int hit = HTCLIENT;
  // The capturing window takes the event wherever the pen is, and hit stays HTCLIENT, so it gets
  // client messages. If the capture id is no longer found, the window under the pen is used
  // instead.
  if (input.capture != kNoWindow) target = manager_.Find(input.capture);
  // A release no window takes ends the press at once (Activation::TellCapture).
  const auto untaken = [&] {
    if (action == PenAction::Up) manager_.Focus().EndPressIfOver(nullptr);
  };
  if (!target) {
    auto topLevel = manager_.Find(underPen);
    // A disabled window (the owner of a modal dialog) takes no pen input.
    if (!topLevel || !topLevel->OnScreen() || !topLevel->Enabled()) return untaken();
    // DeepestAt descends from the top-level window to the window under the point; the hit test
    // then runs in that window's own coordinates to tell client area from frame.
    target = manager_.Find(manager_.Placement().DeepestAt(*topLevel, screen, true)->Id());
    const POINT origin = target->ScreenOrigin();
    hit = HitTestFrame(target->style, target->exStyle, target->Width(), target->Height(),
                       POINT{screen.x - origin.x, screen.y - origin.y}, manager_.Metrics());
    // A point on no part of the window drops the event as untaken.
    if (hit == HTNOWHERE) return untaken();
  }
  const bool client = hit == HTCLIENT;
  const std::uint64_t now = QueueTicks();
  UINT message = 0;
  switch (action) {
    case PenAction::Down:
      message = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
      break;
    case PenAction::Move:
      message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
      break;
    case PenAction::Up:
      message = client ? WM_LBUTTONUP : WM_NCLBUTTONUP;
      break;
  }
  if (action == PenAction::Down && client) {
    // A double tap needs the same window, a class with CS_DBLCLKS, and a previous down within 500
    // ms and 4 pixels on each axis. Example: a down at (100,100), then one at (103,98) 300 ms
    // later, gives WM_LBUTTONDBLCLK.
    const bool doubleTap = (target->Class()->style & CS_DBLCLKS) != 0 && input.lastDownWindow == target->Id() &&
                           now - input.lastDownTime <= kDoubleTapMs &&
                           std::abs(screen.x - input.lastDown.x) <= kDoubleTapDistance &&
                           std::abs(screen.y - input.lastDown.y) <= kDoubleTapDistance;
    if (doubleTap) {
      message = WM_LBUTTONDBLCLK;
      // Clearing the last window makes a third quick tap start a new pair rather than another
      // double tap.
      input.lastDownWindow = kNoWindow;
    } else {
      input.lastDownWindow = target->Id();
      input.lastDownTime = now;
      input.lastDown = screen;
    }
  }
  WPARAM wParam = static_cast<WPARAM>(hit);
  LPARAM lParam = MAKELPARAM(screen.x, screen.y);
  if (client) {
    const POINT origin = target->ClientScreenOrigin();
    // Client messages carry the modifier flags and client coordinates; non-client ones keep the
    // hit code and screen coordinates.
    wParam = PenKeys(input.keys, action != PenAction::Up && (input.keys[VK_LBUTTON] & 0x80) != 0);
    lParam = MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
  }
  MessageQueue& queue = *target->Queue();
  const MSG msg{target->Handle(), message, wParam, lParam, static_cast<DWORD>(now), screen};
  // Moves the thread has not taken yet are replaced by the newest one.
  if (message == WM_MOUSEMOVE && !queue.input.empty() && queue.input.back().message == WM_MOUSEMOVE &&
      queue.input.back().hwnd == msg.hwnd) {
    // Only a client move for the same window at the very tail is replaced; a move behind any other
    // message stays, so its order relative to downs and ups holds.
    queue.input.back() = msg;
  } else {
    queue.input.push_back(msg);
  }
  queue.Wake();
}

void InputRouter::Key(BYTE virtualKey, bool down) {
  WindowManager::Lock lock = manager_.Acquire();
  InputState& input = manager_.Input();
  // Read before Press changes the byte, to set the previous-state bit.
  const bool wasDown = (input.keys[virtualKey] & 0x80) != 0;
  Press(input.keys, virtualKey, down);
  auto foreground = manager_.Find(input.foreground);
  // With no foreground window the key still moves the global key state but is not queued.
  if (!foreground) return;
  // Bit 30: the key was down before; bit 31: it is being released.
  DWORD flags = 1;
  // lParam holds a repeat count of 1, with bit 30 for the previous state and bits 30 and 31 both
  // set on release. Example: a first press gives 0x00000001, an auto-repeat 0x40000001, a release
  // 0xC0000001.
  if (wasDown) flags |= 0x4000'0000u;
  if (!down) flags |= 0xC000'0000u;
  MessageQueue& queue = *foreground->Queue();
  // hwnd stays null; TakeInput fills in the focus window when the thread retrieves the key.
  queue.input.push_back(MSG{nullptr, static_cast<UINT>(down ? WM_KEYDOWN : WM_KEYUP), virtualKey,
                            static_cast<LPARAM>(flags), static_cast<DWORD>(QueueTicks()), input.pen});
  queue.Wake();
}

void InputRouter::ForegroundChanged(WindowId window, bool byPen) {
  WindowManager::Lock lock = manager_.Acquire();
  // A foreground change made by a tap activates with WA_CLICKACTIVE, any other with WA_ACTIVE.
  manager_.Focus().ApplyForeground(lock, window, byPen ? WA_CLICKACTIVE : WA_ACTIVE);
}

void InputRouter::ForegroundTitleChanged(WindowId window) {
  WindowManager::Lock lock = manager_.Acquire();
  // kNoWindow clears the manager's foreground record and tells shell hooks that no window is
  // active; any other window only gets a redraw notification.
  if (window == kNoWindow) {
    manager_.Input().foreground = kNoWindow;
    manager_.Hooks().Notify(HSHELL_WINDOWACTIVATED, kNoWindow);
  } else {
    manager_.Hooks().Notify(HSHELL_REDRAW, window);
  }
}

void InputRouter::ScreenChanged(const ScreenInfo& screen) {
  std::vector<HWND> topLevels;
  {
    WindowManager::Lock lock = manager_.Acquire();
    manager_.SetScreen(screen);
    for (Window* window : manager_.TopLevels()) topLevels.push_back(window->Handle());
  }
  // Each window hears of it on its own thread; the screen does not wait.
  MessageRouter::SendOptions notify;
  notify.notify = true;
  for (HWND window : topLevels) manager_.Router().Send(window, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0, notify);
}

bool InputRouter::DeliverPosted(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    WindowManager::Lock lock = manager_.Acquire();
    // The local check only fails fast; Post and Send look the window up again under their own
    // lock.
    if (!manager_.Find(window)) return false;
  }
  return manager_.Router().Post(ToHwnd(window), message, wParam, lParam);
}

std::optional<LRESULT> InputRouter::DeliverSent(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                                std::uint32_t timeoutMs) {
  {
    WindowManager::Lock lock = manager_.Acquire();
    if (!manager_.Find(window)) return std::nullopt;
  }
  MessageRouter::SendOptions options;
  options.timeoutMs = timeoutMs;
  return manager_.Router().Send(ToHwnd(window), message, wParam, lParam, options);
}

void InputRouter::Taken(MessageQueue& queue, const MSG& msg) {
  // A queue's key state moves only when its thread removes the message, so KeyState answers as of
  // the last input retrieved. Pen downs and ups also report to press tracking.
  if (IsKeyMessage(msg.message) && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)) {
    Press(queue.keyState, static_cast<BYTE>(msg.wParam), msg.message == WM_KEYDOWN);
  } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDOWN) {
    Press(queue.keyState, VK_LBUTTON, true);
    manager_.Focus().PenTaken(queue, true);
  } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
    Press(queue.keyState, VK_LBUTTON, false);
    manager_.Focus().PenTaken(queue, false);
  }
}

SHORT InputRouter::AsyncKeyState(int virtualKey) {
  // Out-of-range keys read as up instead of indexing outside the 256-byte table.
  if (virtualKey < 0 || virtualKey > 255) return 0;
  WindowManager::Lock lock = manager_.Acquire();
  // The global state gives 0x8000 when down and never reports the toggle bit.
  return (manager_.Input().keys[static_cast<std::size_t>(virtualKey)] & 0x80) != 0 ? static_cast<SHORT>(0x8000) : 0;
}

SHORT InputRouter::KeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  WindowManager::Lock lock = manager_.Acquire();
  const BYTE state = manager_.CurrentQueue()->keyState[static_cast<std::size_t>(virtualKey)];
  // The thread's state gives 0x8000 when down plus bit 0 as the toggle; Caps Lock toggled on and
  // held gives 0x8001.
  return static_cast<SHORT>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

bool InputRouter::Translate(const MSG& msg) {
  // Only WM_KEYDOWN types characters. Shift and Caps Lock come from the thread's retrieved key
  // state, not the global one.
  if (msg.message != WM_KEYDOWN) return false;
  char16_t character = 0;
  {
    WindowManager::Lock lock = manager_.Acquire();
    const auto& keys = manager_.CurrentQueue()->keyState;
    character =
        CharacterForKey(static_cast<BYTE>(msg.wParam), (keys[VK_SHIFT] & 0x80) != 0, (keys[VK_CAPITAL] & 0x01) != 0);
  }
  // A key that types nothing posts no WM_CHAR. A typed one is posted with the key's lParam, behind
  // messages already posted.
  if (character == 0) return false;
  return manager_.Router().Post(msg.hwnd, WM_CHAR, character, msg.lParam);
}

}  // namespace platform
