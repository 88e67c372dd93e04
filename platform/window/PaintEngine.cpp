#include "window/PaintEngine.h"

#include <algorithm>

#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/RectMath.h"

namespace platform {

bool PaintEngine::HasUpdate(const Window& window) const { return !IsEmptyRect(window.update); }

void PaintEngine::Invalidate(Window& window, const RECT* rect, bool erase) {
  if (!window.Alive()) return;
  const RECT client = window.ClientRect();
  const RECT area = rect == nullptr ? client : IntersectRects(*rect, client);
  if (IsEmptyRect(area)) return;
  const bool had = HasUpdate(window);
  window.update = BoundingRect(window.update, area);
  window.eraseBackground = window.eraseBackground || erase;
  if (!had) {
    MessageQueue& queue = *window.Queue();
    queue.needsPaint.push_back(window.Id());
    queue.Wake();
  }
}

void PaintEngine::Validate(Window& window, const RECT* rect) {
  if (!HasUpdate(window)) return;
  if (rect != nullptr) {
    // A bounding box can only shrink when the validated rectangle covers it
    // along one whole side.
    const RECT& update = window.update;
    const RECT cut = IntersectRects(*rect, update);
    if (IsEmptyRect(cut)) return;
    RECT rest = update;
    if (cut.left <= update.left && cut.right >= update.right) {
      if (cut.top <= update.top) rest.top = cut.bottom;
      if (cut.bottom >= update.bottom) rest.bottom = cut.top;
    } else if (cut.top <= update.top && cut.bottom >= update.bottom) {
      if (cut.left <= update.left) rest.left = cut.right;
      if (cut.right >= update.right) rest.right = cut.left;
    }
    if (!IsEmptyRect(rest)) {
      window.update = rest;
      return;
    }
  }
  Forget(window);
}

void PaintEngine::Forget(Window& window) {
  window.update = RECT{0, 0, 0, 0};
  window.eraseBackground = false;
  std::erase(window.Queue()->needsPaint, window.Id());
}

void PaintEngine::Expose(Window& topLevel, const RECT& area) { Expose(topLevel, area, POINT{0, 0}); }

void PaintEngine::Expose(Window& window, const RECT& area, POINT windowOrigin) {
  if ((window.style & WS_VISIBLE) == 0) return;
  const RECT bounds = OffsetBy(RECT{0, 0, window.Width(), window.Height()}, windowOrigin.x, windowOrigin.y);
  const RECT visible = IntersectRects(area, bounds);
  if (IsEmptyRect(visible)) return;
  const POINT clientOrigin{windowOrigin.x + window.client.left, windowOrigin.y + window.client.top};
  const RECT inClient = OffsetBy(visible, -clientOrigin.x, -clientOrigin.y);
  Invalidate(window, &inClient, true);
  const RECT clientArea = OffsetBy(window.ClientRect(), clientOrigin.x, clientOrigin.y);
  const RECT childArea = IntersectRects(visible, clientArea);
  if (IsEmptyRect(childArea)) return;
  for (const auto& child : window.children) {
    Expose(*child, childArea, POINT{clientOrigin.x + child->rect.left, clientOrigin.y + child->rect.top});
  }
}

HDC PaintEngine::BeginPaint(Lock& lock, const std::shared_ptr<Window>& window, PAINTSTRUCT& paint) {
  paint = PAINTSTRUCT{};
  paint.rcPaint = window->update;
  const bool erase = window->eraseBackground;
  Forget(*window);
  HDC dc = nullptr;
  if (erase) {
    paint.fErase = manager_.Router().Call(lock, window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  }
  paint.hdc = dc;
  return dc;
}

void PaintEngine::EndPaint(Lock&, const std::shared_ptr<Window>&, const PAINTSTRUCT&) {}

void PaintEngine::UpdateNow(Lock& lock, const std::shared_ptr<Window>& window) {
  if (!window->Alive()) return;
  if (HasUpdate(*window) && window->OnScreen()) manager_.Router().SendLocked(lock, window, WM_PAINT, 0, 0);
  const std::vector<std::shared_ptr<Window>> children = window->children;
  for (const auto& child : children) UpdateNow(lock, child);
}

}  // namespace platform
