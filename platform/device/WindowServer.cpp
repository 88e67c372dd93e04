/*
 * Runs the device's window server. Program processes connect over a local socket and each becomes
 * a ClientConnection; their frames are checked and applied to one shared model of top-level
 * windows, window-number blocks, foreground, pen capture, pending sends and hot keys. Pen, key,
 * rotation and power input from the device is routed through the same model and sent to the owning
 * processes as events. Every screen change grows one damage rectangle, which Publish composes from
 * the clients' shared surfaces into frame_, numbering the frame and waking WaitForFrame callers,
 * who read pixels with CaptureSince. Public entry points take lock_, and private helpers such as
 * Handle, Drop, Damage, Publish and KeyLocked expect it held. A misbehaving client is only marked
 * broken while its frames are handled; DropBroken removes it afterwards.
 */
#include "device/WindowServer.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <tuple>
#include <utility>

#include "clock/Clock.h"
#include "platform/WideText.h"
#include "window/Composition.h"
#include "window/RectMath.h"

namespace platform::device {
namespace {

using namespace link;

// Coordinates a window may have: what a 16-bit screen position can hold.
constexpr std::int32_t kMaxCoordinate = 32767;
// Frames read from one client before the others get their turn.
constexpr int kFramesPerTurn = 64;
// Window message numbers from RegisterWindowMessage.
constexpr UINT kLastMessageName = 0xFFFF;
// The exit code of a program the device ends when it drops it: that of a
// program killed by a signal.
constexpr int kEndedByDeviceExitCode = 128 + SIGKILL;

// Send deadlines add timeoutMs to this value, and MillisecondsToDeadline reads the difference as
// milliseconds, so the ticks are used here as milliseconds.
std::uint64_t Now() { return CurrentClock()->Ticks(); }

// Checks each coordinate against ±32767 and rejects inverted rectangles, but an empty one passes.
// For example, {0,0,100,50} and {5,5,5,5} pass, while {10,0,5,0} fails on right < left and
// {0,0,40000,10} fails on range.
bool SaneRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  for (std::int32_t v : {left, top, right, bottom}) {
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return false;
  }
  return right >= left && bottom >= top;
}

void Log(const std::string& line) { std::fprintf(stderr, "voltora-device: %s\n", line.c_str()); }

}  // namespace

// If the surface cannot be made, frame_ stays empty, and both Publish and CaptureSince then do
// nothing. Otherwise the whole screen is damaged and published at once, so a composed frame exists
// before any client connects.
WindowServer::WindowServer(ScreenInfo screen) : screen_(screen) {
  auto frame = Surface::Create(screen_.width, screen_.height, 32);
  if (frame) frame_ = std::move(frame.value());
  damage_ = RECT{0, 0, screen_.width, screen_.height};
  Publish();
}

WindowServer::~WindowServer() = default;

// ---- Connections ----------------------------------------------------------------

void WindowServer::Accept(UniqueFd socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  // If the peer's credentials cannot be read, returning lets the UniqueFd close the socket.
  if (::getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return;
  // The socket's folder is the device owner's alone; a peer of another user
  // got in some other way and is refused.
  if (peer.uid != ::getuid()) {
    Log("refused a connection from user " + std::to_string(peer.uid));
    return;
  }
  // Called through syscall(), as the launcher does.
  UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, peer.pid, 0)));
  Lock lock(lock_);
  const std::uint32_t id = nextClientId_++;
  clients_.emplace(
      id, std::make_unique<ClientConnection>(id, LinkChannel(std::move(socket)), peer.pid, std::move(process)));
}

// Builds one entry per client. POLLIN is always asked for, but POLLOUT only while the client has
// queued output, so a writable socket does not wake the loop for nothing. The caller passes each
// ready descriptor back to Service.
std::vector<pollfd> WindowServer::PollSet() {
  Lock lock(lock_);
  std::vector<pollfd> set;
  for (auto& [id, client] : clients_) {
    set.push_back(pollfd{client->Fd(), static_cast<short>(POLLIN | (client->HasQueued() ? POLLOUT : 0)), 0});
  }
  return set;
}

void WindowServer::Service(int fd, short events) {
  Lock lock(lock_);
  // The descriptor may belong to a client dropped since PollSet was built; such a descriptor is
  // ignored.
  ClientConnection* client = ClientByFd(fd);
  if (client == nullptr) return;
  // Queued output is flushed before new frames are read. POLLHUP and POLLERR also lead to Receive,
  // which then finds the closed or failed channel and marks the client.
  if ((events & POLLOUT) != 0) client->Flush();
  if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) Receive(*client);
  // Anything a frame damaged is composed into a single frame here, after broken clients and their
  // windows have been removed.
  DropBroken();
  Publish();
}

void WindowServer::Receive(ClientConnection& client) {
  // At most 64 frames are read per call, so one busy client cannot starve the others, and reading
  // stops as soon as the client is marked broken.
  for (int i = 0; i < kFramesPerTurn && client.Broken().empty(); ++i) {
    auto received = client.Channel().Receive(Blocking::DontWait);
    if (!received) {
      // A broken pipe is taken as the client closing normally; any other receive error breaks it
      // with that error's message.
      if (received.error().code == ERROR_BROKEN_PIPE) return client.Closed("it closed its connection");
      return client.Break(received.error().message);
    }
    // An empty optional means no more data is waiting on the socket right now.
    if (!received->has_value()) return;
    Received& frame = **received;
    Handle(client, frame.frame.serial, frame.frame.message, std::move(frame.fd));
  }
}

// Expects lock_ held. The connection is erased from clients_ before any cleanup, so ClientById and
// OwnerOfNumber already return null for it: capture held by its child windows is then seen as
// ownerless, and pending sends are never answered back to it. The moved unique_ptr keeps the
// object alive until this method returns.
void WindowServer::Drop(std::uint32_t clientId, const std::string& why, bool endProcess) {
  auto found = clients_.find(clientId);
  if (found == clients_.end()) return;
  std::unique_ptr<ClientConnection> client = std::move(found->second);
  clients_.erase(found);
  // A program without its connection has no screen and no input: the
  // device ends it when it started it, so it is never reported running
  // while it can do nothing. A process it did not start ends itself when
  // it sees its connection close (DeviceClient::OnLoss).
  const bool ended =
      endProcess && launcher_ != nullptr && static_cast<bool>(launcher_->Kill(client->Pid(), kEndedByDeviceExitCode));
  Log("process " + std::to_string(client->Pid()) + (ended ? " was ended: " : " left: ") + why);
  events_.DropClient(clientId);
  bool foregroundLost = false;
  // Removes every top-level window the client owned, damaging each window's old rectangle and
  // clearing foreground or capture held by it.
  for (auto it = windowOwners_.begin(); it != windowOwners_.end();) {
    if (it->second != clientId) {
      ++it;
      continue;
    }
    if (const TopLevelInfo* info = stack_.Find(it->first)) Damage(info->rect);
    stack_.Remove(it->first);
    if (foreground_ == it->first) foregroundLost = true;
    if (capture_ == it->first) capture_ = kNoWindow;
    it = windowOwners_.erase(it);
  }
  // Capture held by a child window of the process that left.
  if (capture_ != kNoWindow && OwnerOfNumber(capture_) == nullptr) capture_ = kNoWindow;
  if (penClient_ == clientId) penClient_ = 0;
  hotKeys_.ForgetOwner(clientId);
  // Whoever waits for this process's answer is answered now.
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (it->second.target == clientId) {
      if (ClientConnection* sender = ClientById(it->second.sender))
        sender->Send(Message(Outcome{0, 0}), it->second.serial);
      it = sends_.erase(it);
    } else if (it->second.sender == clientId) {
      it = sends_.erase(it);
    } else {
      ++it;
    }
  }
  // Only when the foreground belonged to the leaving client does the server pick the next window
  // by itself. It uses Successor from no window and tells all clients (except 0); with no window
  // left, title watchers hear that there is none.
  if (foregroundLost) {
    foreground_ = kNoWindow;
    const WindowId next = stack_.Successor(kNoWindow);
    if (next != kNoWindow) {
      ChangeForeground(next, false, 0);
    } else {
      AnnounceTitle(kNoWindow, 0);
    }
  }
}

void WindowServer::DropBroken() {
  // Reasons are collected first because Drop erases from clients_ and would invalidate this loop.
  // The reason string is copied for the same reason.
  std::vector<std::tuple<std::uint32_t, std::string, bool>> broken;
  for (auto& [id, client] : clients_) {
    if (!client->Broken().empty()) broken.emplace_back(id, client->Broken(), client->DroppedByDevice());
  }
  for (auto& [id, why, byDevice] : broken) Drop(id, why, byDevice);
}

// Gives the poll timeout for the nearest send deadline: -1 means wait without limit (no pending
// sends), 0 means one is already due, and anything longer is capped at 60000. For example, a
// deadline at 1500 with now at 1000 gives 500.
int WindowServer::MillisecondsToDeadline() {
  Lock lock(lock_);
  if (sends_.empty()) return -1;
  std::uint64_t first = UINT64_MAX;
  for (auto& [ticket, send] : sends_) first = std::min(first, send.deadline);
  const std::uint64_t now = Now();
  return first <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(first - now, 60'000));
}

void WindowServer::ExpireSends() {
  Lock lock(lock_);
  const std::uint64_t now = Now();
  // Every send whose deadline has come is answered with failure and forgotten. A SendDone arriving
  // later finds no ticket and is ignored.
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (it->second.deadline > now) {
      ++it;
      continue;
    }
    if (ClientConnection* sender = ClientById(it->second.sender))
      sender->Send(Message(Outcome{0, 0}), it->second.serial);
    it = sends_.erase(it);
  }
  DropBroken();
}

// Closes every channel and destroys the connections without Drop, so processes are not killed and
// the window model is left as it was. shutDown_ makes every WaitForFrame caller return 0.
void WindowServer::Shutdown() {
  Lock lock(lock_);
  for (auto& [id, client] : clients_) client->Channel().Shutdown();
  clients_.clear();
  shutDown_ = true;
  framed_.notify_all();
}

std::size_t WindowServer::ClientCount() const {
  Lock lock(lock_);
  return clients_.size();
}

ClientConnection* WindowServer::ClientById(std::uint32_t id) {
  auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : it->second.get();
}

ClientConnection* WindowServer::ClientByFd(int fd) {
  for (auto& [id, client] : clients_) {
    if (client->Fd() == fd) return client.get();
  }
  return nullptr;
}

// Window numbers are even and handed out in blocks of kBlockSize numbers, each block spanning
// 2*kBlockSize values from kFirstWindowId. The owner is looked up by block index, so child windows
// are covered as well as top-level ones. For example, kFirstWindowId + 2*kBlockSize + 4 falls in
// block 1. Odd or out-of-range numbers have no owner.
ClientConnection* WindowServer::OwnerOfNumber(WindowId window) {
  if (window < kFirstWindowId || window >= kWindowIdLimit || (window & 1) != 0) return nullptr;
  auto it = blockOwners_.find((window - kFirstWindowId) / (2 * kBlockSize));
  return it == blockOwners_.end() ? nullptr : ClientById(it->second);
}

// Knows only top-level windows that were created through WindowState, unlike OwnerOfNumber.
ClientConnection* WindowServer::OwnerOfWindow(WindowId window) {
  auto it = windowOwners_.find(window);
  return it == windowOwners_.end() ? nullptr : ClientById(it->second);
}

bool WindowServer::OwnsNumber(const ClientConnection& client, WindowId window) const {
  if (window < kFirstWindowId || window >= kWindowIdLimit || (window & 1) != 0) return false;
  auto it = blockOwners_.find((window - kFirstWindowId) / (2 * kBlockSize));
  return it != blockOwners_.end() && it->second == client.Id();
}

// Blocks are given out in order and never reused. The first number is computed in 64 bits so the
// limit check cannot overflow, and nullopt is returned once a whole block would no longer fit
// below kWindowIdLimit.
std::optional<HandleBlock> WindowServer::NewBlock(ClientConnection& client) {
  const std::uint64_t first = kFirstWindowId + std::uint64_t{nextBlock_} * 2 * kBlockSize;
  if (first + 2 * kBlockSize > kWindowIdLimit) return std::nullopt;
  blockOwners_[nextBlock_++] = client.Id();
  return HandleBlock{static_cast<WindowId>(first), kBlockSize};
}

// ---- Frames from clients ----------------------------------------------------------

void WindowServer::Handle(ClientConnection& client, std::uint32_t serial, Message& message, UniqueFd fd) {
  // Hello must be the first frame; anything sent before it breaks the client.
  if (!client.Welcomed() && !std::holds_alternative<Hello>(message)) {
    return client.Break(std::string("it sent ") + NameOf(message) + " before Hello");
  }
  // Only AttachSurface may carry a descriptor. A stray descriptor is closed when fd goes out of
  // scope.
  if (fd.Valid() && !std::holds_alternative<AttachSurface>(message)) {
    return client.Break(std::string("it sent a descriptor with ") + NameOf(message));
  }
  // Frames that get an answer must carry a nonzero serial, because the answer is matched to it. A
  // zero serial breaks the client, and the caller then skips the frame.
  auto needsSerial = [&] {
    if (serial == 0) client.Break(std::string("it sent ") + NameOf(message) + " without a serial");
    return serial != 0;
  };
  // Dispatches on the message's type at compile time. The final branch catches the types that only
  // flow from device to client.
  std::visit(
      [&](auto& body) {
        using Body = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<Body, Hello>) {
          OnHello(client, serial, body);
        } else if constexpr (std::is_same_v<Body, HandleRequest>) {
          if (!needsSerial()) return;
          const auto block = NewBlock(client);
          // When window numbers are used up, the grant is {0, 0} rather than a break, so the
          // process can go on with the numbers it already has.
          client.Send(Message(HandleGrant{block ? block->first : 0, block ? block->count : 0}), serial);
        } else if constexpr (std::is_same_v<Body, WindowState>) {
          OnWindowState(client, body);
        } else if constexpr (std::is_same_v<Body, WindowGone>) {
          OnWindowGone(client, body.id);
        } else if constexpr (std::is_same_v<Body, link::Restack>) {
          OnRestack(client, body);
        } else if constexpr (std::is_same_v<Body, link::SetForeground>) {
          OnSetForeground(client, body);
        } else if constexpr (std::is_same_v<Body, SetCapture>) {
          // Any window of the process may hold the pen, a child too (a
          // button takes it while it is pressed), so capture is checked
          // against the process's handle blocks, as messages are.
          if (body.id == kNoWindow) {
            // Releasing capture clears it only when one of this client's own numbers holds it, so
            // a client cannot take capture away from another process.
            if (capture_ != kNoWindow && OwnerOfNumber(capture_) == &client) capture_ = kNoWindow;
          } else if (OwnsNumber(client, body.id)) {
            capture_ = body.id;
          } else {
            client.Break("it took capture for a window that is not its own");
          }
        } else if constexpr (std::is_same_v<Body, SetBusy>) {
          // busy_ is one device-wide flag that any client may set or clear; only the area of the
          // busy mark is redrawn.
          busy_ = body.busy != 0;
          Damage(BusyMarkRect(screen_.width, screen_.height, screen_.dpi));
        } else if constexpr (std::is_same_v<Body, link::Beep>) {
          Log("process " + std::to_string(client.Pid()) + " beeped (" + std::to_string(body.type) + ")");
        } else if constexpr (std::is_same_v<Body, AttachSurface>) {
          OnAttach(client, body, std::move(fd));
        } else if constexpr (std::is_same_v<Body, link::Present>) {
          OnPresent(client, body);
        } else if constexpr (std::is_same_v<Body, QueryOrder>) {
          if (needsSerial()) client.Send(Message(WindowList{stack_.Order()}), serial);
        } else if constexpr (std::is_same_v<Body, QueryDescribe>) {
          if (needsSerial()) client.Send(Message(Describe(body.id)), serial);
        } else if constexpr (std::is_same_v<Body, QueryAt>) {
          if (needsSerial()) client.Send(Message(WindowAnswer{stack_.At(POINT{body.x, body.y})}), serial);
        } else if constexpr (std::is_same_v<Body, QueryFind>) {
          if (!needsSerial()) return;
          // hasClass and hasTitle decide whether each filter is passed to the search at all.
          std::optional<std::u16string_view> className, title;
          if (body.hasClass != 0) className = body.className;
          if (body.hasTitle != 0) title = body.title;
          client.Send(Message(WindowAnswer{stack_.Find(className, title)}), serial);
        } else if constexpr (std::is_same_v<Body, QueryForeground>) {
          if (needsSerial()) client.Send(Message(WindowAnswer{foreground_}), serial);
        } else if constexpr (std::is_same_v<Body, QueryNext>) {
          if (needsSerial()) client.Send(Message(WindowAnswer{stack_.Successor(body.preferred)}), serial);
        } else if constexpr (std::is_same_v<Body, PostTo>) {
          if (needsSerial()) OnPost(client, serial, body);
        } else if constexpr (std::is_same_v<Body, SendTo>) {
          if (needsSerial()) OnSend(client, serial, body);
        } else if constexpr (std::is_same_v<Body, ProcessStart>) {
          if (needsSerial()) OnProcessStart(client, serial, body);
        } else if constexpr (std::is_same_v<Body, ProcessQuery>) {
          if (needsSerial()) OnProcessQuery(client, serial, body);
        } else if constexpr (std::is_same_v<Body, ProcessKill>) {
          if (needsSerial()) OnProcessKill(client, serial, body);
        } else if constexpr (std::is_same_v<Body, EventOpen>) {
          if (needsSerial()) OnEventOpen(client, serial, body);
        } else if constexpr (std::is_same_v<Body, EventChanged>) {
          OnEventChanged(client, body);
        } else if constexpr (std::is_same_v<Body, EventClose>) {
          events_.Close(client.Id(), body.id);
        } else if constexpr (std::is_same_v<Body, SendDone>) {
          OnSendDone(client, body);
        } else if constexpr (std::is_same_v<Body, RegisterName>) {
          if (!needsSerial()) return;
          // Names are compared case-folded, so differently cased spellings of one name share a
          // number. An empty name, or a new name after 0xFFFF is reached, gets 0, which is
          // answered as failure.
          std::u16string key = FoldCase(body.name);
          UINT number = 0;
          if (body.name.empty()) {
            number = 0;
          } else if (auto it = messageNames_.find(key); it != messageNames_.end()) {
            number = it->second;
          } else if (nextMessageName_ <= kLastMessageName) {
            number = nextMessageName_++;
            messageNames_.emplace(std::move(key), number);
          }
          client.Send(Message(Outcome{number != 0 ? 1u : 0u, number}), serial);
        } else if constexpr (std::is_same_v<Body, HotKeyRegister>) {
          if (needsSerial()) OnHotKeyRegister(client, serial, body);
        } else if constexpr (std::is_same_v<Body, HotKeyUnregister>) {
          if (needsSerial()) OnHotKeyUnregister(client, serial, body);
        } else if constexpr (std::is_same_v<Body, HotKeyLend>) {
          if (!needsSerial()) return;
          const bool lent = hotKeys_.Lend(body.modifiers, body.virtualKey);
          client.Send(Message(Outcome{lent ? 1u : 0u, lent ? 0 : ERROR_HOTKEY_NOT_REGISTERED}), serial);
        } else if constexpr (std::is_same_v<Body, HotKeysForget>) {
          if (!OwnsNumber(client, body.window)) return client.Break("it dropped the hot keys of a window not its own");
          hotKeys_.ForgetWindow(body.window);
        } else if constexpr (std::is_same_v<Body, link::Reboot>) {
          // Only a flag is set here and no answer is sent; TakeRebootRequest consumes the flag.
          if (!needsSerial()) return;
          Log("process " + std::to_string(client.Pid()) + " asked for a soft reset");
          rebootRequested_ = true;
        } else if constexpr (std::is_same_v<Body, WatchTitles>) {
          client.WatchTitles(body.watch != 0);
        } else if constexpr (std::is_same_v<Body, link::InjectKey>) {
          // An injected key takes the same path as a device key, including the power check and hot
          // keys. Values above 255 break the client.
          if (body.virtualKey > 0xFF) return client.Break("it injected a key beyond 255");
          KeyLocked(static_cast<BYTE>(body.virtualKey), body.down != 0);
        } else {
          client.Break(std::string("it sent ") + NameOf(message) + ", which only the device sends");
        }
      },
      message);
}

// The order of checks matters: the client is marked welcomed only after it has been given its
// first block of window numbers. If the numbers are exhausted, the connection is broken rather
// than left half open.
void WindowServer::OnHello(ClientConnection& client, std::uint32_t serial, const Hello& hello) {
  if (client.Welcomed()) return client.Break("it said Hello twice");
  if (hello.version != kProtocolVersion) {
    return client.Break("it speaks protocol version " + std::to_string(hello.version) + ", the device " +
                        std::to_string(kProtocolVersion));
  }
  // A Hello with serial 0 breaks the client here, because it is not routed through needsSerial.
  if (serial == 0) return client.Break("its Hello had no serial");
  const auto block = NewBlock(client);
  if (!block) return client.Break("the device's window numbers are used up");
  client.SetWelcomed();
  client.Send(Message(Welcome{screen_.width, screen_.height, screen_.dpi, block->first, block->count}), serial);
}

void WindowServer::OnWindowState(ClientConnection& client, const WindowState& state) {
  if (!OwnsNumber(client, state.id))
    return client.Break("it described window " + std::to_string(state.id) + ", which is not its own");
  if (!SaneRect(state.left, state.top, state.right, state.bottom))
    return client.Break("it gave a window an impossible rectangle");
  // The created flag must agree with whether the device already knows the window: creating a known
  // window or changing an unknown one breaks the client.
  const bool known = windowOwners_.count(state.id) != 0;
  if (state.created != 0 && known) return client.Break("it created a window twice");
  if (state.created == 0 && !known) return client.Break("it changed a window it never created");
  TopLevelInfo info;
  info.id = state.id;
  // An owner must be a window the device knows; any other number is dropped
  // rather than trusted.
  info.owner = windowOwners_.count(state.owner) != 0 ? state.owner : kNoWindow;
  info.className = state.className;
  info.title = state.title;
  info.rect = RECT{state.left, state.top, state.right, state.bottom};
  info.style = state.style;
  info.exStyle = state.exStyle;
  // The process id comes from the socket's peer credentials, not from the frame, so a client
  // cannot attribute a window to another process.
  info.processId = static_cast<DWORD>(client.Pid());
  info.threadId = state.threadId;
  if (state.created != 0) {
    windowOwners_[state.id] = client.Id();
    stack_.Add(info);
    if (info.OnScreen()) Damage(info.rect);
    return;
  }
  const TopLevelInfo* before = stack_.Find(state.id);
  // A redraw is needed only when the position, visibility or topmost state changes. The old
  // rectangle is damaged before Update and the new one after it, so both the uncovered and the
  // covered areas are recomposed.
  const bool moved = before == nullptr || !SameRect(before->rect, info.rect) || before->OnScreen() != info.OnScreen() ||
                     before->Topmost() != info.Topmost();
  if (moved && before != nullptr) Damage(before->rect);
  const bool retitled = before != nullptr && before->title != info.title;
  stack_.Update(info);
  if (moved) Damage(info.rect);
  // Watchers other than the client itself hear about a title change only for the foreground
  // window.
  if (retitled && state.id == foreground_) AnnounceTitle(state.id, client.Id());
}

void WindowServer::OnWindowGone(ClientConnection& client, WindowId window) {
  // Only top-level windows the device knows may be destroyed this way. Their hot keys and attached
  // surface go with them.
  if (OwnerOfWindow(window) != &client) return client.Break("it destroyed a window that is not its own");
  hotKeys_.ForgetWindow(window);
  if (const TopLevelInfo* info = stack_.Find(window)) Damage(info->rect);
  stack_.Remove(window);
  windowOwners_.erase(window);
  client.Detach(window);
  if (capture_ == window) capture_ = kNoWindow;
  // The process chooses the next foreground window itself (NextToActivate);
  // until it does, the others hear that there is none.
  if (foreground_ == window) {
    foreground_ = kNoWindow;
    AnnounceTitle(kNoWindow, client.Id());
  }
}

void WindowServer::OnRestack(ClientConnection& client, const link::Restack& restack) {
  if (OwnerOfWindow(restack.id) != &client) return client.Break("it restacked a window that is not its own");
  // A place value beyond ZPlace::After breaks the client. An After whose anchor window is unknown
  // is silently ignored.
  if (restack.place > static_cast<std::uint32_t>(ZPlace::After))
    return client.Break("it named an unknown z-order place");
  const auto place = static_cast<ZPlace>(restack.place);
  if (place == ZPlace::After && stack_.Find(restack.after) == nullptr) return;
  stack_.Restack(restack.id, place, restack.after);
  if (const TopLevelInfo* info = stack_.Find(restack.id)) Damage(info->rect);
}

void WindowServer::OnSetForeground(ClientConnection& client, const link::SetForeground& request) {
  // Any program may bring any window forward, as on the handheld; a window
  // the device does not know is ignored.
  if (stack_.Find(request.id) == nullptr) return;
  // The whole screen is damaged, because owned pop-ups may move together with the window. The
  // requesting client is left out of the foreground event.
  stack_.BringForward(request.id, request.withOwnedPopups != 0);
  Damage(RECT{0, 0, screen_.width, screen_.height});
  ChangeForeground(request.id, false, client.Id());
}

// Passing except as 0 notifies every welcomed client; byPen travels in the event as 1 or 0.
void WindowServer::ChangeForeground(WindowId window, bool byPen, std::uint32_t except) {
  foreground_ = window;
  for (auto& [id, client] : clients_) {
    if (id != except && client->Welcomed()) client->Send(Message(ForegroundEvent{window, byPen ? 1u : 0u}));
  }
}

void WindowServer::AnnounceTitle(WindowId window, std::uint32_t except) {
  for (auto& [id, client] : clients_) {
    if (id != except && client->Welcomed() && client->WatchesTitles()) client->Send(Message(TitleEvent{window}));
  }
}

// The descriptor is mapped with the announced size. A refusal from either SharedPixels::Open or
// Attach breaks the client. Nothing is damaged here; the window's pixels reach the screen with its
// next Present.
void WindowServer::OnAttach(ClientConnection& client, const AttachSurface& attach, UniqueFd fd) {
  if (OwnerOfWindow(attach.id) != &client) return client.Break("it attached a surface to a window that is not its own");
  auto pixels = SharedPixels::Open(std::move(fd), attach.width, attach.height);
  if (!pixels) return client.Break("its surface was refused: " + pixels.error().message);
  if (auto attached = client.Attach(attach.id, std::move(pixels.value())); !attached) {
    return client.Break("its surface was refused: " + attached.error().message);
  }
}

// The presented rectangle is in window coordinates and is shifted by the window's left and top
// into screen coordinates. For example, {0,0,10,10} on a window at (50,20) damages {50,20,60,30}.
// Hidden or unknown windows damage nothing.
void WindowServer::OnPresent(ClientConnection& client, const link::Present& present) {
  if (OwnerOfWindow(present.id) != &client) return client.Break("it presented a window that is not its own");
  if (!SaneRect(present.left, present.top, present.right, present.bottom))
    return client.Break("it presented an impossible rectangle");
  const TopLevelInfo* info = stack_.Find(present.id);
  if (info == nullptr || !info->OnScreen()) return;
  Damage(OffsetBy(RECT{present.left, present.top, present.right, present.bottom}, info->rect.left, info->rect.top));
}

void WindowServer::OnPost(ClientConnection& client, std::uint32_t serial, const PostTo& post) {
  ClientConnection* target = OwnerOfNumber(post.id);
  // The target is found by number block, so child windows can be reached. A post to a number with
  // no owner, or to the sender's own process, is answered with failure and never looped back.
  // Outcome{1,0} only means the message was passed on for delivery.
  if (target == nullptr || target == &client) {
    client.Send(Message(Outcome{0, 0}), serial);
    return;
  }
  target->Send(Message(DeliverPost{post.id, post.message, post.wParam, post.lParam}));
  client.Send(Message(Outcome{1, 0}), serial);
}

void WindowServer::OnSend(ClientConnection& client, std::uint32_t serial, const SendTo& send) {
  ClientConnection* target = OwnerOfNumber(send.id);
  if (target == nullptr || target == &client) {
    client.Send(Message(Outcome{0, 0}), serial);
    return;
  }
  // No answer is sent now. The sender's serial is kept under a ticket until OnSendDone,
  // ExpireSends or Drop answers it. Ticket numbers skip 0 when they wrap, and a timeoutMs of 0
  // makes the send due at the next ExpireSends.
  const std::uint32_t ticket = nextTicket_++;
  if (nextTicket_ == 0) nextTicket_ = 1;
  sends_[ticket] = PendingSend{client.Id(), serial, target->Id(), Now() + send.timeoutMs};
  target->Send(Message(DeliverSend{ticket, send.id, send.message, send.wParam, send.lParam, send.timeoutMs}));
}

void WindowServer::OnSendDone(ClientConnection& client, const SendDone& done) {
  auto it = sends_.find(done.ticket);
  // A late answer to a send that timed out is not an error: it simply
  // arrives after the deadline.
  if (it == sends_.end()) return;
  // Answering a ticket meant for another process breaks the client, so no process can answer on
  // another's behalf.
  if (it->second.target != client.Id()) return client.Break("it answered a send that was not its own");
  if (ClientConnection* sender = ClientById(it->second.sender)) {
    sender->Send(Message(Outcome{done.ok != 0 ? 1u : 0u, done.result}), it->second.serial);
  }
  sends_.erase(it);
}

void WindowServer::OnHotKeyRegister(ClientConnection& client, std::uint32_t serial, const HotKeyRegister& request) {
  // A hot key's messages go to its window, so the window must be the
  // client's own: no process registers keys for another's windows.
  DWORD error = ERROR_INVALID_WINDOW_HANDLE;
  if (OwnsNumber(client, request.window)) {
    error = hotKeys_.Register(client.Id(), request.window, request.id, request.modifiers, request.virtualKey);
  }
  client.Send(Message(Outcome{error == 0 ? 1u : 0u, error}), serial);
}

void WindowServer::OnHotKeyUnregister(ClientConnection& client, std::uint32_t serial, const HotKeyUnregister& request) {
  const bool gone = hotKeys_.Unregister(client.Id(), request.window, request.id);
  client.Send(Message(Outcome{gone ? 1u : 0u, gone ? 0 : ERROR_HOTKEY_NOT_REGISTERED}), serial);
}

WindowState WindowServer::Describe(WindowId window) const {
  WindowState state;
  const TopLevelInfo* info = stack_.Find(window);
  // An unknown window is answered with a default-constructed WindowState.
  if (info == nullptr) return state;
  state.id = info->id;
  state.owner = info->owner;
  state.className = info->className;
  state.title = info->title;
  state.left = info->rect.left;
  state.top = info->rect.top;
  state.right = info->rect.right;
  state.bottom = info->rect.bottom;
  state.style = info->style;
  state.exStyle = info->exStyle;
  state.processId = info->processId;
  state.threadId = info->threadId;
  return state;
}

// ---- Input and the screen ---------------------------------------------------------

void WindowServer::Pen(PenAction action, POINT point) {
  Lock lock(lock_);
  const bool wasOn = power_.On();
  // When the power state refuses the pen, the event is swallowed. The screen is still redrawn if
  // the power state changed.
  if (!power_.PassPen(action)) {
    AfterPowerChange(wasOn);
    Publish();
    return;
  }
  ClientConnection* target = nullptr;
  // Routing order: capture wins, and it may be held by any window number of its owner. On Down the
  // pen goes to the window under it, which is brought forward and made foreground first if it can
  // be activated. Move and Up go to the client that got the Down, so a drag stays with one process
  // even after leaving its window.
  if (capture_ != kNoWindow) {
    target = OwnerOfNumber(capture_);
  } else if (action == PenAction::Down) {
    const WindowId underPen = stack_.At(point);
    const TopLevelInfo* info = stack_.Find(underPen);
    if (info != nullptr && underPen != foreground_ && info->Activatable()) {
      stack_.BringForward(underPen, false);
      Damage(info->rect);
      ChangeForeground(underPen, true, 0);
    }
    target = OwnerOfWindow(underPen);
  } else {
    target = ClientById(penClient_);
  }
  if (action == PenAction::Down) penClient_ = target != nullptr ? target->Id() : 0;
  if (target != nullptr) target->Send(Message(PenEvent{static_cast<std::uint32_t>(action), point.x, point.y}));
  // penClient_ is cleared only after Up is sent, so the Up still reaches the client that got the
  // Down.
  if (action == PenAction::Up) penClient_ = 0;
  DropBroken();
  Publish();
}

void WindowServer::Key(BYTE virtualKey, bool down) {
  Lock lock(lock_);
  KeyLocked(virtualKey, down);
  DropBroken();
  Publish();
}

// Expects lock_ held, as InjectKey calls it from Handle. A key matching a registered hot key is
// posted to that key's window and never reaches the foreground window. Other keys go to the owner
// of the foreground window, or nowhere when there is none.
void WindowServer::KeyLocked(BYTE virtualKey, bool down) {
  const bool wasOn = power_.On();
  const bool pass = power_.PassKey(virtualKey, down);
  AfterPowerChange(wasOn);
  if (!pass) return;
  if (const auto hotKey = hotKeys_.Key(virtualKey, down)) {
    if (ClientConnection* holder = ClientById(hotKey->owner)) {
      holder->Send(Message(DeliverPost{hotKey->window, hotKey->message, static_cast<std::uint64_t>(hotKey->wParam),
                                       static_cast<std::int64_t>(hotKey->lParam)}));
    }
    return;
  }
  if (ClientConnection* target = OwnerOfWindow(foreground_))
    target->Send(Message(KeyEvent{virtualKey, down ? 1u : 0u}));
}

void WindowServer::Rotate() {
  Lock lock(lock_);
  // Width and height swap, and a new frame of the rotated size is made. Every welcomed client then
  // hears the new size.
  std::swap(screen_.width, screen_.height);
  auto frame = Surface::Create(screen_.width, screen_.height, 32);
  if (!frame) return;
  frame_ = std::move(frame.value());
  Damage(RECT{0, 0, screen_.width, screen_.height});
  for (auto& [id, client] : clients_) {
    if (client->Welcomed()) client->Send(Message(ScreenEvent{screen_.width, screen_.height, screen_.dpi}));
  }
  DropBroken();
  Publish();
}

bool WindowServer::TogglePower() {
  Lock lock(lock_);
  // The whole screen is damaged, so Publish either blanks it or recomposes it for the new state.
  power_.Toggle();
  Damage(RECT{0, 0, screen_.width, screen_.height});
  Publish();
  return power_.On();
}

bool WindowServer::DisplayOn() const {
  Lock lock(lock_);
  return power_.On();
}

void WindowServer::AfterPowerChange(bool wasOn) {
  if (power_.On() != wasOn) Damage(RECT{0, 0, screen_.width, screen_.height});
}

bool WindowServer::TakeRebootRequest() {
  Lock lock(lock_);
  return std::exchange(rebootRequested_, false);
}

// The pidfds are taken from the connections before Drop destroys them and are handed to the
// caller. Drop is called with endProcess false, so nothing is killed here. Hot keys are cleared,
// the display is forced on, and the screen is redrawn.
std::vector<UniqueFd> WindowServer::Reset() {
  Lock lock(lock_);
  std::vector<UniqueFd> processes;
  std::vector<std::uint32_t> ids;
  for (auto& [id, client] : clients_) {
    ids.push_back(id);
    if (UniqueFd process = client->TakeProcess(); process.Valid()) processes.push_back(std::move(process));
  }
  for (std::uint32_t id : ids) Drop(id, "the device was reset", false);
  hotKeys_.Clear();
  if (!power_.On()) power_.Toggle();
  Damage(RECT{0, 0, screen_.width, screen_.height});
  Publish();
  return processes;
}

ScreenInfo WindowServer::Screen() const {
  Lock lock(lock_);
  return screen_;
}

std::vector<WindowRow> WindowServer::Windows() const {
  Lock lock(lock_);
  std::vector<WindowRow> rows;
  for (WindowId id : stack_.Order()) {
    const TopLevelInfo* info = stack_.Find(id);
    // The rows follow stack order; visible reflects WS_VISIBLE and foreground marks the foreground
    // window.
    rows.push_back(WindowRow{id, info->processId, info->className, info->title, info->rect,
                             (info->style & WS_VISIBLE) != 0, id == foreground_});
  }
  return rows;
}

Snapshot WindowServer::Capture() const { return CaptureSince(0); }

// Copies only the area composed_ reports as changed since frame shown, and always reports the
// current frame number, even when nothing changed. Frame pixels are four bytes stored blue, green,
// red, so the bytes {10,20,30,x} become the RGB bytes {30,20,10}.
Snapshot WindowServer::CaptureSince(std::uint64_t shown) const {
  Lock lock(lock_);
  Snapshot shot;
  shot.frame = frameNumber_;
  if (!frame_) return shot;
  shot.screenWidth = frame_->Width();
  shot.screenHeight = frame_->Height();
  const RECT area = composed_.Since(shown, shot.screenWidth, shot.screenHeight);
  if (IsEmptyRect(area)) return shot;
  shot.left = area.left;
  shot.top = area.top;
  shot.width = area.right - area.left;
  shot.height = area.bottom - area.top;
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  std::uint8_t* out = shot.rgb.data();
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = frame_->Row(y);
    for (int x = area.left; x < area.right; ++x, out += 3) {
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4];
    }
  }
  return shot;
}

std::uint64_t WindowServer::WaitForFrame(std::uint64_t after, int timeoutMs) {
  Lock lock(lock_);
  // Waits until a frame newer than after exists, the server shuts down, or timeoutMs passes. On
  // timeout the current number is returned, which may equal after; after shutdown it returns 0.
  framed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return shutDown_ || frameNumber_ > after; });
  return shutDown_ ? 0 : frameNumber_;
}

// Damage is clipped to the screen and kept as one bounding rectangle. Two distant areas therefore
// recompose everything between them: {0,0,10,10} and {100,100,110,110} give {0,0,110,110}.
void WindowServer::Damage(const RECT& area) {
  const RECT clipped = IntersectRects(area, RECT{0, 0, screen_.width, screen_.height});
  if (IsEmptyRect(clipped)) return;
  damage_ = BoundingRect(damage_, clipped);
}

void WindowServer::Publish() {
  if (IsEmptyRect(damage_) || !frame_) return;
  // With the display off, the damaged area is filled with 0 instead of being composed.
  if (!power_.On()) {
    for (int y = damage_.top; y < damage_.bottom; ++y) {
      for (int x = damage_.left; x < damage_.right; ++x) frame_->Set(x, y, 0);
    }
  } else {
    ComposeTopLevels(
        *frame_, damage_, stack_,
        [this](WindowId id) {
          ClientConnection* owner = OwnerOfWindow(id);
          const SharedPixels* pixels = owner != nullptr ? owner->PixelsOf(id) : nullptr;
          // A window with no owner or no attached surface is composed with empty pixels.
          if (pixels == nullptr) return WindowPixels{};
          return WindowPixels{pixels->Row(0), pixels->Width(), pixels->Height(), pixels->Width() * 4};
        },
        busy_, screen_.dpi);
  }
  // The area is recorded under the number the frame is about to get, so CaptureSince can find what
  // changed after any earlier frame. Damage is then cleared and waiters are woken.
  composed_.Record(frameNumber_ + 1, damage_);
  damage_ = RECT{0, 0, 0, 0};
  ++frameNumber_;
  framed_.notify_all();
}

}  // namespace platform::device
