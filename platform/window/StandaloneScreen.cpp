/*
 * Plays the device's screen within one process. A policy object holds the top-level stack,
 * foreground, capture, hot keys and power state. Each window paints into a live surface; Present
 * copies a dirty area to a shown copy and composes that screen area into the frame buffer. Every
 * call takes lock_, and calls to BackendEvents are made after it is released. Until Connect sets
 * events_, injected keys and pen events are dropped.
 */
#include "window/StandaloneScreen.h"

#include <algorithm>

#include <cstring>

#include "gdi/Screen.h"
#include "platform/Gdi.h"
#include "platform/WideText.h"
#include "window/Composition.h"
#include "window/RectMath.h"

namespace platform {

// The GDI's screen of this process is made from device.ini; the windows
// compose onto its very frame buffer.
StandaloneScreen::StandaloneScreen() {
  // Composition writes straight into the current GDI screen's frame, so no copy is needed.
  auto screen = platform::Screen::Current();
  frame_ = screen->Frame();
  info_ = ScreenInfo{screen->Width(), screen->Height(), screen->Dpi()};
}

// The frame is this object's own 32-bit surface. If it cannot be made, frame_ stays empty and
// Compose does nothing.
StandaloneScreen::StandaloneScreen(ScreenInfo info) : info_(info) {
  auto frame = Surface::Create(info_.width, info_.height, 32);
  if (frame) frame_ = std::move(frame.value());
}

// Connecting makes this the process's screen for the GDI too, so that
// GetSystemMetrics, GetDeviceCaps and GetDC(NULL) agree with the windows.
void StandaloneScreen::Connect(BackendEvents* events) {
  // A GDI screen over the frame is made only when connecting, not when events is null. It is
  // installed after lock_ is released.
  std::shared_ptr<platform::Screen> screen;
  if (events != nullptr && frame_) {
    auto made = platform::Screen::Create(frame_, info_.dpi);
    if (made) screen = std::move(made.value());
  }
  {
    std::lock_guard guard(lock_);
    events_ = events;
    // Composing on connect draws the current stack into the frame.
    if (events != nullptr) ComposeAll();
  }
  if (screen) platform::Screen::Install(std::move(screen));
}

BackendEvents* StandaloneScreen::Events() const {
  std::lock_guard guard(lock_);
  return events_;
}

ScreenInfo StandaloneScreen::Screen() {
  std::lock_guard guard(lock_);
  return info_;
}

void StandaloneScreen::TopLevelCreated(const TopLevelInfo& info) {
  std::lock_guard guard(lock_);
  policy_.Stack().Add(info);
}

void StandaloneScreen::TopLevelChanged(const TopLevelInfo& info) {
  std::lock_guard guard(lock_);
  const TopLevelInfo* before = policy_.Stack().Find(info.id);
  if (before == nullptr) return;
  // Recomposition happens only when the rectangle, on-screen state or topmost flag changed. Both
  // the old and the new areas are redrawn, so uncovered pixels show what lies beneath.
  const bool moved = !SameRect(before->rect, info.rect) || before->OnScreen() != info.OnScreen() ||
                     before->Topmost() != info.Topmost();
  // The old rectangle is copied before Update, because before may point at the entry that Update
  // rewrites.
  const RECT old = before->rect;
  policy_.Stack().Update(info);
  if (moved) {
    Compose(old);
    Compose(info.rect);
  }
}

void StandaloneScreen::TopLevelDestroyed(WindowId window) {
  std::lock_guard guard(lock_);
  const TopLevelInfo* info = policy_.Stack().Find(window);
  // An unknown window gives an empty area, and nothing is composed.
  const RECT area = info != nullptr ? info->rect : RECT{0, 0, 0, 0};
  // The window leaves the policy and its pixels before composing, so its area shows what lies
  // beneath it.
  policy_.Remove(window);
  pixels_.erase(window);
  Compose(area);
}

void StandaloneScreen::Restack(WindowId window, ZPlace place, WindowId after) {
  std::lock_guard guard(lock_);
  policy_.Stack().Restack(window, place, after);
  ComposeAll();
}

void StandaloneScreen::SetForeground(WindowId window, bool withOwnedPopups) {
  std::lock_guard guard(lock_);
  if (policy_.SetForeground(window, withOwnedPopups)) ComposeAll();
}

void StandaloneScreen::CaptureChanged(WindowId window) {
  std::lock_guard guard(lock_);
  policy_.SetCapture(window);
  // Counts every call, including a repeat of the same window.
  ++captureChanges_;
}

void StandaloneScreen::SetBusy(bool busy) {
  std::lock_guard guard(lock_);
  busy_ = busy;
  // Only the busy mark's rectangle is recomposed.
  Compose(BusyMark());
}

std::shared_ptr<Surface> StandaloneScreen::CreateSurface(WindowId window, int width, int height) {
  // Painting draws into live and composition reads shown, so pixels appear only after Present. The
  // surfaces are made before the lock is taken, and the pair replaces any earlier one for the
  // window.
  auto live = Surface::Create(width, height, 32);
  auto shown = Surface::Create(width, height, 32);
  if (!live || !shown) return nullptr;
  std::lock_guard guard(lock_);
  pixels_[window] = Pixels{live.value(), shown.value()};
  return live.value();
}

void StandaloneScreen::Present(WindowId window, const RECT& dirty) {
  std::lock_guard guard(lock_);
  auto it = pixels_.find(window);
  const TopLevelInfo* info = policy_.Stack().Find(window);
  // A window with no surfaces, or one not in the stack, is ignored.
  if (it == pixels_.end() || info == nullptr) return;
  const Surface& live = *it->second.live;
  Surface& shown = *it->second.shown;
  const RECT area = IntersectRects(dirty, RECT{0, 0, live.Width(), live.Height()});
  if (IsEmptyRect(area)) return;
  // Rows are copied at 4 bytes a pixel. For example, dirty {10,5,20,7} copies rows 5 and 6, 40
  // bytes each starting at byte 40. The area is then composed at the window's screen position.
  const auto bytes = static_cast<std::size_t>(area.right - area.left) * 4;
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::memcpy(shown.Row(y) + area.left * 4, live.Row(y) + area.left * 4, bytes);
  }
  Compose(OffsetBy(area, info->rect.left, info->rect.top));
}

RECT StandaloneScreen::BusyMark() const { return BusyMarkRect(info_.width, info_.height, info_.dpi); }

void StandaloneScreen::ComposeAll() { Compose(RECT{0, 0, info_.width, info_.height}); }

void StandaloneScreen::Compose(const RECT& area) {
  if (!frame_) return;
  // With the display off, the area is filled with 0 and no window pixels are read.
  if (!policy_.DisplayOn()) {
    const RECT dark = IntersectRects(area, RECT{0, 0, frame_->Width(), frame_->Height()});
    for (LONG y = dark.top; y < dark.bottom; ++y) {
      for (LONG x = dark.left; x < dark.right; ++x) frame_->Set(x, y, 0);
    }
    return;
  }
  ComposeTopLevels(
      *frame_, area, policy_.Stack(),
      [this](WindowId id) {
        auto pixels = pixels_.find(id);
        // A window with no surfaces yields empty WindowPixels for ComposeTopLevels.
        if (pixels == pixels_.end()) return WindowPixels{};
        Surface& shown = *pixels->second.shown;
        return WindowPixels{shown.Row(0), shown.Width(), shown.Height(), shown.Stride()};
      },
      busy_, info_.dpi);
}

COLORREF StandaloneScreen::Pixel(POINT point) const {
  std::lock_guard guard(lock_);
  // Points off the frame, or no frame at all, give CLR_INVALID.
  if (!frame_ || point.x < 0 || point.y < 0 || point.x >= frame_->Width() || point.y >= frame_->Height()) {
    return CLR_INVALID;
  }
  return ToColorRef(frame_->Get(point.x, point.y));
}

void StandaloneScreen::Beep(UINT type) {
  std::lock_guard guard(lock_);
  // Beeps are only recorded, for Beeps to return.
  beeps_.push_back(type);
}

std::vector<WindowId> StandaloneScreen::TopLevelOrder() {
  std::lock_guard guard(lock_);
  return policy_.Stack().Order();
}

std::optional<TopLevelInfo> StandaloneScreen::Describe(WindowId window) {
  std::lock_guard guard(lock_);
  const TopLevelInfo* info = policy_.Stack().Find(window);
  if (info == nullptr) return std::nullopt;
  return *info;
}

WindowId StandaloneScreen::TopLevelAt(POINT screen) {
  std::lock_guard guard(lock_);
  return policy_.Stack().At(screen);
}

WindowId StandaloneScreen::Find(std::optional<std::u16string_view> className,
                                std::optional<std::u16string_view> title) {
  std::lock_guard guard(lock_);
  return policy_.Stack().Find(className, title);
}

WindowId StandaloneScreen::Foreground() {
  std::lock_guard guard(lock_);
  return policy_.Foreground();
}

WindowId StandaloneScreen::NextToActivate(WindowId preferred) {
  std::lock_guard guard(lock_);
  return policy_.NextToActivate(preferred);
}

// A standalone process is alone on its device: no window is another
// process's.
bool StandaloneScreen::PostForeign(WindowId, UINT, WPARAM, LPARAM) { return false; }

std::optional<LRESULT> StandaloneScreen::SendForeign(WindowId, UINT, WPARAM, LPARAM, std::uint32_t) {
  return std::nullopt;
}

UINT StandaloneScreen::RegisterMessageName(std::u16string_view name) {
  std::lock_guard guard(lock_);
  // Names are folded to one case, so a name registered again in any case gets the same number.
  // Numbers run from nextMessage_ up to 0xFFFF, and 0 is returned after that.
  std::u16string key = FoldCase(name);
  if (auto it = messageNames_.find(key); it != messageNames_.end()) return it->second;
  if (nextMessage_ > 0xFFFF) return 0;
  const UINT message = nextMessage_++;
  messageNames_.emplace(std::move(key), message);
  return message;
}

void StandaloneScreen::InjectKey(BYTE virtualKey, bool down) {
  BackendEvents* events = nullptr;
  KeyRoute route;
  {
    std::lock_guard guard(lock_);
    // The policy routes the key under the lock and may turn the power on or off, which recomposes
    // everything. Delivery happens after the lock is released.
    route = policy_.Key(virtualKey, down);
    if (route.powerChanged) ComposeAll();
    events = events_;
  }
  // A key the policy does not pass is swallowed. A hot key is delivered as its posted message
  // instead of as a key event.
  if (events == nullptr || !route.pass) return;
  if (route.hotKey) {
    events->DeliverPosted(route.hotKey->window, route.hotKey->message, route.hotKey->wParam, route.hotKey->lParam);
  } else {
    events->Key(virtualKey, down);
  }
}

// A standalone process holds every hot key of its screen, so the table's
// owner is always 0.
DWORD StandaloneScreen::RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) {
  std::lock_guard guard(lock_);
  return policy_.HotKeys().Register(0, window, id, modifiers, virtualKey);
}

bool StandaloneScreen::UnregisterHotKey(WindowId window, int id) {
  std::lock_guard guard(lock_);
  return policy_.HotKeys().Unregister(0, window, id);
}

bool StandaloneScreen::LendHotKey(UINT modifiers, UINT virtualKey) {
  std::lock_guard guard(lock_);
  return policy_.HotKeys().Lend(modifiers, virtualKey);
}

void StandaloneScreen::ForgetHotKeys(WindowId window) {
  std::lock_guard guard(lock_);
  policy_.HotKeys().ForgetWindow(window);
}

bool StandaloneScreen::DisplayOn() const {
  std::lock_guard guard(lock_);
  return policy_.DisplayOn();
}

HandleSource& StandaloneScreen::Handles() {
  // Never destroyed: windows may be made while static objects go at exit.
  static auto* handles = new LocalHandleSource();
  return *handles;
}

// A standalone process takes every pen event the policy lets through; the
// window it names is the one under the pen.
void StandaloneScreen::DeliverPen(PenAction action, POINT point) {
  BackendEvents* events = nullptr;
  PenRoute route;
  {
    std::lock_guard guard(lock_);
    // Pen routing is done under the lock. A power change or activation recomposes the whole
    // screen.
    route = policy_.Pen(action, point);
    if (route.powerChanged || route.activated != kNoWindow) ComposeAll();
    events = events_;
  }
  if (events == nullptr || !route.pass) return;
  // The activation is reported before the pen event, so the window is already foreground when it
  // gets the pen.
  if (route.activated != kNoWindow) events->ForegroundChanged(route.activated, true);
  events->Pen(action, point, route.underPen);
}

void StandaloneScreen::PenDown(POINT point) { DeliverPen(PenAction::Down, point); }

void StandaloneScreen::PenMove(POINT point) { DeliverPen(PenAction::Move, point); }

void StandaloneScreen::PenUp(POINT point) { DeliverPen(PenAction::Up, point); }

void StandaloneScreen::Tap(POINT point) {
  // Each half of the tap is routed and delivered separately at the same point.
  PenDown(point);
  PenUp(point);
}

void StandaloneScreen::KeyDown(BYTE virtualKey) { InjectKey(virtualKey, true); }

void StandaloneScreen::KeyUp(BYTE virtualKey) { InjectKey(virtualKey, false); }

void StandaloneScreen::Rotate() {
  BackendEvents* events = nullptr;
  std::shared_ptr<platform::Screen> screen;
  ScreenInfo info;
  {
    std::lock_guard guard(lock_);
    // Width and height swap, and a new frame is made and composed at the rotated size. The GDI
    // screen is reinstalled and ScreenChanged is sent only after the lock is released.
    std::swap(info_.width, info_.height);
    auto frame = Surface::Create(info_.width, info_.height, 32);
    if (!frame) return;
    frame_ = std::move(frame.value());
    auto made = platform::Screen::Create(frame_, info_.dpi);
    if (made) screen = std::move(made.value());
    ComposeAll();
    events = events_;
    info = info_;
  }
  if (screen) platform::Screen::Install(std::move(screen));
  if (events != nullptr) events->ScreenChanged(info);
}

void StandaloneScreen::PressKey(BYTE virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

bool StandaloneScreen::Busy() const {
  std::lock_guard guard(lock_);
  return busy_;
}

std::vector<UINT> StandaloneScreen::Beeps() const {
  std::lock_guard guard(lock_);
  return beeps_;
}

WindowId StandaloneScreen::CaptureHolder() const {
  std::lock_guard guard(lock_);
  return policy_.Capture();
}

std::size_t StandaloneScreen::CaptureChanges() const {
  std::lock_guard guard(lock_);
  return captureChanges_;
}

}  // namespace platform
