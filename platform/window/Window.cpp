/*
 * Answers tree and geometry questions about a window by walking parent pointers up to the
 * top-level window, whose parent is null. Screen positions add each ancestor's client origin to
 * the window's own rect. Positions in the top-level window are built the same way, but start from
 * (0, 0) at that window's corner, since children paint into its surface.
 */
#include "window/Window.h"

#include "window/MessageQueue.h"

namespace platform {

Window::Window(WindowId id, std::shared_ptr<WindowClass> windowClass, std::shared_ptr<MessageQueue> queue)
    : id_(id), class_(std::move(windowClass)), queue_(std::move(queue)) {
  // The extra bytes start zeroed, sized by the class's wndExtra.
  extra.assign(static_cast<std::size_t>(class_->wndExtra), 0);
}

Window::~Window() = default;

Window& Window::TopLevel() {
  Window* window = this;
  while (window->parent != nullptr) window = window->parent;
  return *window;
}

bool Window::IsDescendantOf(const Window& ancestor) const {
  for (const Window* window = parent; window != nullptr; window = window->parent) {
    if (window == &ancestor) return true;
  }
  return false;
}

bool Window::ShownWithAncestors() const {
  for (const Window* window = this; window != nullptr; window = window->parent) {
    if ((window->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

bool Window::OnScreen() const {
  for (const Window* window = this; window != nullptr; window = window->parent) {
    if ((window->style & WS_VISIBLE) == 0 || (window->style & WS_MINIMIZE) != 0) return false;
  }
  return true;
}

POINT Window::ScreenOrigin() const {
  POINT origin{rect.left, rect.top};
  if (parent != nullptr) {
    const POINT parentClient = parent->ClientScreenOrigin();
    origin.x += parentClient.x;
    origin.y += parentClient.y;
  }
  return origin;
}

POINT Window::ClientScreenOrigin() const {
  const POINT origin = ScreenOrigin();
  return POINT{origin.x + client.left, origin.y + client.top};
}

// A top-level window with client offset (2, 20), holding a child at rect origin (10, 5), gives the
// child (12, 25) here.
POINT Window::OriginInTopLevel() const {
  if (parent == nullptr) return POINT{0, 0};
  const POINT parentClient = parent->ClientOriginInTopLevel();
  return POINT{parentClient.x + rect.left, parentClient.y + rect.top};
}

POINT Window::ClientOriginInTopLevel() const {
  const POINT origin = OriginInTopLevel();
  return POINT{origin.x + client.left, origin.y + client.top};
}

}  // namespace platform
