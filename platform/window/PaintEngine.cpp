/*
 * Tracks what each window needs repainted and hands out device contexts that draw into its
 * top-level window's surface. Invalidate, InvalidateFrame and Expose grow a window's update region
 * or set its frame flag; when a window starts needing paint its id is appended to its queue's
 * needsPaint list and the queue is woken, and Validate takes it off once nothing is left.
 * BeginPaint paints the frame through WM_NCPAINT, takes and clears the update region, and opens a
 * DC clipped to it, sending WM_ERASEBKGND when erasing was asked. Every open DC is recorded in
 * dcs_, so closing it presents its bounds to the backend and Forget can drop a dying window's DCs.
 */
#include "window/PaintEngine.h"

#include <algorithm>
#include <cstring>

#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/NonClient.h"
#include "window/RectMath.h"

namespace platform {
namespace {

IntRect ToIntRect(const RECT& rect) { return IntRect{rect.left, rect.top, rect.right, rect.bottom}; }

ClipList Offset(const ClipList& list, int dx, int dy) {
  ClipList moved;
  moved.reserve(list.size());
  for (const IntRect& rect : list) moved.push_back({rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
  return moved;
}

// A window counts as shown only when visible and not minimized.
bool Shows(const Window& window) { return (window.style & WS_VISIBLE) != 0 && (window.style & WS_MINIMIZE) == 0; }

}  // namespace

// Any non-zero inset counts as a frame, so a window whose only non-client part is a scroll bar has
// one too.
bool HasFrame(const Window& window) {
  const FrameInsets insets = InsetsFor(window.style, window.exStyle, FrameMetrics::FromSystem());
  return insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0;
}

// ---- Update regions ----------------------------------------------------------

bool PaintEngine::NeedsPaint(const Window& window) const { return !window.update.empty() || window.frameNeedsPaint; }

RECT PaintEngine::UpdateBounds(const Window& window) const {
  if (window.update.empty()) return RECT{0, 0, 0, 0};
  return ToRect(ClipBounds(window.update));
}

// had is whether the window needed paint before the change, so the id is appended only on the
// change from clean to dirty.
void PaintEngine::MarkNeeded(Window& window, bool had) {
  if (had || !NeedsPaint(window)) return;
  MessageQueue& queue = *window.Queue();
  queue.needsPaint.push_back(window.Id());
  queue.Wake();
}

void PaintEngine::Invalidate(Window& window, const RECT* rect, bool erase) {
  if (!window.Alive()) return;
  const RECT client = window.ClientRect();
  // Example: a rect of {-10, 0, 50, 50} on a 40 by 30 client becomes {0, 0, 40, 30}; an area that
  // ends up empty leaves region, flags and queue untouched.
  const RECT area = rect == nullptr ? client : IntersectRects(*rect, client);
  if (IsEmptyRect(area)) return;
  const bool had = NeedsPaint(window);
  const IntRect added = ToIntRect(area);
  window.update = UnionClip(window.update, std::span<const IntRect>(&added, 1));
  // Once any invalidation asks for erasing, the flag stays until the window is validated.
  window.eraseBackground = window.eraseBackground || erase;
  MarkNeeded(window, had);
}

void PaintEngine::InvalidateFrame(Window& window) {
  if (!window.Alive() || !HasFrame(window)) return;
  const bool had = NeedsPaint(window);
  window.frameNeedsPaint = true;
  MarkNeeded(window, had);
}

void PaintEngine::Validate(Window& window, const RECT* rect) {
  if (rect == nullptr) {
    window.update.clear();
    window.eraseBackground = false;
    window.frameNeedsPaint = false;
  } else {
    // A partial validation keeps the frame flag and clears erasing only when the region becomes
    // empty.
    window.update = SubtractClip(window.update, ToIntRect(*rect));
    if (window.update.empty()) window.eraseBackground = false;
  }
  if (!NeedsPaint(window)) std::erase(window.Queue()->needsPaint, window.Id());
}

void PaintEngine::Forget(Window& window) {
  Validate(window, nullptr);
  // Walks backwards because Close erases the entry at i; nothing is presented for a window that is
  // going away.
  for (std::size_t i = dcs_.size(); i-- > 0;) {
    if (dcs_[i].window == window.Id()) Close(i, false);
  }
}

void PaintEngine::Expose(Window& topLevel, const RECT& area) { Expose(topLevel, area, POINT{0, 0}); }

// windowOrigin is the window's top-left corner in the coordinates of area; each child is given the
// part of area inside this window's client area, in those same coordinates.
void PaintEngine::Expose(Window& window, const RECT& area, POINT windowOrigin) {
  if (!Shows(window)) return;
  const RECT bounds = OffsetBy(RECT{0, 0, window.Width(), window.Height()}, windowOrigin.x, windowOrigin.y);
  const RECT visible = IntersectRects(area, bounds);
  if (IsEmptyRect(visible)) return;
  const POINT clientOrigin{windowOrigin.x + window.client.left, windowOrigin.y + window.client.top};
  const RECT clientArea = OffsetBy(window.ClientRect(), clientOrigin.x, clientOrigin.y);
  const RECT inClient = IntersectRects(visible, clientArea);
  if (!IsEmptyRect(inClient)) {
    const RECT local = OffsetBy(inClient, -clientOrigin.x, -clientOrigin.y);
    Invalidate(window, &local, true);
  }
  // Only an exposure reaching outside the client area marks the frame.
  if (!SameRect(inClient, visible)) InvalidateFrame(window);
  // Children lie within the client area, so an exposure that missed it reaches none of them.
  if (IsEmptyRect(inClient)) return;
  for (const auto& child : window.children) {
    Expose(*child, inClient, POINT{clientOrigin.x + child->rect.left, clientOrigin.y + child->rect.top});
  }
}

// ---- Surfaces and DCs --------------------------------------------------------------

std::shared_ptr<Surface> PaintEngine::SurfaceOf(Window& topLevel) {
  // A surface is at least one pixel on each side, even for an empty window.
  const int width = std::max(topLevel.Width(), 1);
  const int height = std::max(topLevel.Height(), 1);
  std::shared_ptr<Surface>& surface = topLevel.surface;
  if (surface && surface->Width() == width && surface->Height() == height) return surface;
  auto fresh = manager_.BackendLocked().CreateSurface(topLevel.Id(), width, height);
  // When the backend cannot create a surface, the old one is returned, which may be null or of the
  // old size.
  if (!fresh) return surface;
  if (surface) {
    // A window that changed size keeps its pixels where they still fit.
    const int rows = std::min(height, surface->Height());
    // Copies 4 bytes per pixel of the overlap: a 100 by 50 surface resized to 80 by 60 copies 50
    // rows of 320 bytes.
    const auto bytes = static_cast<std::size_t>(std::min(width, surface->Width())) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(fresh->Row(y), surface->Row(y), bytes);
  }
  surface = std::move(fresh);
  return surface;
}

ClipList PaintEngine::VisibleRegion(const Window& window, bool wholeWindow) const {
  if (!window.OnScreen()) return {};
  const POINT origin = wholeWindow ? window.OriginInTopLevel() : window.ClientOriginInTopLevel();
  const RECT own = wholeWindow ? RECT{0, 0, window.Width(), window.Height()} : window.ClientRect();
  RECT area = OffsetBy(own, origin.x, origin.y);
  // Each ancestor's client area clips the window.
  for (const Window* ancestor = window.parent; ancestor != nullptr; ancestor = ancestor->parent) {
    const POINT client = ancestor->ClientOriginInTopLevel();
    area = IntersectRects(area, OffsetBy(ancestor->ClientRect(), client.x, client.y));
  }
  if (IsEmptyRect(area)) return {};
  ClipList region{ToIntRect(area)};
  // Siblings in front of the window and in front of each of its ancestors
  // cover it.
  for (const Window* node = &window; node->parent != nullptr; node = node->parent) {
    const POINT parentClient = node->parent->ClientOriginInTopLevel();
    for (const auto& sibling : node->parent->children) {
      // Siblings earlier in the parent's list are the ones treated as in front; the loop stops at
      // the node itself.
      if (sibling.get() == node) break;
      if (!Shows(*sibling)) continue;
      region = SubtractClip(region, ToIntRect(OffsetBy(sibling->rect, parentClient.x, parentClient.y)));
    }
  }
  const POINT client = window.ClientOriginInTopLevel();
  // The window's own shown children are cut out, so drawing never covers them.
  for (const auto& child : window.children) {
    if (Shows(*child)) region = SubtractClip(region, ToIntRect(OffsetBy(child->rect, client.x, client.y)));
  }
  return region;
}

HDC PaintEngine::MakeDc(Window& window, bool wholeWindow, const ClipList* limit, bool painting) {
  Window& topLevel = window.TopLevel();
  auto surface = SurfaceOf(topLevel);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ClipList visible = VisibleRegion(window, wholeWindow);
  if (limit != nullptr) visible = IntersectClip(visible, *limit);
  // The bounds are kept with the DC and are what gets presented when it closes.
  const IntRect bounds = visible.empty() ? IntRect{} : ClipBounds(visible);
  const POINT origin = wholeWindow ? window.OriginInTopLevel() : window.ClientOriginInTopLevel();
  HDC dc = CreateDisplayDc(std::move(surface), origin, std::move(visible));
  if (dc == nullptr) return nullptr;
  // painting keeps BeginPaint's DCs apart from OpenDc's, so EndPaint and CloseDc each close only
  // their own kind.
  dcs_.push_back(OpenedDc{dc, window.Id(), topLevel.Id(), bounds, painting});
  return dc;
}

bool PaintEngine::Close(std::size_t index, bool present) {
  // Copied before the erase, which would invalidate a reference into dcs_.
  const OpenedDc opened = dcs_[index];
  dcs_.erase(dcs_.begin() + static_cast<std::ptrdiff_t>(index));
  DeleteDisplayDc(opened.dc);
  // A DC whose visible region was empty presents nothing.
  if (present && !opened.bounds.Empty()) manager_.BackendLocked().Present(opened.topLevel, ToRect(opened.bounds));
  return true;
}

HDC PaintEngine::OpenDc(Window& window, bool wholeWindow) { return MakeDc(window, wholeWindow, nullptr, false); }

bool PaintEngine::CloseDc(WindowId window, HDC dc) {
  for (std::size_t i = 0; i < dcs_.size(); ++i) {
    if (dcs_[i].dc == dc && dcs_[i].window == window && !dcs_[i].painting) return Close(i, true);
  }
  return false;
}

HDC PaintEngine::GetWindowDc(HWND handle) {
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Opens a DC over the client area only, outside any painting.
  return OpenDc(*window, false);
}

bool PaintEngine::ReleaseWindowDc(HWND handle, HDC dc) {
  Lock lock = manager_.Acquire();
  return CloseDc(ToId(handle), dc);
}

// ---- Painting ------------------------------------------------------------------------

HDC PaintEngine::BeginPaint(Lock& lock, const std::shared_ptr<Window>& window, PAINTSTRUCT& paint) {
  paint = PAINTSTRUCT{};
  MessageRouter& router = manager_.Router();
  // The frame flag is cleared, and the id dropped when nothing else is pending, before the call;
  // Call releases the lock, so the window may be destroyed meanwhile.
  if (window->frameNeedsPaint) {
    window->frameNeedsPaint = false;
    if (!NeedsPaint(*window)) std::erase(window->Queue()->needsPaint, window->Id());
    router.Call(lock, window, WM_NCPAINT, 1, 0);
    if (!window->Alive()) return nullptr;
  }
  // The region and erase flag are copied before Validate clears them, so invalidations made during
  // this paint go into a fresh region and queue the window again.
  const ClipList update = window->update;
  const bool erase = window->eraseBackground;
  Validate(*window, nullptr);
  // rcPaint stays all zeros when only the frame needed painting.
  if (!update.empty()) paint.rcPaint = ToRect(ClipBounds(update));
  const POINT client = window->ClientOriginInTopLevel();
  // Moved into top-level coordinates, which VisibleRegion uses, before clipping the DC to it.
  const ClipList limit = Offset(update, client.x, client.y);
  HDC dc = MakeDc(*window, false, &limit, true);
  paint.hdc = dc;
  if (erase && dc != nullptr) {
    // fErase is true when the procedure returned 0, that is, when it did not erase the background.
    paint.fErase = router.Call(lock, window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  }
  return dc;
}

bool PaintEngine::EndPaint(Window& window, const PAINTSTRUCT& paint) {
  for (std::size_t i = 0; i < dcs_.size(); ++i) {
    if (dcs_[i].dc == paint.hdc && dcs_[i].window == window.Id() && dcs_[i].painting) return Close(i, true);
  }
  return false;
}

void PaintEngine::UpdateNow(Lock& lock, const std::shared_ptr<Window>& window) {
  if (!window->Alive()) return;
  // SendLocked lets a window of another thread paint; the children are copied first because the
  // lock is released during the send and the list can change.
  if (NeedsPaint(*window) && window->OnScreen()) manager_.Router().SendLocked(lock, window, WM_PAINT, 0, 0);
  const std::vector<std::shared_ptr<Window>> children = window->children;
  for (const auto& child : children) UpdateNow(lock, child);
}

}  // namespace platform
