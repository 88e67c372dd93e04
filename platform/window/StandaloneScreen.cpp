#include "window/StandaloneScreen.h"

#include <algorithm>

#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

ScreenInfo ScreenFromConfig() {
  const IniFile& config = DeviceRoot::Current()->Config();
  ScreenInfo info;
  info.width = static_cast<int>(std::clamp<long long>(config.GetInt("screen", "width", 240), 1, 4096));
  info.height = static_cast<int>(std::clamp<long long>(config.GetInt("screen", "height", 320), 1, 4096));
  info.dpi = static_cast<int>(std::clamp<long long>(config.GetInt("screen", "dpi", 96), 48, 480));
  if (CompareWideNoCase(Utf8ToUtf16(config.GetOr("screen", "orientation", "portrait")), u"landscape") == 0) {
    std::swap(info.width, info.height);
  }
  return info;
}

}  // namespace

StandaloneScreen::StandaloneScreen() : StandaloneScreen(ScreenFromConfig()) {}

StandaloneScreen::StandaloneScreen(ScreenInfo info) : info_(info) {}

void StandaloneScreen::Connect(BackendEvents* events) {
  std::lock_guard guard(lock_);
  events_ = events;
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
  stack_.Add(info);
}

void StandaloneScreen::TopLevelChanged(const TopLevelInfo& info) {
  std::lock_guard guard(lock_);
  stack_.Update(info);
}

void StandaloneScreen::TopLevelDestroyed(WindowId window) {
  std::lock_guard guard(lock_);
  stack_.Remove(window);
  if (foreground_ == window) foreground_ = kNoWindow;
  if (capture_ == window) capture_ = kNoWindow;
}

void StandaloneScreen::Restack(WindowId window, ZPlace place, WindowId after) {
  std::lock_guard guard(lock_);
  stack_.Restack(window, place, after);
}

void StandaloneScreen::SetForeground(WindowId window, bool withOwnedPopups) {
  std::lock_guard guard(lock_);
  if (stack_.Find(window) == nullptr) return;
  stack_.BringForward(window, withOwnedPopups);
  foreground_ = window;
}

void StandaloneScreen::CaptureChanged(WindowId window) {
  std::lock_guard guard(lock_);
  capture_ = window;
}

void StandaloneScreen::SetBusy(bool busy) {
  std::lock_guard guard(lock_);
  busy_ = busy;
}

void StandaloneScreen::Beep(UINT type) {
  std::lock_guard guard(lock_);
  beeps_.push_back(type);
}

std::vector<WindowId> StandaloneScreen::TopLevelOrder() {
  std::lock_guard guard(lock_);
  return stack_.Order();
}

std::optional<TopLevelInfo> StandaloneScreen::Describe(WindowId window) {
  std::lock_guard guard(lock_);
  const TopLevelInfo* info = stack_.Find(window);
  if (info == nullptr) return std::nullopt;
  return *info;
}

WindowId StandaloneScreen::TopLevelAt(POINT screen) {
  std::lock_guard guard(lock_);
  return stack_.At(screen);
}

WindowId StandaloneScreen::Find(std::optional<std::u16string_view> className,
                                std::optional<std::u16string_view> title) {
  std::lock_guard guard(lock_);
  return stack_.Find(className, title);
}

WindowId StandaloneScreen::Foreground() {
  std::lock_guard guard(lock_);
  return foreground_;
}

WindowId StandaloneScreen::NextToActivate(WindowId preferred) {
  std::lock_guard guard(lock_);
  if (const TopLevelInfo* info = stack_.Find(preferred);
      info != nullptr && info->OnScreen() && (info->style & WS_DISABLED) == 0) {
    return preferred;
  }
  return stack_.NextToActivate(kNoWindow);
}

// A standalone process is alone on its device: no window is another
// process's.
bool StandaloneScreen::PostForeign(WindowId, UINT, WPARAM, LPARAM) { return false; }

std::optional<LRESULT> StandaloneScreen::SendForeign(WindowId, UINT, WPARAM, LPARAM, std::uint32_t) {
  return std::nullopt;
}

UINT StandaloneScreen::RegisterMessageName(std::u16string_view name) {
  std::lock_guard guard(lock_);
  std::u16string key = FoldCase(name);
  if (auto it = messageNames_.find(key); it != messageNames_.end()) return it->second;
  if (nextMessage_ > 0xFFFF) return 0;
  const UINT message = nextMessage_++;
  messageNames_.emplace(std::move(key), message);
  return message;
}

void StandaloneScreen::InjectKey(BYTE virtualKey, bool down) {
  if (BackendEvents* events = Events()) events->Key(virtualKey, down);
}

void StandaloneScreen::PenDown(POINT point) {
  BackendEvents* events = nullptr;
  WindowId activate = kNoWindow;
  {
    std::lock_guard guard(lock_);
    events = events_;
    if (capture_ == kNoWindow) {
      const WindowId underPen = stack_.At(point);
      const TopLevelInfo* info = stack_.Find(underPen);
      if (info != nullptr && underPen != foreground_ && (info->style & WS_DISABLED) == 0 &&
          (info->exStyle & WS_EX_NOACTIVATE) == 0) {
        stack_.BringForward(underPen, false);
        foreground_ = underPen;
        activate = underPen;
      }
    }
  }
  if (events == nullptr) return;
  if (activate != kNoWindow) events->ForegroundChanged(activate, true);
  events->Pen(PenAction::Down, point);
}

void StandaloneScreen::PenMove(POINT point) {
  if (BackendEvents* events = Events()) events->Pen(PenAction::Move, point);
}

void StandaloneScreen::PenUp(POINT point) {
  if (BackendEvents* events = Events()) events->Pen(PenAction::Up, point);
}

void StandaloneScreen::Tap(POINT point) {
  PenDown(point);
  PenUp(point);
}

void StandaloneScreen::KeyDown(BYTE virtualKey) { InjectKey(virtualKey, true); }

void StandaloneScreen::KeyUp(BYTE virtualKey) { InjectKey(virtualKey, false); }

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
  return capture_;
}

}  // namespace platform
