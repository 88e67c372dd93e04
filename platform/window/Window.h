#pragma once
// A window of this process: its place in the tree, its geometry, styles,
// text and data. The window manager owns every window through its table and
// the tree (a parent holds its children); whoever calls into a window's
// procedure holds a reference too, so a window destroyed inside its own
// handler stays readable until that handler returns.
//
// Every member is guarded by the window manager's lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/Geometry.h"
#include "gdi/Surface.h"
#include "platform/WindowTypes.h"
#include "window/WindowClass.h"
#include "window/WindowId.h"

namespace platform {

class MessageQueue;

class Window {
 public:
  enum class Stage {
    Creating,  // linked into the tree; WM_NCCREATE and WM_CREATE are running
    Alive,
    Destroying,  // WM_DESTROY has been sent
    Destroyed,   // unlinked; its handle no longer works
  };

  Window(WindowId id, std::shared_ptr<WindowClass> windowClass, std::shared_ptr<MessageQueue> queue);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId Id() const { return id_; }
  HWND Handle() const { return ToHwnd(id_); }
  const std::shared_ptr<WindowClass>& Class() const { return class_; }
  const std::shared_ptr<MessageQueue>& Queue() const { return queue_; }

  bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
  bool IsTopLevel() const { return parent == nullptr; }
  bool Alive() const { return stage == Stage::Creating || stage == Stage::Alive || stage == Stage::Destroying; }
  // The top-level window this one sits in (itself when it is one).
  Window& TopLevel();
  // Whether ancestor is a parent, grand-parent... of this window.
  bool IsDescendantOf(const Window& ancestor) const;
  // WS_VISIBLE here and on every ancestor.
  bool ShownWithAncestors() const;
  // Shown with its ancestors and not minimized: its pixels reach the screen.
  bool OnScreen() const;
  bool Enabled() const { return (style & WS_DISABLED) == 0; }

  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  // The client area in client coordinates: (0, 0, width, height).
  RECT ClientRect() const { return RECT{0, 0, client.right - client.left, client.bottom - client.top}; }
  // The screen position of the window's top-left corner and of its client
  // area's.
  POINT ScreenOrigin() const;
  POINT ClientScreenOrigin() const;
  // The same, relative to the top-left corner of the top-level window whose
  // surface this window paints into.
  POINT OriginInTopLevel() const;
  POINT ClientOriginInTopLevel() const;

  // The children, front to back.
  std::vector<std::shared_ptr<Window>> children;
  // Null for a top-level window, whose parent is the desktop.
  Window* parent = nullptr;
  // The owner of a top-level window, possibly another process's.
  WindowId owner = kNoWindow;

  DWORD style = 0;
  DWORD exStyle = 0;
  // The window rectangle in the parent's client coordinates (the screen's
  // for a top-level window), and the client area in window coordinates.
  RECT rect{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};
  std::u16string text;
  LONG controlId = 0;
  LONG userData = 0;
  HINSTANCE instance = nullptr;
  std::uint32_t procToken = 0;
  std::vector<std::uint8_t> extra;
  Stage stage = Stage::Creating;

  // Painting: what needs painting, in client coordinates, whether it needs
  // erasing first, and whether the frame (border, caption) needs drawing.
  ClipList update;
  bool eraseBackground = false;
  bool frameNeedsPaint = false;
  // A top-level window's pixels; its children paint into them too.
  std::shared_ptr<Surface> surface;
  // The caption button was pressed and not yet released.
  bool captionButtonDown = false;

 private:
  WindowId id_;
  std::shared_ptr<WindowClass> class_;
  std::shared_ptr<MessageQueue> queue_;
};

}  // namespace platform
