// The window calls of the API: classes, creation, state, relations,
// enumeration, text and window data. Each is a thin layer over the engine.
#include <unistd.h>

#include <cstring>

#include "platform/WideText.h"
#include "platform/Window.h"
#include "window/Activation.h"
#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/ProcedureTable.h"
#include "window/WindowLifecycle.h"
#include "window/WindowManager.h"
#include "window/WindowPlacement.h"

using platform::ToHwnd;
using platform::ToId;
using platform::WindowId;
using platform::WindowManager;

namespace {

using platform::Engine;

// Returns null and sets ERROR_INVALID_WINDOW_HANDLE when the handle is not a window of this
// process; every caller here holds the engine lock.
std::shared_ptr<platform::Window> FindOrFail(HWND handle) {
  auto window = Engine().Find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// What the device knows of a window that is not in this process.
std::optional<platform::TopLevelInfo> Foreign(HWND handle) {
  const WindowId id = ToId(handle);
  // Only even ids from kFirstWindowId on are looked up in the back end; lower and odd ids count as
  // no other process's window.
  if (id < platform::kFirstWindowId || (id & 1) != 0) return std::nullopt;
  return Engine().Backend()->Describe(id);
}

using platform::IsDesktop;

int CopyOut(std::u16string_view text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  platform::CopyWide(buffer, static_cast<std::size_t>(capacity), text);
  // Returns the characters that fit, without the terminator, capped at capacity - 1: for a
  // 10-character text and capacity 4 it returns 3. A null buffer or a capacity of zero or less
  // returns 0.
  return static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1)));
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = Engine().Acquire();
  auto registered = Engine().Classes().Register(*windowClass);
  if (!registered) {
    // The class table's error carries its own code, which becomes the last error.
    SetLastError(registered.error().code);
    return 0;
  }
  return registered.value()->atom;
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  auto lock = Engine().Acquire();
  auto removed = Engine().Classes().Unregister(className);
  if (!removed) {
    SetLastError(removed.error().code);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, LPWNDCLASS windowClass) {
  // Runs before the lock is taken and before the lookup, so the built-in class names can be found.
  platform::EnsureBuiltinClasses();
  auto lock = Engine().Acquire();
  auto found = Engine().Classes().Find(className);
  if (!found || windowClass == nullptr) {
    // A missing class gives ERROR_CLASS_DOES_NOT_EXIST; a found class with a null output gives
    // ERROR_INVALID_PARAMETER.
    SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = WNDCLASS{};
  windowClass->style = found->style;
  // The class stores a token, not a pointer; the procedure table turns it back into a callable
  // procedure.
  windowClass->lpfnWndProc = platform::ProcedureTable::Instance().ResolveAs<WNDPROC>(found->procToken);
  windowClass->cbClsExtra = static_cast<int>(found->classExtra.size());
  windowClass->cbWndExtra = found->wndExtra;
  windowClass->hInstance = found->instance;
  windowClass->hIcon = found->icon;
  windowClass->hCursor = found->cursor;
  windowClass->hbrBackground = found->background;
  // An integer menu id comes before a menu name; with neither, the field is null.
  windowClass->lpszMenuName =
      found->menuId != nullptr ? found->menuId : (found->menuName.empty() ? nullptr : found->menuName.c_str());
  // The name stays valid while the class is registered.
  windowClass->lpszClassName = found->name.c_str();
  return TRUE;
}

int GetClassName(HWND handle, LPWSTR buffer, int capacity) {
  {
    auto lock = Engine().Acquire();
    // The block scope drops the lock before Foreign asks the back end.
    if (auto window = Engine().Find(handle)) return CopyOut(window->Class()->name, buffer, capacity);
  }
  if (auto info = Foreign(handle)) return CopyOut(info->className, buffer, capacity);
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // Creation runs in the lifecycle code; no lock is held here.
  return Engine().Lifecycle().Create(platform::CreateRequest{exStyle, className, windowName, style, x, y, width, height,
                                                             parent, menu, instance, param});
}

HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window) { return Engine().Lifecycle().Destroy(window) ? TRUE : FALSE; }

BOOL IsWindow(HWND handle) {
  // Null is never a window and the desktop always is. Otherwise a window of this process is looked
  // for first, then the back end is asked.
  if (handle == nullptr) return FALSE;
  if (IsDesktop(handle)) return TRUE;
  {
    auto lock = Engine().Acquire();
    if (Engine().Find(handle)) return TRUE;
  }
  return Foreign(handle) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  if (IsDesktop(handle)) return TRUE;
  {
    auto lock = Engine().Acquire();
    // A local window counts its ancestors' WS_VISIBLE too, but another process's window is judged
    // by its own style alone.
    if (auto window = Engine().Find(handle)) return window->ShownWithAncestors() ? TRUE : FALSE;
  }
  auto info = Foreign(handle);
  return info && (info->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  if (IsDesktop(handle)) return TRUE;
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) return window->Enabled() ? TRUE : FALSE;
  }
  auto info = Foreign(handle);
  return info && (info->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
  // Only a window of this process can be reported minimized; any other handle gives FALSE without
  // setting an error.
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  return window && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND handle) {
  auto lock = Engine().Acquire();
  auto ancestor = Engine().Find(parent);
  auto window = Engine().Find(handle);
  if (!ancestor || !window) return FALSE;
  // Only the chain of WS_CHILD windows counts, not ownership.
  for (const platform::Window* current = window.get(); current->IsChild(); current = current->parent) {
    if (current->parent == ancestor.get()) return TRUE;
  }
  return FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  auto lock = Engine().Acquire();
  auto window = FindOrFail(handle);
  if (!window) return FALSE;
  // A window of another thread is changed on that thread: the lock is dropped, EnableWindow runs
  // again there, and 0 is returned when no answer comes back.
  if (window->Queue() != Engine().CurrentQueue()) {
    lock.unlock();
    return static_cast<BOOL>(Engine()
                                 .Router()
                                 .RunOnOwner(window, [handle, enable] { return LRESULT{EnableWindow(handle, enable)}; })
                                 .value_or(0));
  }
  const bool wasDisabled = !window->Enabled();
  // With no change, the previous state is returned without announcing or sending WM_ENABLE, so
  // EnableWindow(h, FALSE) twice sends WM_ENABLE once.
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    window->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    window->style |= WS_DISABLED;
    // A disabled window keeps no focus and no capture.
    auto queue = window->Queue();
    // Focus moves away when it is on the window or any descendant; capture is dropped only when
    // the window itself holds it.
    if (auto focus = Engine().Find(queue->focus); focus && (focus == window || focus->IsDescendantOf(*window))) {
      Engine().Focus().MoveFocus(lock, *queue, platform::kNoWindow);
    }
    if (Engine().Input().capture == window->Id()) Engine().Focus().DropCapture(lock);
  }
  Engine().Announce(*window);
  Engine().Router().Call(lock, window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // The state before the call: TRUE when the window had been disabled.
  return wasDisabled ? TRUE : FALSE;
}

HWND GetParent(HWND handle) {
  auto lock = Engine().Acquire();
  auto window = FindOrFail(handle);
  if (!window) return nullptr;
  // A child gives its parent and a popup its owner; an overlapped top-level window gives null.
  if (window->IsChild()) return window->parent->Handle();
  if ((window->style & WS_POPUP) != 0) return ToHwnd(window->owner);
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) { return Engine().Placement().Reparent(child, newParent); }

// Owners and children of local windows are answered from the tree under the lock. Siblings of
// top-level, desktop and foreign windows come from the back end's z-order, asked for with the lock
// released.
HWND GetWindow(HWND handle, UINT relation) {
  const bool desktop = IsDesktop(handle);
  // Top-level windows are ordered on the device; their order is asked for
  // before the lock is taken.
  std::vector<WindowId> order;
  bool topLevel = desktop;
  {
    auto lock = Engine().Acquire();
    auto window = Engine().Find(handle);
    // A handle outside this process must be known to the back end, or the call fails with
    // ERROR_INVALID_WINDOW_HANDLE.
    if (!window && !desktop) {
      lock.unlock();
      if (!Foreign(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      topLevel = true;
    } else if (window) {
      switch (relation) {
        case GW_OWNER:
          return ToHwnd(window->owner);
        case GW_CHILD:
          return window->children.empty() ? nullptr : window->children.front()->Handle();
        default:
          break;
      }
      // Siblings come from the parent's children list, which runs front to back: GW_HWNDNEXT is
      // the sibling behind and GW_HWNDPREV the one in front.
      if (!window->IsTopLevel()) {
        const auto& siblings = window->parent->children;
        std::size_t index = 0;
        while (index < siblings.size() && siblings[index] != window) ++index;
        switch (relation) {
          case GW_HWNDFIRST:
            return siblings.front()->Handle();
          case GW_HWNDLAST:
            return siblings.back()->Handle();
          case GW_HWNDNEXT:
            return index + 1 < siblings.size() ? siblings[index + 1]->Handle() : nullptr;
          case GW_HWNDPREV:
            return index > 0 ? siblings[index - 1]->Handle() : nullptr;
          default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
      }
      // A local top-level window falls through to the z-order lookup below, after the lock is
      // released.
      topLevel = true;
    }
  }
  if (!topLevel) return nullptr;
  order = Engine().Backend()->TopLevelOrder();
  if (desktop) {
    // Of the desktop's relations only GW_CHILD answers, with the front-most top-level window.
    if (relation == GW_CHILD) return order.empty() ? nullptr : ToHwnd(order.front());
    return nullptr;
  }
  // Only a foreign window gets here with GW_OWNER; a local window returned its owner above.
  if (relation == GW_OWNER) {
    auto info = Foreign(handle);
    return info ? ToHwnd(info->owner) : nullptr;
  }
  if (relation == GW_CHILD) return nullptr;
  if (order.empty()) return nullptr;
  // A window missing from the order still gets first and last, but null for next and previous.
  const auto self = std::find(order.begin(), order.end(), ToId(handle));
  switch (relation) {
    case GW_HWNDFIRST:
      return ToHwnd(order.front());
    case GW_HWNDLAST:
      return ToHwnd(order.back());
    case GW_HWNDNEXT:
      return self == order.end() || self + 1 == order.end() ? nullptr : ToHwnd(*(self + 1));
    case GW_HWNDPREV:
      return self == order.end() || self == order.begin() ? nullptr : ToHwnd(*(self - 1));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetDesktopWindow() { return ToHwnd(platform::kDesktopWindow); }

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) {
      // Every local window is this process's, so the process id comes from getpid and the thread
      // id from the window's queue.
      if (processId != nullptr) *processId = static_cast<DWORD>(::getpid());
      return window->Queue()->ThreadId();
    }
  }
  if (auto info = Foreign(handle)) {
    if (processId != nullptr) *processId = info->processId;
    return info->threadId;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The order is taken once, with no lock held during the callbacks. A window gone by its turn is
  // skipped, and a FALSE from the callback stops the walk, yet TRUE is returned either way.
  for (WindowId id : Engine().Backend()->TopLevelOrder()) {
    if (!IsWindow(ToHwnd(id))) continue;
    if (!callback(ToHwnd(id), lParam)) break;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  if (parent == nullptr || IsDesktop(parent)) return EnumWindows(callback, lParam);
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<WindowId> descendants;
  {
    auto lock = Engine().Acquire();
    auto window = FindOrFail(parent);
    if (!window) return FALSE;
    // Collects the descendants depth first, each child before its own children, while the lock is
    // held.
    const auto collect = [&](const auto& self, const platform::Window& node) -> void {
      for (const auto& child : node.children) {
        descendants.push_back(child->Id());
        self(self, *child);
      }
    };
    collect(collect, *window);
  }
  // The callbacks run with the lock released, and each window is checked to still exist just
  // before its turn.
  for (WindowId id : descendants) {
    {
      auto lock = Engine().Acquire();
      if (!Engine().Find(id)) continue;
    }
    if (!callback(ToHwnd(id), lParam)) break;
  }
  return TRUE;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  std::optional<std::u16string> name;
  if (className != nullptr) {
    // An atom is turned into the name of a class of this process; an unknown atom gives null
    // without asking the back end.
    if (IS_INTRESOURCE(className)) {
      platform::EnsureBuiltinClasses();
      // An atom names a class of this process.
      auto lock = Engine().Acquire();
      auto found = Engine().Classes().Find(className);
      if (!found) return nullptr;
      name = found->name;
    } else {
      name = std::u16string(platform::WideView(className));
    }
  }
  std::optional<std::u16string_view> title;
  if (windowName != nullptr) title = platform::WideView(windowName);
  const WindowId id = Engine().Backend()->Find(name ? std::optional<std::u16string_view>(*name) : std::nullopt, title);
  return ToHwnd(id);
}

BOOL SetWindowText(HWND handle, LPCWSTR text) {
  {
    auto lock = Engine().Acquire();
    // The check only sets the error code; the text is set by sending WM_SETTEXT, so the window's
    // procedure decides the result.
    if (!FindOrFail(handle)) return FALSE;
  }
  platform::MessageRouter::SendOptions options;
  auto answer = Engine().Router().Send(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), options);
  return answer && *answer != 0 ? TRUE : FALSE;
}

int GetWindowText(HWND handle, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  // The buffer is emptied first, so every failure below leaves an empty string in it.
  buffer[0] = 0;
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) {
      // A window of another thread is read directly: asking its thread could
      // wait on a thread that is busy or waiting for this one.
      if (window->Queue() != Engine().CurrentQueue()) return CopyOut(window->text, buffer, capacity);
      // On the window's own thread, the text comes from its procedure through WM_GETTEXT.
      return static_cast<int>(Engine().Router().Call(lock, window, WM_GETTEXT, static_cast<WPARAM>(capacity),
                                                     reinterpret_cast<LPARAM>(buffer)));
    }
  }
  if (auto info = Foreign(handle)) return CopyOut(info->title, buffer, capacity);
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetWindowTextLength(HWND handle) {
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) {
      // Another thread's window gives the length of its stored text directly, as GetWindowText
      // reads that text.
      if (window->Queue() != Engine().CurrentQueue()) return static_cast<int>(window->text.size());
      return static_cast<int>(Engine().Router().Call(lock, window, WM_GETTEXTLENGTH, 0, 0));
    }
  }
  if (auto info = Foreign(handle)) return static_cast<int>(info->title.size());
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

LONG GetWindowLong(HWND handle, int index) {
  auto lock = Engine().Acquire();
  auto window = FindOrFail(handle);
  if (!window) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWL_WNDPROC:
      // The procedure comes back as its table token, not a function pointer; SetWindowLong takes
      // such tokens back.
      return static_cast<LONG>(window->procToken);
    case GWL_ID:
      return window->controlId;
    case GWL_USERDATA:
      return window->userData;
    case GWL_HWNDPARENT:
      // The parent of a child, otherwise the owner.
      return static_cast<LONG>(window->IsChild() ? window->parent->Id() : window->owner);
    case GWL_HINSTANCE:
      return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window->instance));
    default:
      break;
  }
  // Other indices read the extra bytes, where index plus sizeof(LONG) must stay in range: with 8
  // extra bytes and a 4-byte LONG, index 4 reads the last four and index 5 fails with
  // ERROR_INVALID_INDEX.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG) > window->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG value = 0;
  // memcpy reads at any byte offset regardless of alignment.
  std::memcpy(&value, window->extra.data() + index, sizeof value);
  return value;
}

LONG SetWindowLong(HWND handle, int index, LONG value) {
  auto lock = Engine().Acquire();
  auto window = FindOrFail(handle);
  if (!window) return 0;
  LONG previous = 0;
  switch (index) {
    case GWL_STYLE:
      // The style word is replaced whole and announced, and the previous one is returned.
      previous = static_cast<LONG>(window->style);
      window->style = static_cast<DWORD>(value);
      Engine().Announce(*window);
      return previous;
    case GWL_EXSTYLE:
      previous = static_cast<LONG>(window->exStyle);
      window->exStyle = static_cast<DWORD>(value);
      Engine().Announce(*window);
      return previous;
    case GWL_WNDPROC: {
      const auto token = static_cast<std::uint32_t>(value);
      // A token the procedure table cannot resolve is refused, and the old procedure stays.
      if (platform::ProcedureTable::Instance().Resolve(token) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      previous = static_cast<LONG>(window->procToken);
      window->procToken = token;
      return previous;
    }
    case GWL_ID:
      previous = window->controlId;
      window->controlId = value;
      return previous;
    case GWL_USERDATA:
      previous = window->userData;
      window->userData = value;
      return previous;
    default:
      break;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG) > window->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&previous, window->extra.data() + index, sizeof previous);
  std::memcpy(window->extra.data() + index, &value, sizeof value);
  return previous;
}

LONG SetWindowLong(HWND handle, int index, WNDPROC procedure) {
  if (index != GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The procedure is first turned into its table token; one the table does not know gives 0 and
  // fails with ERROR_INVALID_PARAMETER.
  const std::uint32_t token = platform::ProcedureTable::Instance().TokenOf(procedure);
  if (token == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetWindowLong(handle, GWL_WNDPROC, static_cast<LONG>(token));
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure passes through the table's Unwrap before the call; when that gives null, nothing
  // is called and 0 is returned.
  const WNDPROC real = platform::ProcedureTable::Instance().Unwrap(procedure);
  return real != nullptr ? real(window, message, wParam, lParam) : 0;
}
