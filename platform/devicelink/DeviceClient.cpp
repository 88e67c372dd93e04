/*
 * Joins a process to the device's window server over a socket and serves as that process's window
 * backend. Connect performs the handshake, installs a GDI screen that matches the device's, and
 * starts three threads. ReadLoop sorts incoming frames into answers keyed by serial, a queue of
 * sends to deliver and an inbox of events; DispatchLoop hands the inbox to BackendEvents in order,
 * and SendLoop runs cross-process sends and replies with SendDone. Request sends with a serial and
 * waits on the shared condition variable for the matching answer, while Notify sends with serial 0
 * and never waits. One mutex guards the queues, the state and the callbacks.
 */
#include "devicelink/DeviceClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "devicelink/SharedPixels.h"
#include "gdi/Screen.h"
#include "window/StandaloneScreen.h"

namespace platform {
namespace {

using namespace link;

// How long a query may take the device; it answers from memory, so this only
// matters when the device hangs.
constexpr std::uint32_t kQueryWaitMs = 5000;
// What a send may take beyond its own time-out: the device answers at the
// time-out itself, this covers the trip.
constexpr std::uint32_t kSendMarginMs = 2000;
// A device that stops reading must not hold a painting thread for long.
constexpr int kSendTimeoutSeconds = 5;

// Yields null both when no answer came and when the answer is of another kind, so callers treat a
// timeout and a wrong reply alike.
template <class T>
const T* As(const std::optional<Message>& message) {
  return message ? std::get_if<T>(&*message) : nullptr;
}

void InstallScreen(const ScreenInfo& info) {
  // The GDI's screen of this process matches the device's, so that
  // GetSystemMetrics and GetDC(NULL) agree with the windows' positions.
  auto frame = Surface::Create(info.width, info.height, 32);
  // When the surface cannot be made, the process keeps whatever screen it had.
  if (!frame) return;
  auto screen = platform::Screen::Create(std::move(frame.value()), info.dpi);
  if (screen) platform::Screen::Install(std::move(screen.value()));
}

}  // namespace

Result<std::shared_ptr<DeviceClient>> DeviceClient::Connect(const std::string& socketPath, OnLoss onLoss) {
  auto channel = LinkChannel::Connect(socketPath);
  if (!channel) return channel.error();
  // SO_SNDTIMEO limits each blocking send to 5 seconds, so a device that stops reading makes the
  // send fail (and Notify then shuts the channel) instead of holding the caller.
  const timeval limit{kSendTimeoutSeconds, 0};
  ::setsockopt(channel->Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  // The Hello goes with serial 1 and the Welcome must carry the same serial; Request never uses 1
  // because its serials have the top bit set.
  if (auto sent = channel->Send(Message(Hello{kProtocolVersion, static_cast<std::uint32_t>(::getpid())}), 1); !sent) {
    return sent.error();
  }
  // This wait has no deadline and happens before any thread exists; any first frame other than a
  // Welcome with serial 1 fails the connection.
  auto answer = channel->Receive(Blocking::Wait);
  if (!answer) return answer.error();
  const auto* welcome = std::get_if<Welcome>(&(*answer)->frame.message);
  if (welcome == nullptr || (*answer)->frame.serial != 1) {
    return MakeError(ERROR_INVALID_DATA, "the device did not welcome this process");
  }
  std::shared_ptr<DeviceClient> client(new DeviceClient(std::move(channel.value())));
  client->onLoss_ = onLoss;
  client->screen_ = ScreenInfo{welcome->width, welcome->height, welcome->dpi};
  // The block that comes with the Welcome is kept, so the first NextBlock needs no round trip.
  client->handles_.Give(HandleBlock{welcome->firstHandle, welcome->handleCount});
  InstallScreen(client->screen_);
  // The threads capture the raw pointer rather than the shared_ptr, so they do not keep the client
  // alive; the destructor joins them before its members go away.
  client->reader_ = std::thread([raw = client.get()] { raw->ReadLoop(); });
  client->dispatcher_ = std::thread([raw = client.get()] { raw->DispatchLoop(); });
  client->sender_ = std::thread([raw = client.get()] { raw->SendLoop(); });
  return client;
}

DeviceClient::DeviceClient(LinkChannel channel) : channel_(std::move(channel)) {}

DeviceClient::~DeviceClient() {
  {
    // stopping_ is set under the lock before the notify so that every waiting loop sees it, and so
    // that ReadLoop stays quiet and does not end the process when the shutdown makes its receive
    // fail.
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  channel_.Shutdown();
  for (std::thread* thread : {&reader_, &dispatcher_, &sender_}) {
    if (thread->joinable()) thread->join();
  }
}

bool DeviceClient::Connected() const {
  std::lock_guard guard(lock_);
  return connected_;
}

// ---- The connection's threads -----------------------------------------------

void DeviceClient::ReadLoop() {
  // Only this thread receives. A frame with a nonzero serial is an answer for Request and is kept
  // under that serial together with any descriptor; a DeliverSend goes to SendLoop's queue and
  // everything else goes to the inbox, so a slow send never holds pen and key events back.
  for (;;) {
    auto received = channel_.Receive(Blocking::Wait);
    // A failed receive and an empty one (the stream ended) both end the connection.
    if (!received || !received->has_value()) {
      bool quiet = false;
      {
        std::lock_guard guard(lock_);
        quiet = stopping_;
      }
      // An empty receive prints a plain line, an error prints its message unless it is a broken
      // pipe, and nothing is printed while stopping.
      if (!quiet && received) std::fprintf(stderr, "voltora: the device connection failed\n");
      if (!quiet && !received && received.error().code != ERROR_BROKEN_PIPE) {
        std::fprintf(stderr, "voltora: leaving the device: %s\n", received.error().message.c_str());
      }
      // Marking the client disconnected wakes every waiting Request, which then returns no answer,
      // and lets the other two loops return.
      Disconnected();
      if (!quiet && onLoss_ == OnLoss::EndProcess) {
        std::fprintf(stderr, "voltora: process %d lost its device and ends\n", static_cast<int>(::getpid()));
        // Other threads may be inside the program's code: nothing runs
        // after this line, as if the device had ended the process.
        ::_exit(kLostExitCode);
      }
      return;
    }
    Frame& frame = (*received)->frame;
    std::lock_guard guard(lock_);
    if (frame.serial != 0) {
      // The descriptor is filed under the same serial so that Request can hand it to its caller,
      // as OpenEvent needs for the event's memory.
      if ((*received)->fd.Valid()) answerFds_[frame.serial] = std::move((*received)->fd);
      answers_[frame.serial] = std::move(frame.message);
    } else if (auto* send = std::get_if<DeliverSend>(&frame.message)) {
      sends_.push_back(*send);
    } else {
      inbox_.push_back(std::move(frame.message));
    }
    changed_.notify_all();
  }
}

void DeviceClient::Disconnected() {
  std::lock_guard guard(lock_);
  connected_ = false;
  changed_.notify_all();
}

BackendEvents* DeviceClient::Events() {
  std::lock_guard guard(lock_);
  return events_;
}

void DeviceClient::DispatchLoop() {
  for (;;) {
    Message message;
    BackendEvents* events = nullptr;
    {
      std::unique_lock lock(lock_);
      // This loop keeps dispatching after stopping or disconnection and returns only once the
      // inbox is empty.
      changed_.wait(lock, [&] { return stopping_ || !connected_ || !inbox_.empty(); });
      if (inbox_.empty()) return;
      message = std::move(inbox_.front());
      inbox_.pop_front();
      events = events_;
      // screen_ changes when the event is taken, so Screen() already answers with the new size
      // before ScreenChanged runs.
      if (auto* screen = std::get_if<ScreenEvent>(&message))
        screen_ = ScreenInfo{screen->width, screen->height, screen->dpi};
    }
    // Without a BackendEvents every event is dropped except EventWake, which goes to its own
    // handler.
    if (events == nullptr && !std::holds_alternative<EventWake>(message)) continue;
    if (auto* pen = std::get_if<PenEvent>(&message)) {
      events->Pen(static_cast<PenAction>(pen->action), POINT{pen->x, pen->y}, pen->window);
    } else if (auto* key = std::get_if<KeyEvent>(&message)) {
      events->Key(static_cast<BYTE>(key->virtualKey), key->down != 0);
    } else if (auto* foreground = std::get_if<ForegroundEvent>(&message)) {
      events->ForegroundChanged(foreground->id, foreground->byPen != 0);
    } else if (auto* title = std::get_if<TitleEvent>(&message)) {
      events->ForegroundTitleChanged(title->id);
    } else if (auto* screen = std::get_if<ScreenEvent>(&message)) {
      const ScreenInfo info{screen->width, screen->height, screen->dpi};
      InstallScreen(info);
      events->ScreenChanged(info);
    } else if (auto* wake = std::get_if<EventWake>(&message)) {
      // The handler is copied under the lock and called without it, so the handler may use this
      // client's other methods without blocking on lock_.
      std::function<void(std::uint32_t, std::uint32_t)> handler;
      {
        std::lock_guard guard(lock_);
        handler = eventWake_;
      }
      if (handler) handler(wake->id, wake->action);
    } else if (auto* post = std::get_if<DeliverPost>(&message)) {
      events->DeliverPosted(post->id, post->message, static_cast<WPARAM>(post->wParam),
                            static_cast<LPARAM>(post->lParam));
    }
  }
}

void DeviceClient::SendLoop() {
  for (;;) {
    DeliverSend send;
    BackendEvents* events = nullptr;
    {
      std::unique_lock lock(lock_);
      changed_.wait(lock, [&] { return stopping_ || !connected_ || !sends_.empty(); });
      // Unlike the inbox, queued sends are dropped once stopping or disconnected.
      if (stopping_ || !connected_) return;
      send = sends_.front();
      sends_.pop_front();
      events = events_;
    }
    // The result is empty when no BackendEvents is set or the backend gave none. For example, a
    // result of 5 produces SendDone{ticket, 1, 5}, and no result produces SendDone{ticket, 0, 0}.
    std::optional<LRESULT> result;
    if (events != nullptr) {
      result = events->DeliverSent(send.id, send.message, static_cast<WPARAM>(send.wParam),
                                   static_cast<LPARAM>(send.lParam), send.timeoutMs);
    }
    Notify(Message(SendDone{send.ticket, result ? 1u : 0u, result ? static_cast<std::int64_t>(*result) : 0}));
  }
}

std::optional<Message> DeviceClient::Request(const Message& message, std::uint32_t waitMs, UniqueFd* fd) {
  // For example, a counter value of 1 gives serial 0x80000001; serials from 0x80000000 upward can
  // never collide with the notifications' 0.
  const std::uint32_t serial = nextSerial_.fetch_add(1) | 0x8000'0000u;  // never 0, never Hello's 1
  {
    std::lock_guard guard(lock_);
    if (!connected_) return std::nullopt;
  }
  // A send that fails returns at once without waiting.
  if (!channel_.Send(message, serial)) return std::nullopt;
  std::unique_lock lock(lock_);
  // Every frame wakes every waiter on changed_, and each waiter rechecks only its own serial.
  const bool answered = changed_.wait_for(lock, std::chrono::milliseconds(waitMs),
                                          [&] { return stopping_ || !connected_ || answers_.count(serial) != 0; });
  auto it = answers_.find(serial);
  auto descriptor = answerFds_.find(serial);
  // The descriptor leaves the map whether or not the wait succeeded; it goes to the caller only
  // when the caller passed fd.
  if (descriptor != answerFds_.end()) {
    if (fd != nullptr) *fd = std::move(descriptor->second);
    answerFds_.erase(descriptor);
  }
  // The wait can succeed because the client is stopping or disconnected while no answer exists, so
  // the lookup is checked as well.
  if (!answered || it == answers_.end()) {
    answers_.erase(serial);
    return std::nullopt;
  }
  Message answer = std::move(it->second);
  answers_.erase(it);
  return answer;
}

void DeviceClient::Notify(const Message& message, int fd) {
  {
    std::lock_guard guard(lock_);
    // A notification sent while disconnected is dropped silently.
    if (!connected_) return;
  }
  // A failed send shuts the channel, which ends ReadLoop's receive and so marks the client
  // disconnected for every later call.
  if (auto sent = channel_.Send(message, 0, fd); !sent) {
    std::fprintf(stderr, "voltora: the device connection failed: %s\n", sent.error().message.c_str());
    channel_.Shutdown();
  }
}

// ---- WindowBackend ------------------------------------------------------------

void DeviceClient::Connect(BackendEvents* events) {
  // Until this is set, DispatchLoop drops events and SendLoop answers sends as unhandled.
  std::lock_guard guard(lock_);
  events_ = events;
}

ScreenInfo DeviceClient::Screen() {
  std::lock_guard guard(lock_);
  return screen_;
}

Result<HandleBlock> DeviceClient::DeviceHandles::NextBlock() {
  {
    // The block from the Welcome is served exactly once; after that, each block is asked of the
    // device.
    std::lock_guard guard(lock_);
    if (first_) {
      const HandleBlock block = *first_;
      first_.reset();
      return block;
    }
  }
  const auto answer = client_.Request(Message(HandleRequest{}), kQueryWaitMs);
  const auto* grant = As<HandleGrant>(answer);
  // No answer and a grant of zero numbers are both reported as exhaustion.
  if (grant == nullptr || grant->count == 0) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "the device has no window numbers left");
  }
  return HandleBlock{grant->first, grant->count};
}

void DeviceClient::DeviceHandles::Give(HandleBlock block) {
  std::lock_guard guard(lock_);
  first_ = block;
}

// Texts are cut to kMaxTextUnits, and processId is always this process's pid rather than a value
// taken from info.
WindowState DeviceClient::StateOf(const TopLevelInfo& info, bool created) const {
  WindowState state;
  state.created = created ? 1 : 0;
  state.id = info.id;
  state.owner = info.owner;
  state.className = info.className.substr(0, kMaxTextUnits);
  state.title = info.title.substr(0, kMaxTextUnits);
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

void DeviceClient::TopLevelCreated(const TopLevelInfo& info) { Notify(Message(StateOf(info, true))); }

void DeviceClient::TopLevelChanged(const TopLevelInfo& info) { Notify(Message(StateOf(info, false))); }

void DeviceClient::TopLevelDestroyed(WindowId window) { Notify(Message(WindowGone{window})); }

void DeviceClient::Restack(WindowId window, ZPlace place, WindowId after) {
  Notify(Message(link::Restack{window, static_cast<std::uint32_t>(place), after}));
}

void DeviceClient::SetForeground(WindowId window, bool withOwnedPopups) {
  Notify(Message(link::SetForeground{window, withOwnedPopups ? 1u : 0u}));
}

void DeviceClient::CaptureChanged(WindowId window) { Notify(Message(SetCapture{window})); }

void DeviceClient::SetBusy(bool busy) { Notify(Message(link::SetBusy{busy ? 1u : 0u})); }

void DeviceClient::Beep(UINT type) { Notify(Message(link::Beep{type})); }

std::shared_ptr<Surface> DeviceClient::CreateSurface(WindowId window, int width, int height) {
  auto pixels = SharedPixels::Create(width, height);
  // When the shared memory cannot be made, nothing is sent and the caller gets null.
  if (!pixels) return nullptr;
  std::shared_ptr<SharedPixels> shared = std::move(pixels.value());
  // The memory's descriptor travels with AttachSurface, and the returned Surface lies over the
  // same pixels, so the device sees what is drawn once Present names the area.
  Notify(Message(AttachSurface{window, width, height}), shared->Fd());
  return SharedPixels::SurfaceOver(std::move(shared));
}

void DeviceClient::Present(WindowId window, const RECT& dirty) {
  Notify(Message(link::Present{window, dirty.left, dirty.top, dirty.right, dirty.bottom}));
}

std::vector<WindowId> DeviceClient::TopLevelOrder() {
  const auto answer = Request(Message(QueryOrder{}), kQueryWaitMs);
  const auto* list = As<WindowList>(answer);
  // When no answer comes, the order is empty.
  return list != nullptr ? list->ids : std::vector<WindowId>{};
}

std::optional<TopLevelInfo> DeviceClient::Describe(WindowId window) {
  const auto answer = Request(Message(QueryDescribe{window}), kQueryWaitMs);
  const auto* state = As<WindowState>(answer);
  // An answer whose id is kNoWindow means that the device knows no such window.
  if (state == nullptr || state->id == kNoWindow) return std::nullopt;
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

WindowId DeviceClient::TopLevelAt(POINT screen) {
  const auto answer =
      Request(Message(QueryAt{static_cast<std::int32_t>(screen.x), static_cast<std::int32_t>(screen.y)}), kQueryWaitMs);
  const auto* window = As<WindowAnswer>(answer);
  return window != nullptr ? window->id : kNoWindow;
}

WindowId DeviceClient::Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) {
  QueryFind query;
  // Absence is sent as a flag rather than as an empty string, so a search for an empty title
  // differs from a search with no title filter.
  query.hasClass = className ? 1 : 0;
  if (className) query.className = std::u16string(className->substr(0, kMaxTextUnits));
  query.hasTitle = title ? 1 : 0;
  if (title) query.title = std::u16string(title->substr(0, kMaxTextUnits));
  const auto answer = Request(Message(std::move(query)), kQueryWaitMs);
  const auto* window = As<WindowAnswer>(answer);
  return window != nullptr ? window->id : kNoWindow;
}

WindowId DeviceClient::Foreground() {
  const auto answer = Request(Message(QueryForeground{}), kQueryWaitMs);
  const auto* window = As<WindowAnswer>(answer);
  return window != nullptr ? window->id : kNoWindow;
}

WindowId DeviceClient::NextToActivate(WindowId preferred) {
  const auto answer = Request(Message(QueryNext{preferred}), kQueryWaitMs);
  const auto* window = As<WindowAnswer>(answer);
  return window != nullptr ? window->id : kNoWindow;
}

bool DeviceClient::PostForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This waits only for the device's Outcome, not for the target to handle the message.
  const auto answer =
      Request(Message(PostTo{window, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)}),
              kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  return outcome != nullptr && outcome->ok != 0;
}

std::optional<LRESULT> DeviceClient::SendForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 std::uint32_t timeoutMs) {
  // The answer wait is the send's own time-out plus the margin; for example, timeoutMs 1000 waits
  // up to 3000 ms for the device's Outcome.
  const auto answer = Request(Message(SendTo{window, message, static_cast<std::uint64_t>(wParam),
                                             static_cast<std::int64_t>(lParam), timeoutMs}),
                              timeoutMs + kSendMarginMs);
  const auto* outcome = As<Outcome>(answer);
  if (outcome == nullptr || outcome->ok == 0) return std::nullopt;
  return static_cast<LRESULT>(outcome->value);
}

UINT DeviceClient::RegisterMessageName(std::u16string_view name) {
  // A name that is too long is refused here and gets 0, the same value as a failure.
  if (name.size() > kMaxTextUnits) return 0;
  const auto answer = Request(Message(RegisterName{std::u16string(name)}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  return outcome != nullptr && outcome->ok != 0 ? static_cast<UINT>(outcome->value) : 0;
}

void DeviceClient::InjectKey(BYTE virtualKey, bool down) {
  Notify(Message(link::InjectKey{virtualKey, down ? 1u : 0u}));
}

namespace {

Result<DeviceClient::ProcessState> StateFromInfo(const std::optional<Message>& answer) {
  const auto* info = As<ProcessInfo>(answer);
  // When no ProcessInfo comes back, the result is ERROR_GEN_FAILURE; a nonzero error from the
  // device becomes the result's code.
  if (info == nullptr) return MakeError(ERROR_GEN_FAILURE, "the device did not answer");
  if (info->error != 0) return MakeError(info->error, "the device refused");
  return DeviceClient::ProcessState{info->processId, info->running != 0, info->exitCode, info->path};
}

}  // namespace

Result<DeviceClient::ProcessState> DeviceClient::StartProcess(std::u16string_view devicePath,
                                                              std::u16string_view commandLine) {
  // Both limits are checked here, so an oversized request never reaches the device.
  if (devicePath.size() > kMaxTextUnits) return MakeError(ERROR_FILENAME_EXCED_RANGE, "the path is too long");
  if (commandLine.size() > kMaxLongTextUnits) {
    return MakeError(ERROR_FILENAME_EXCED_RANGE, "the command line is too long");
  }
  return StateFromInfo(
      Request(Message(ProcessStart{std::u16string(devicePath), LongText{std::u16string(commandLine)}}), kQueryWaitMs));
}

Result<DeviceClient::ProcessState> DeviceClient::QueryProcess(std::uint32_t processId) {
  return StateFromInfo(Request(Message(ProcessQuery{processId}), kQueryWaitMs));
}

Result<void> DeviceClient::KillProcess(std::uint32_t processId, std::uint32_t exitCode) {
  const auto answer = Request(Message(ProcessKill{processId, exitCode}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  if (outcome == nullptr) return MakeError(ERROR_GEN_FAILURE, "the device did not answer");
  // On a refusal, the Outcome's value carries the error code.
  if (outcome->ok == 0) return MakeError(static_cast<DWORD>(outcome->value), "the device refused");
  return {};
}

DWORD DeviceClient::RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) {
  const auto answer = Request(Message(HotKeyRegister{window, id, modifiers, virtualKey}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  // 0 means success and any other value is a Win32 error code; with no answer the result is
  // ERROR_TIMEOUT.
  if (outcome == nullptr) return ERROR_TIMEOUT;
  return outcome->ok != 0 ? 0 : static_cast<DWORD>(outcome->value);
}

bool DeviceClient::UnregisterHotKey(WindowId window, int id) {
  const auto answer = Request(Message(HotKeyUnregister{window, id}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  return outcome != nullptr && outcome->ok != 0;
}

bool DeviceClient::LendHotKey(UINT modifiers, UINT virtualKey) {
  const auto answer = Request(Message(HotKeyLend{modifiers, virtualKey}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  return outcome != nullptr && outcome->ok != 0;
}

void DeviceClient::WatchTitles(bool watch) { Notify(Message(link::WatchTitles{watch ? 1u : 0u})); }

void DeviceClient::ForgetHotKeys(WindowId window) { Notify(Message(HotKeysForget{window})); }

bool DeviceClient::Reboot() {
  // The device ends this process while it resets; an answer means it
  // refused, and none within the wait means it is gone.
  const auto answer = Request(Message(link::Reboot{}), kQueryWaitMs);
  const auto* outcome = As<Outcome>(answer);
  return outcome != nullptr && outcome->ok != 0;
}

Result<DeviceClient::SharedEvent> DeviceClient::OpenEvent(std::u16string_view name, bool create, bool manualReset,
                                                          bool initialState) {
  if (name.size() > kMaxTextUnits) return MakeError(ERROR_INVALID_PARAMETER, "the event name is too long");
  UniqueFd memory;
  // The event's memory descriptor arrives with the answer and is moved into memory by Request.
  const auto answer =
      Request(Message(EventOpen{std::u16string(name), create ? 1u : 0u, manualReset ? 1u : 0u, initialState ? 1u : 0u}),
              kQueryWaitMs, &memory);
  const auto* opened = As<EventOpened>(answer);
  if (opened == nullptr) return MakeError(ERROR_GEN_FAILURE, "the device did not answer");
  if (opened->error != 0) return MakeError(opened->error, "the device refused the event");
  // Success needs both an answer without error and a valid descriptor.
  if (!memory.Valid()) return MakeError(ERROR_GEN_FAILURE, "the device sent no memory for the event");
  return SharedEvent{opened->id, opened->existed != 0, opened->manualReset != 0, std::move(memory)};
}

void DeviceClient::EventChanged(std::uint32_t id, std::uint32_t action) {
  Notify(Message(link::EventChanged{id, action}));
}

void DeviceClient::CloseEvent(std::uint32_t id) { Notify(Message(EventClose{id})); }

void DeviceClient::OnEventWake(std::function<void(std::uint32_t, std::uint32_t)> handler) {
  std::lock_guard guard(lock_);
  eventWake_ = std::move(handler);
}

std::shared_ptr<WindowBackend> StartingBackend() {
  // A non-empty socket variable means that the process was started for a device; when the variable
  // is unset, the standalone screen is used with no message.
  const char* socket = std::getenv(DeviceClient::kSocketVariable);
  if (socket != nullptr && *socket != '\0') {
    auto client = DeviceClient::Connect(socket, DeviceClient::OnLoss::EndProcess);
    // A process that joined the device ends itself if it later loses the device, because of
    // OnLoss::EndProcess.
    if (client) return client.value();
    std::fprintf(stderr, "voltora: cannot join the device at %s (%s); this program runs on a screen of its own\n",
                 socket, client.error().message.c_str());
  }
  return std::make_shared<StandaloneScreen>();
}

}  // namespace platform
