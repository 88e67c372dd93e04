/*
 * Serves as the window manager's back end when this process runs under a device reached over a
 * link connection, and falls back to a standalone screen when it does not. One-way changes such as
 * window state, stacking, foreground, capture and presented pixels go out as notifications.
 * Questions use Call with a time-out, and a missing reply reads as no window or failure. Device
 * events arrive through subscriptions made in the constructor and are passed to whatever
 * BackendEvents Connect installed; they are dropped while none is connected. The GDI screen of the
 * process is replaced to match the device's at construction and on each screen change.
 */
#include "window/DeviceBackend.h"

#include <unistd.h>

#include "devicelink/SharedPixels.h"
#include "gdi/Screen.h"
#include "window/StandaloneScreen.h"
#include "window/StartingBackend.h"

namespace platform {
namespace {

// How long a query may take the device; it answers from memory, so this only
// matters when the device hangs.
constexpr std::uint32_t kDeviceQueryWaitMs = 5000;
// What a send may take beyond its own time-out: the device answers at the
// time-out itself, this covers the trip.
constexpr std::uint32_t kDeviceSendMarginMs = 2000;

ScreenInfo ScreenOfWelcome(const link::Welcome& welcome) {
  return ScreenInfo{welcome.width, welcome.height, welcome.dpi};
}

void InstallDeviceScreen(const ScreenInfo& info) {
  // The GDI's screen of this process matches the device's, so that
  // GetSystemMetrics and GetDC(NULL) agree with the windows' positions.
  auto frame = Surface::Create(info.width, info.height, 32);
  // If no frame can be created, the GDI screen is left as it was.
  if (!frame) return;
  auto screen = platform::Screen::Create(std::move(frame.value()), info.dpi);
  if (screen) platform::Screen::Install(std::move(screen.value()));
}

}  // namespace

// handles_ starts with the block of window numbers from the greeting and asks the device for more
// once that block is used.
DeviceBackend::DeviceBackend(std::shared_ptr<link::LinkConnection> connection)
    : connection_(std::move(connection)),
      handles_(*connection_, HandleBlock{connection_->Greeting().firstHandle, connection_->Greeting().handleCount}),
      screen_(ScreenOfWelcome(connection_->Greeting())) {
  InstallDeviceScreen(screen_);
  // The destructor unsubscribes each of the seven event types subscribed here.
  Subscribe();
}

DeviceBackend::~DeviceBackend() {
  connection_->Unsubscribe<link::PenEvent>();
  connection_->Unsubscribe<link::KeyEvent>();
  connection_->Unsubscribe<link::ForegroundEvent>();
  connection_->Unsubscribe<link::TitleEvent>();
  connection_->Unsubscribe<link::ScreenEvent>();
  connection_->Unsubscribe<link::DeliverPost>();
  connection_->Unsubscribe<link::DeliverSend>();
}

void DeviceBackend::Subscribe() {
  link::LinkConnection& wire = *connection_;
  wire.Subscribe<link::PenEvent>([this](const link::PenEvent& pen) {
    // Each handler drops its event when no BackendEvents is connected.
    if (auto* events = Events()) events->Pen(static_cast<PenAction>(pen.action), POINT{pen.x, pen.y}, pen.window);
  });
  wire.Subscribe<link::KeyEvent>([this](const link::KeyEvent& key) {
    if (auto* events = Events()) events->Key(static_cast<BYTE>(key.virtualKey), key.down != 0);
  });
  wire.Subscribe<link::ForegroundEvent>([this](const link::ForegroundEvent& foreground) {
    if (auto* events = Events()) events->ForegroundChanged(foreground.id, foreground.byPen != 0);
  });
  wire.Subscribe<link::TitleEvent>([this](const link::TitleEvent& title) {
    if (auto* events = Events()) events->ForegroundTitleChanged(title.id);
  });
  wire.Subscribe<link::ScreenEvent>([this](const link::ScreenEvent& changed) {
    // The screen size is recorded even with nothing connected, but the GDI screen is replaced only
    // when events are connected.
    const ScreenInfo info{changed.width, changed.height, changed.dpi};
    {
      std::lock_guard guard(lock_);
      screen_ = info;
    }
    if (auto* events = Events()) {
      InstallDeviceScreen(info);
      events->ScreenChanged(info);
    }
  });
  wire.Subscribe<link::DeliverPost>([this](const link::DeliverPost& post) {
    if (auto* events = Events()) {
      events->DeliverPosted(post.id, post.message, static_cast<WPARAM>(post.wParam), static_cast<LPARAM>(post.lParam));
    }
  });
  wire.Subscribe<link::DeliverSend>([this](const link::DeliverSend& send) {
    std::optional<LRESULT> result;
    if (auto* events = Events()) {
      result = events->DeliverSent(send.id, send.message, static_cast<WPARAM>(send.wParam),
                                   static_cast<LPARAM>(send.lParam), send.timeoutMs);
    }
    // SendDone always goes back, with ok 0 when nothing handled the send, so the device's sender
    // is never left waiting.
    connection_->Notify(link::SendDone{send.ticket, result ? 1u : 0u, result ? static_cast<std::int64_t>(*result) : 0});
  });
}

BackendEvents* DeviceBackend::Events() {
  // Events arrive on the connection's thread while Connect may run elsewhere, so the pointer is
  // read under the lock.
  std::lock_guard guard(lock_);
  return events_;
}

void DeviceBackend::Connect(BackendEvents* events) {
  std::lock_guard guard(lock_);
  events_ = events;
}

ScreenInfo DeviceBackend::Screen() {
  std::lock_guard guard(lock_);
  return screen_;
}

Result<HandleBlock> DeviceBackend::DeviceHandles::NextBlock() {
  {
    std::lock_guard guard(lock_);
    // The block from the greeting is handed out once; later calls ask the device.
    if (first_) {
      const HandleBlock block = *first_;
      first_.reset();
      return block;
    }
  }
  const auto grant = connection_.Call(link::HandleRequest{}, kDeviceQueryWaitMs);
  // A failed call and a grant of zero numbers both report that none are left.
  if (!grant || grant->count == 0) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "the device has no window numbers left");
  return HandleBlock{grant->first, grant->count};
}

link::WindowState DeviceBackend::StateOf(const TopLevelInfo& info, bool created) const {
  link::WindowState state;
  state.created = created ? 1 : 0;
  state.id = info.id;
  state.owner = info.owner;
  // Class name and title are cut to the link's text limit.
  state.className = info.className.substr(0, link::kMaxTextUnits);
  state.title = info.title.substr(0, link::kMaxTextUnits);
  state.left = info.rect.left;
  state.top = info.rect.top;
  state.right = info.rect.right;
  state.bottom = info.rect.bottom;
  state.style = info.style;
  state.exStyle = info.exStyle;
  state.processId = static_cast<std::uint32_t>(::getpid());
  state.threadId = info.threadId;
  return state;
}

template <class Query>
WindowId DeviceBackend::AskWindow(const Query& query) {
  // No answer within the wait reads as no window.
  const auto answer = connection_->Call(query, kDeviceQueryWaitMs);
  return answer ? answer->id : kNoWindow;
}

template <class Request>
bool DeviceBackend::AskOk(const Request& request) {
  const auto outcome = connection_->Call(request, kDeviceQueryWaitMs);
  return outcome && outcome->ok != 0;
}

// ---- What this process tells the device ------------------------------------

void DeviceBackend::TopLevelCreated(const TopLevelInfo& info) { connection_->Notify(StateOf(info, true)); }

void DeviceBackend::TopLevelChanged(const TopLevelInfo& info) { connection_->Notify(StateOf(info, false)); }

void DeviceBackend::TopLevelDestroyed(WindowId window) { connection_->Notify(link::WindowGone{window}); }

void DeviceBackend::Restack(WindowId window, ZPlace place, WindowId after) {
  connection_->Notify(link::Restack{window, static_cast<std::uint32_t>(place), after});
}

void DeviceBackend::SetForeground(WindowId window, bool withOwnedPopups) {
  connection_->Notify(link::SetForeground{window, withOwnedPopups ? 1u : 0u});
}

void DeviceBackend::CaptureChanged(WindowId window) { connection_->Notify(link::SetCapture{window}); }

void DeviceBackend::SetBusy(bool busy) { connection_->Notify(link::SetBusy{busy ? 1u : 0u}); }

void DeviceBackend::WatchTitles(bool watch) { connection_->Notify(link::WatchTitles{watch ? 1u : 0u}); }

void DeviceBackend::Beep(UINT type) { connection_->Notify(link::Beep{type}); }

std::shared_ptr<Surface> DeviceBackend::CreateSurface(WindowId window, int width, int height) {
  auto pixels = link::SharedPixels::Create(width, height);
  if (!pixels) return nullptr;
  std::shared_ptr<link::SharedPixels> shared = std::move(pixels.value());
  // The pixel memory's descriptor travels with the notification, and the surface returned draws
  // into the same memory the device reads.
  connection_->Notify(link::AttachSurface{window, width, height}, shared->Fd());
  return link::SharedPixels::SurfaceOver(std::move(shared));
}

void DeviceBackend::Present(WindowId window, const RECT& dirty) {
  connection_->Notify(link::Present{window, dirty.left, dirty.top, dirty.right, dirty.bottom});
}

void DeviceBackend::InjectKey(BYTE virtualKey, bool down) {
  connection_->Notify(link::InjectKey{virtualKey, down ? 1u : 0u});
}

void DeviceBackend::ForgetHotKeys(WindowId window) { connection_->Notify(link::HotKeysForget{window}); }

// ---- What this process asks the device ---------------------------------------

std::vector<WindowId> DeviceBackend::TopLevelOrder() {
  auto list = connection_->Call(link::QueryOrder{}, kDeviceQueryWaitMs);
  return list ? std::move(list->ids) : std::vector<WindowId>{};
}

std::optional<TopLevelInfo> DeviceBackend::Describe(WindowId window) {
  const auto state = connection_->Call(link::QueryDescribe{window}, kDeviceQueryWaitMs);
  // A reply with id kNoWindow means the device knows no such window.
  if (!state || state->id == kNoWindow) return std::nullopt;
  TopLevelInfo info;
  info.id = state->id;
  info.owner = state->owner;
  info.className = state->className;
  info.title = state->title;
  info.rect = RECT{state->left, state->top, state->right, state->bottom};
  info.style = state->style;
  info.exStyle = state->exStyle;
  info.processId = state->processId;
  info.threadId = state->threadId;
  return info;
}

WindowId DeviceBackend::TopLevelAt(POINT screen) {
  return AskWindow(link::QueryAt{static_cast<std::int32_t>(screen.x), static_cast<std::int32_t>(screen.y)});
}

WindowId DeviceBackend::Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) {
  link::QueryFind query;
  query.hasClass = className ? 1 : 0;
  // The query carries each filter only when it is given, cut to the text limit.
  if (className) query.className = std::u16string(className->substr(0, link::kMaxTextUnits));
  query.hasTitle = title ? 1 : 0;
  if (title) query.title = std::u16string(title->substr(0, link::kMaxTextUnits));
  return AskWindow(query);
}

WindowId DeviceBackend::Foreground() { return AskWindow(link::QueryForeground{}); }

WindowId DeviceBackend::NextToActivate(WindowId preferred) { return AskWindow(link::QueryNext{preferred}); }

bool DeviceBackend::PostForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
  return AskOk(link::PostTo{window, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)});
}

std::optional<LRESULT> DeviceBackend::SendForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  std::uint32_t timeoutMs) {
  const link::SendTo send{window, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam),
                          timeoutMs};
  // The wait covers the send's own time-out plus the margin; for example, 1000 ms waits 3000 ms.
  const auto outcome = connection_->Call(send, timeoutMs + kDeviceSendMarginMs);
  if (!outcome || outcome->ok == 0) return std::nullopt;
  return static_cast<LRESULT>(outcome->value);
}

UINT DeviceBackend::RegisterMessageName(std::u16string_view name) {
  // A name longer than the link allows returns 0 without asking the device.
  if (name.size() > link::kMaxTextUnits) return 0;
  const auto outcome = connection_->Call(link::RegisterName{std::u16string(name)}, kDeviceQueryWaitMs);
  return outcome && outcome->ok != 0 ? static_cast<UINT>(outcome->value) : 0;
}

DWORD DeviceBackend::RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) {
  const auto outcome = connection_->Call(link::HotKeyRegister{window, id, modifiers, virtualKey}, kDeviceQueryWaitMs);
  // No reply gives ERROR_TIMEOUT; success gives 0; a refusal gives the device's error code.
  if (!outcome) return ERROR_TIMEOUT;
  return outcome->ok != 0 ? 0 : static_cast<DWORD>(outcome->value);
}

bool DeviceBackend::UnregisterHotKey(WindowId window, int id) { return AskOk(link::HotKeyUnregister{window, id}); }

bool DeviceBackend::LendHotKey(UINT modifiers, UINT virtualKey) {
  return AskOk(link::HotKeyLend{modifiers, virtualKey});
}

bool DeviceBackend::Reboot() {
  // The device ends this process while it resets; a reply means it
  // refused, and none within the wait means it is gone.
  return AskOk(link::Reboot{});
}

std::shared_ptr<WindowBackend> StartingBackend() {
  // A process with a link connection uses the device; any other gets the standalone screen.
  if (auto connection = link::LinkConnection::OfProcess())
    return std::make_shared<DeviceBackend>(std::move(connection));
  return std::make_shared<StandaloneScreen>();
}

}  // namespace platform
