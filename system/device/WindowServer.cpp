/*
 * Keeps the clients' connections, feeds their frames to the session, drops clients that broke, and
 * composes the screen for viewers. The loop thread calls Accept, PollSet, Service and ExpireSends,
 * and each call ends with DropBroken and, where the screen can change, Publish. Publish composes
 * only the damaged rectangle, records it in composed_ under the next frame number and wakes
 * WaitForFrame, while CaptureSince reads back what changed after a given frame. Every public
 * method takes lock_; Receive, Drop, DropBroken, Publish and ClientByFd expect it to be held
 * already.
 */
#include "device/WindowServer.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <tuple>
#include <utility>

#include "window/Composition.h"
#include "window/RectMath.h"

namespace platform::device {
namespace {

using namespace link;

// Frames read from one client before the others get their turn.
constexpr int kFramesPerTurn = 64;
// The exit code of a program the device ends when it drops it: that of a
// program killed by a signal.
constexpr int kEndedByDeviceExitCode = 128 + SIGKILL;

}  // namespace

// Without a frame surface frame_ stays empty, and Publish and CaptureSince then do nothing.
// Otherwise the full-screen damage makes Publish compose a first frame, moving frameNumber_ from 1
// to 2.
WindowServer::WindowServer(ScreenInfo screen) : state_(screen) {
  auto frame = Surface::Create(screen.width, screen.height, 32);
  if (frame) frame_ = std::move(frame.value());
  state_.DamageAll();
  Publish();
}

WindowServer::~WindowServer() = default;

// ---- Connections ----------------------------------------------------------------

void WindowServer::Accept(UniqueFd socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  // When the peer credentials cannot be read, the connection is not admitted.
  if (::getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return;
  // The socket's folder is the device owner's alone; a peer of another user
  // got in some other way and is refused.
  if (peer.uid != ::getuid()) {
    ServerLog("refused a connection from user " + std::to_string(peer.uid));
    return;
  }
  // Called through syscall(), as the launcher does.
  UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, peer.pid, 0)));
  Lock lock(lock_);
  // Ids come from a counter that only grows, so a dropped client's id is not handed out again.
  const std::uint32_t id = state_.nextClientId++;
  state_.clients.emplace(
      id, std::make_unique<ClientConnection>(id, LinkChannel(std::move(socket)), peer.pid, std::move(process)));
}

std::vector<pollfd> WindowServer::PollSet() {
  Lock lock(lock_);
  std::vector<pollfd> set;
  for (auto& [id, client] : state_.clients) {
    // POLLOUT is asked for only while frames are queued, so a writable socket with nothing to send
    // does not keep waking the loop.
    set.push_back(pollfd{client->Fd(), static_cast<short>(POLLIN | (client->HasQueued() ? POLLOUT : 0)), 0});
  }
  return set;
}

void WindowServer::Service(int fd, short events) {
  Lock lock(lock_);
  ClientConnection* client = ClientByFd(fd);
  // The descriptor may no longer belong to any client, for example after it was dropped since
  // PollSet; the event is then ignored.
  if (client == nullptr) return;
  if ((events & POLLOUT) != 0) client->Flush();
  // Queued frames are flushed before new ones are read, and DropBroken runs before Publish so a
  // client that broke here is gone before composing.
  if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) Receive(*client);
  DropBroken();
  Publish();
}

void WindowServer::Receive(ClientConnection& client) {
  // At most kFramesPerTurn frames per call, and reading stops as soon as a frame has broken the
  // client, so nothing more from it is handled.
  for (int i = 0; i < kFramesPerTurn && client.Broken().empty(); ++i) {
    auto received = client.Channel().Receive(Blocking::DontWait);
    if (!received) {
      // A broken pipe counts as the client leaving; any other receive error breaks it with the
      // error's message.
      if (received.error().code == ERROR_BROKEN_PIPE) return client.Closed("it closed its connection");
      return client.Break(received.error().message);
    }
    // No complete frame is waiting: the next poll wakes this client again.
    if (!received->has_value()) return;
    Received& frame = **received;
    session_.Handle(client, frame.frame.serial, frame.frame.message, std::move(frame.fd));
  }
}

void WindowServer::Drop(std::uint32_t clientId, const std::string& why, bool endProcess) {
  auto found = state_.clients.find(clientId);
  if (found == state_.clients.end()) return;
  // The connection is moved out before the map entry is erased, so it lives until the end of Drop
  // and its pid can still be read.
  std::unique_ptr<ClientConnection> client = std::move(found->second);
  state_.clients.erase(found);
  // A program without its connection has no screen and no input: the
  // device ends it when it started it, so it is never reported running
  // while it can do nothing. A process it did not start ends itself when
  // it sees its connection close (LinkConnection::OnLoss).
  ProcessLauncher* launcher = processes_.Launcher();
  const bool ended =
      endProcess && launcher != nullptr && static_cast<bool>(launcher->Kill(client->Pid(), kEndedByDeviceExitCode));
  ServerLog("process " + std::to_string(client->Pid()) + (ended ? " was ended: " : " left: ") + why);
  events_.ClientGone(clientId);
  // The window service goes first because the input service needs to know whether the foreground
  // window was lost with this client.
  const bool foregroundLost = windows_.ClientGone(clientId);
  hotKeys_.ClientGone(clientId);
  messages_.ClientGone(clientId);
  input_.ClientGone(clientId, foregroundLost);
}

void WindowServer::DropBroken() {
  // Drop erases from state_.clients, so the broken clients are collected first and dropped after
  // the loop.
  std::vector<std::tuple<std::uint32_t, std::string, bool>> broken;
  for (auto& [id, client] : state_.clients) {
    if (!client->Broken().empty()) broken.emplace_back(id, client->Broken(), client->DroppedByDevice());
  }
  for (auto& [id, why, byDevice] : broken) Drop(id, why, byDevice);
}

int WindowServer::MillisecondsToDeadline() {
  Lock lock(lock_);
  return messages_.MillisecondsToDeadline();
}

void WindowServer::ExpireSends() {
  Lock lock(lock_);
  messages_.ExpireSends();
  // A send whose deadline passed can break a client, so broken clients are dropped here too.
  DropBroken();
}

void WindowServer::Shutdown() {
  Lock lock(lock_);
  for (auto& [id, client] : state_.clients) client->Channel().Shutdown();
  state_.clients.clear();
  // Once shutDown_ is set, every WaitForFrame returns 0 at once, now and later.
  shutDown_ = true;
  framed_.notify_all();
}

std::size_t WindowServer::ClientCount() const {
  Lock lock(lock_);
  return state_.clients.size();
}

// A linear search over the clients; nullptr when none has this descriptor.
ClientConnection* WindowServer::ClientByFd(int fd) {
  for (auto& [id, client] : state_.clients) {
    if (client->Fd() == fd) return client.get();
  }
  return nullptr;
}

// ---- Input and the screen ---------------------------------------------------------

void WindowServer::Pen(PenAction action, POINT point) {
  Lock lock(lock_);
  input_.Pen(action, point);
  // Routing the input can break clients, so they are dropped before the frame is composed.
  DropBroken();
  Publish();
}

void WindowServer::Key(BYTE virtualKey, bool down) {
  Lock lock(lock_);
  input_.Key(virtualKey, down);
  DropBroken();
  Publish();
}

void WindowServer::Rotate() {
  Lock lock(lock_);
  ScreenInfo& screen = state_.screen;
  // The surface with swapped sides is made before the screen changes, so a failed allocation
  // leaves both the size and the frame as they were; 480 by 640 becomes 640 by 480.
  auto frame = Surface::Create(screen.height, screen.width, 32);
  if (!frame) return;
  std::swap(screen.width, screen.height);
  frame_ = std::move(frame.value());
  state_.DamageAll();
  for (auto& [id, client] : state_.clients) {
    // Only welcomed clients hear the new size; a client welcomed later gets it in its Welcome.
    if (client->Welcomed()) client->Send(Message(ScreenEvent{screen.width, screen.height, screen.dpi}));
  }
  DropBroken();
  Publish();
}

bool WindowServer::TogglePower() {
  Lock lock(lock_);
  const bool on = state_.policy.TogglePower();
  // All of the screen is damaged so the next compose either darkens it or brings the whole picture
  // back.
  state_.DamageAll();
  Publish();
  return on;
}

bool WindowServer::DisplayOn() const {
  Lock lock(lock_);
  return state_.policy.DisplayOn();
}

bool WindowServer::TakeRebootRequest() {
  Lock lock(lock_);
  return system_.TakeRebootRequest();
}

std::vector<UniqueFd> WindowServer::Reset() {
  Lock lock(lock_);
  std::vector<UniqueFd> processes;
  std::vector<std::uint32_t> ids;
  for (auto& [id, client] : state_.clients) {
    ids.push_back(id);
    // Each pidfd is taken before Drop destroys its connection; Drop is told not to end the process
    // because the caller ends them all with these pidfds.
    if (UniqueFd process = client->TakeProcess(); process.Valid()) processes.push_back(std::move(process));
  }
  // The ids were collected first because Drop erases from the map being walked.
  for (std::uint32_t id : ids) Drop(id, "the device was reset", false);
  state_.policy.Reset();
  state_.DamageAll();
  Publish();
  return processes;
}

ScreenInfo WindowServer::Screen() const {
  Lock lock(lock_);
  return state_.screen;
}

std::vector<WindowRow> WindowServer::Windows() const {
  Lock lock(lock_);
  std::vector<WindowRow> rows;
  const TopLevelStack& stack = state_.policy.Stack();
  for (WindowId id : stack.Order()) {
    // Every id in Order is expected to have an entry in the stack; info is not checked for null.
    const TopLevelInfo* info = stack.Find(id);
    rows.push_back(WindowRow{id, info->processId, info->className, info->title, info->rect,
                             (info->style & WS_VISIBLE) != 0, id == state_.policy.Foreground()});
  }
  return rows;
}

Snapshot WindowServer::Capture() const { return CaptureSince(0); }

Snapshot WindowServer::CaptureSince(std::uint64_t shown) const {
  Lock lock(lock_);
  Snapshot shot;
  shot.frame = frameNumber_;
  // Without a frame surface only the frame number is filled in.
  if (!frame_) return shot;
  shot.screenWidth = frame_->Width();
  shot.screenHeight = frame_->Height();
  // An empty area means nothing changed after frame `shown`, and the snapshot carries no pixels.
  const RECT area = composed_.Since(shown, shot.screenWidth, shot.screenHeight);
  if (IsEmptyRect(area)) return shot;
  shot.left = area.left;
  shot.top = area.top;
  shot.width = area.right - area.left;
  shot.height = area.bottom - area.top;
  // Three bytes per pixel: an area 10 wide and 4 high takes 120 bytes.
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  std::uint8_t* out = shot.rgb.data();
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = frame_->Row(y);
    for (int x = area.left; x < area.right; ++x, out += 3) {
      // The frame holds 4 bytes a pixel with blue at byte 0, green at 1 and red at 2; they are
      // written out as red, green, blue and the fourth byte is dropped.
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4];
    }
  }
  return shot;
}

std::uint64_t WindowServer::WaitForFrame(std::uint64_t after, int timeoutMs) {
  Lock lock(lock_);
  // The count of notices at entry lets NotifyViewers wake this waiter without a new frame; the
  // predicate also guards against spurious wakeups, and a timeout simply returns the current
  // number.
  const std::uint64_t notices = notices_;
  framed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                   [&] { return shutDown_ || frameNumber_ > after || notices_ != notices; });
  // frameNumber_ starts at 1, so 0 can only mean shut down.
  return shutDown_ ? 0 : frameNumber_;
}

void WindowServer::NotifyViewers() {
  {
    Lock lock(lock_);
    // The count goes up under the lock so a waiter checking its predicate cannot miss it; the
    // notify comes after the lock is released.
    ++notices_;
  }
  framed_.notify_all();
}

Result<int> WindowServer::WatchEvent(const std::u16string& name, EventService::Wake wake) {
  Lock lock(lock_);
  return events_.Watch(name, std::move(wake));
}

void WindowServer::Publish() {
  RECT& damage = state_.damage;
  // With no damage or no surface nothing is composed, the frame number stays and no waiter is
  // woken.
  if (IsEmptyRect(damage) || !frame_) return;
  if (!state_.policy.DisplayOn()) {
    // While the display is off the damaged part is filled with 0 instead of composed.
    for (int y = damage.top; y < damage.bottom; ++y) {
      for (int x = damage.left; x < damage.right; ++x) frame_->Set(x, y, 0);
    }
  } else {
    ComposeTopLevels(
        *frame_, damage, state_.policy.Stack(),
        [this](WindowId id) {
          ClientConnection* owner = state_.OwnerOfWindow(id);
          // A window whose owner is gone or that has no attached surface gets empty WindowPixels;
          // the stride is the width times 4 bytes.
          const SharedPixels* pixels = owner != nullptr ? owner->PixelsOf(id) : nullptr;
          if (pixels == nullptr) return WindowPixels{};
          return WindowPixels{pixels->Row(0), pixels->Width(), pixels->Height(), pixels->Width() * 4};
        },
        state_.busy, state_.screen.dpi);
  }
  // The damage is recorded under the number this frame is about to get: with frameNumber_ at 5 it
  // is recorded as frame 6 and frameNumber_ becomes 6.
  composed_.Record(frameNumber_ + 1, damage);
  damage = RECT{0, 0, 0, 0};
  ++frameNumber_;
  framed_.notify_all();
}

}  // namespace platform::device
