/*
 * Creates and destroys windows. Create resolves the owner, class and parent, files the Window with
 * the manager and tells the back end of a top-level one, then sends WM_NCCREATE, WM_CREATE,
 * WM_SIZE and WM_MOVE and shows it if asked, checking after each send because a handler may
 * destroy the window. Destruction runs in stages: DestroyTree takes owned pop-ups first,
 * SendDestroy marks a tree Destroying and sends WM_DESTROY parents first, Finish sends
 * WM_NCDESTROY children first, and Unlink clears the window from queues, input state, its parent
 * or the back end, and the manager.
 */
#include "window/WindowLifecycle.h"

#include <algorithm>

#include "gdi/Screen.h"
#include "platform/WideText.h"
#include "window/Activation.h"
#include "window/BuiltinClasses.h"
#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/PaintEngine.h"
#include "window/ShellHooks.h"
#include "window/WindowPlacement.h"

namespace platform {
namespace {

// Destroying and Destroyed windows count as gone, so no destruction message reaches them twice.
bool Live(const Window& window) {
  return window.stage == Window::Stage::Creating || window.stage == Window::Stage::Alive;
}

}  // namespace

// Leaves the title bar's height clear above the window; the max keeps bottom from falling above
// top on a very short screen.
RECT WindowLifecycle::DefaultRect(const ScreenInfo& screen) {
  const int titleBar = ScaleToDpi(kTitleBarHeight96, screen.dpi);
  return RECT{0, titleBar, screen.width, std::max(titleBar, screen.height)};
}

HWND WindowLifecycle::Create(const CreateRequest& request) {
  EnsureBuiltinClasses();
  const bool child = (request.style & WS_CHILD) != 0;
  const WindowId parentId = ToId(request.parent);
  const bool hasParent = request.parent != nullptr && parentId != kDesktopWindow;
  WindowId owner = kNoWindow;
  if (!child && hasParent) {
    Lock lock = manager_.Acquire();
    if (auto local = manager_.Find(parentId)) {
      owner = local->TopLevel().Id();
    } else {
      // Released first because Describe is a query that the back end answers without the manager's
      // lock.
      lock.unlock();
      // An owner in another process is known only to the device.
      if (parentId < kFirstWindowId || !manager_.Backend()->Describe(parentId)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      owner = parentId;
    }
  }

  Lock lock = manager_.Acquire();
  auto windowClass = manager_.Classes().Find(request.className);
  if (!windowClass) {
    // Registrars run without the engine lock; the lock is taken again either way, since everything
    // below needs it.
    lock.unlock();
    if (RunBuiltinClassRegistrars()) {
      lock.lock();
      windowClass = manager_.Classes().Find(request.className);
    } else {
      lock.lock();
    }
  }
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Window> parent;
  if (child) {
    if (!hasParent) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    parent = manager_.Find(parentId);
    if (!parent || parent->stage == Window::Stage::Destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  auto id = manager_.NewWindowId();
  if (!id) {
    SetLastError(id.error().code);
    return nullptr;
  }

  auto window = std::make_shared<Window>(*id, windowClass, manager_.CurrentQueue());
  int x = request.x;
  int y = request.y;
  int width = request.width;
  int height = request.height;
  if (child) {
    // For a child, CW_USEDEFAULT in x zeroes both x and y, and in width zeroes both width and
    // height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    const RECT fallback = DefaultRect(manager_.Screen());
    if (x == CW_USEDEFAULT) {
      x = fallback.left;
      y = fallback.top;
    }
    if (width == CW_USEDEFAULT) {
      width = fallback.right - fallback.left;
      height = fallback.bottom - fallback.top;
    }
  }
  // Negative sizes become 0, so the rect is never inverted.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // WS_VISIBLE is set by showing the window once it is made, as on the
  // handheld: during WM_CREATE it is not yet visible.
  window->style = request.style & ~static_cast<DWORD>(WS_VISIBLE);
  window->exStyle = request.exStyle;
  window->rect = RECT{x, y, x + width, y + height};
  window->client = ClientAreaFor(window->style, window->exStyle, width, height, manager_.Metrics());
  // For a child the menu argument carries the control id.
  window->controlId = child ? static_cast<LONG>(reinterpret_cast<std::intptr_t>(request.menu)) : 0;
  window->instance = request.instance;
  window->procToken = windowClass->procToken;
  window->owner = owner;
  if (parent) {
    // A new child goes to the bottom of its siblings, so that creation order
    // is the order of GW_HWNDNEXT (and of a dialog's tab stops).
    window->parent = parent.get();
    parent->children.push_back(window);
  }
  // Counted before any message is sent; Unlink lowers it again on every destruction path.
  ++windowClass->windows;
  manager_.AddWindow(window);
  if (window->IsTopLevel()) manager_.BackendLocked().TopLevelCreated(manager_.Describe(*window));

  CREATESTRUCT create{request.param,
                      request.instance,
                      request.menu,
                      request.parent,
                      height,
                      width,
                      y,
                      x,
                      static_cast<LONG>(request.style),
                      request.windowName,
                      request.className,
                      request.exStyle};
  MessageRouter& router = manager_.Router();
  // WM_NCCREATE answering 0 refuses the window; it is already filed, so it is finished with
  // WM_NCDESTROY only, skipping WM_DESTROY.
  if (router.Call(lock, window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    if (window->Alive()) {
      window->stage = Window::Stage::Destroying;
      Finish(lock, window);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!window->Alive()) return nullptr;
  // WM_CREATE answering -1 destroys the whole tree, including children the handler made.
  if (router.Call(lock, window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (window->Alive()) DestroyTree(lock, window);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Catches DestroyWindow called from inside WM_CREATE.
  if (window->stage != Window::Stage::Creating) return nullptr;
  window->stage = Window::Stage::Alive;

  const RECT client = window->ClientRect();
  router.Call(lock, window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  // The client area's screen origin: a window at left 10 whose client starts 2 in gives x 12.
  const POINT origin{window->rect.left + window->client.left, window->rect.top + window->client.top};
  router.Call(lock, window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if ((request.style & WS_VISIBLE) != 0 && window->Alive()) {
    // Children and WS_EX_NOACTIVATE windows are shown without being activated.
    const bool activate = !child && (request.exStyle & WS_EX_NOACTIVATE) == 0;
    manager_.Placement().ShowLocked(lock, window, activate ? SW_SHOW : SW_SHOWNA);
  }
  // A WM_SIZE, WM_MOVE or show handler may have destroyed the window.
  if (window->stage != Window::Stage::Alive) return nullptr;
  return window->Handle();
}

bool WindowLifecycle::Destroy(HWND handle) {
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // Only the thread whose queue owns the window may destroy it.
  if (window->Queue() != manager_.CurrentQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  DestroyTree(lock, window);
  lock.unlock();
  // Activation is settled only after the lock is released.
  manager_.Focus().SettleActivation();
  return true;
}

void WindowLifecycle::DestroyTree(Lock& lock, const std::shared_ptr<Window>& window) {
  // Destruction that is already under way (DestroyWindow from a WM_DESTROY
  // handler) has nothing left to do.
  if (!Live(*window)) return;
  if (window->IsTopLevel()) {
    // Owned pop-ups of the same queue are gathered before any is destroyed, since destroying one
    // changes the top-level list; Find gives shared pointers that keep them alive meanwhile.
    std::vector<std::shared_ptr<Window>> owned;
    for (Window* topLevel : manager_.TopLevels()) {
      if (topLevel->owner == window->Id() && topLevel->Queue() == window->Queue() && Live(*topLevel)) {
        owned.push_back(manager_.Find(topLevel->Id()));
      }
    }
    for (const auto& popup : owned) {
      if (popup) DestroyTree(lock, popup);
    }
    // Handlers of the pop-ups' messages may have destroyed this window too.
    if (!Live(*window)) return;
  }
  manager_.Focus().WindowLeaving(lock, *window);
  if (!Live(*window)) return;
  manager_.Placement().HideSilently(*window);
  SendDestroy(lock, window);
  Finish(lock, window);
}

void WindowLifecycle::SendDestroy(Lock& lock, const std::shared_ptr<Window>& window) {
  // Marked first so a DestroyWindow inside the WM_DESTROY handler finds it not live and returns.
  window->stage = Window::Stage::Destroying;
  manager_.Router().SendLocked(lock, window, WM_DESTROY, 0, 0);
  // A copy, since handlers may add or remove children during the loop.
  const std::vector<std::shared_ptr<Window>> children = window->children;
  for (const auto& child : children) {
    if (Live(*child)) SendDestroy(lock, child);
  }
}

void WindowLifecycle::Finish(Lock& lock, const std::shared_ptr<Window>& window) {
  // Children made while their parent was being destroyed get their
  // WM_DESTROY here, and every child its WM_NCDESTROY before the parent.
  const auto finishChildren = [&] {
    // Each Finish ends with the child unlinked from this list, so the front moves on.
    while (!window->children.empty()) {
      std::shared_ptr<Window> child = window->children.front();
      if (Live(*child)) SendDestroy(lock, child);
      Finish(lock, child);
    }
  };
  finishChildren();
  // Destruction of the children may already have finished this window.
  if (window->stage == Window::Stage::Destroyed) return;
  manager_.Router().SendLocked(lock, window, WM_NCDESTROY, 0, 0);
  if (window->stage == Window::Stage::Destroyed) return;
  // A second pass catches children made during WM_NCDESTROY.
  finishChildren();
  Unlink(*window);
}

// Unlinks a tree children first without sending any message.
void WindowLifecycle::TearDown(Window& window) {
  while (!window.children.empty()) {
    std::shared_ptr<Window> child = window.children.front();
    TearDown(*child);
  }
  if (window.stage != Window::Stage::Destroyed) Unlink(window);
}

void WindowLifecycle::Unlink(Window& window) {
  const WindowId id = window.Id();
  const bool topLevel = window.IsTopLevel();
  MessageQueue& queue = *window.Queue();
  manager_.Painter().Forget(window);
  queue.timers.KillAll(id);
  const HWND handle = window.Handle();
  // Queued messages for the window are dropped so none is delivered after it is gone.
  std::erase_if(queue.posted, [&](const MSG& msg) { return msg.hwnd == handle; });
  std::erase_if(queue.input, [&](const MSG& msg) { return msg.hwnd == handle; });
  if (queue.focus == id) queue.focus = kNoWindow;
  if (queue.active == id) queue.active = kNoWindow;
  InputState& input = manager_.Input();
  if (input.capture == id) {
    input.capture = kNoWindow;
    manager_.Focus().TellCapture();
  }
  if (input.hotKeyWindows.erase(id) != 0) manager_.BackendLocked().ForgetHotKeys(id);
  // Losing the foreground window asks for a successor, preferring the owner, as NextToActivate
  // takes it.
  if (input.foreground == id) {
    input.foreground = kNoWindow;
    input.successorNeeded = true;
    input.preferredSuccessor = window.owner;
  }
  if (window.parent != nullptr) {
    std::erase_if(window.parent->children, [&](const auto& child) { return child.get() == &window; });
    window.parent = nullptr;
  } else {
    // Only top-level windows are known to the back end, so only they are reported gone.
    manager_.BackendLocked().TopLevelDestroyed(id);
  }
  manager_.Hooks().WindowGone(id, topLevel);
  --window.Class()->windows;
  window.stage = Window::Stage::Destroyed;
  manager_.RemoveWindow(id);
}

}  // namespace platform
