/*
 * Runs the protocol over one LinkChannel: a hello/welcome handshake, requests that block for a
 * matching reply, one-way posts, and notifications passed to registered handlers. A reader thread
 * takes every frame. Frames with a nonzero serial are matched as replies against pending_. Frames
 * with serial zero go onto one of two lanes, chosen per kind by kOwnThreadAt, and each lane is
 * drained in order by its own thread. lock_ guards all shared state; changed_ wakes requesters and
 * lanes on stopping, on loss, or when their data arrives. A protocol violation or socket failure
 * records the first reason and marks the connection broken; under OnLoss::EndProcess it also ends
 * the process.
 */
#include "devicelink/LinkConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::link {
namespace {

// The serial of the hello; requests carry the high bit, so never this one.
constexpr std::uint32_t kHelloSerial = 1;
// Request serials carry this bit, so they never equal the hello's serial or the zero that posts
// and notifications carry.
constexpr std::uint32_t kRequestSerialBit = 0x8000'0000u;
// A device that stops reading must not hold a painting thread for long.
constexpr int kLinkSendTimeoutSeconds = 5;
// Finished requests whose replies are still recognised as late or repeated.
constexpr std::size_t kRememberedFinished = 1024;

template <std::size_t... I>
constexpr std::array<bool, sizeof...(I)> OwnThreadTable(std::index_sequence<I...>) {
  // For each kind, whether its notifications go to the own-thread lane. The table is built at
  // compile time, so LaneOf is a single lookup.
  return {OnOwnThread<std::variant_alternative_t<I, Message>>...};
}
constexpr auto kOwnThreadAt = OwnThreadTable(std::make_index_sequence<std::variant_size_v<Message>>());

struct ProcessConnection {
  std::mutex lock;
  bool decided = false;
  std::shared_ptr<LinkConnection> connection;
};

ProcessConnection& TheProcessConnection() {
  // Allocated once and never deleted, so no static destructor runs for it at exit.
  static auto* const state = new ProcessConnection;
  return *state;
}

}  // namespace

Result<std::shared_ptr<LinkConnection>> LinkConnection::Connect(const std::string& socketPath, OnLoss onLoss) {
  auto channel = LinkChannel::Connect(socketPath);
  if (!channel) return channel.error();
  return Open(std::move(channel.value()), onLoss);
}

Result<std::shared_ptr<LinkConnection>> LinkConnection::Open(LinkChannel channel, OnLoss onLoss) {
  const timeval limit{kLinkSendTimeoutSeconds, 0};
  ::setsockopt(channel.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  const Hello hello{kProtocolVersion, static_cast<std::uint32_t>(::getpid())};
  if (auto sent = channel.Send(Message(hello), kHelloSerial); !sent) return sent.error();
  // Read here, before any thread exists, so nothing else can take the Welcome.
  auto answer = channel.Receive(Blocking::Wait);
  if (!answer) return answer.error();
  const auto* welcome = answer->has_value() ? std::get_if<Welcome>(&(*answer)->frame.message) : nullptr;
  // Any other message, or a Welcome under another serial, fails the handshake.
  if (welcome == nullptr || (*answer)->frame.serial != kHelloSerial) {
    return MakeError(ERROR_INVALID_DATA, "the device did not welcome this process");
  }
  std::shared_ptr<LinkConnection> connection(new LinkConnection(std::move(channel), onLoss, *welcome));
  // The threads capture a raw pointer, not the shared_ptr, so they do not keep the connection
  // alive; the destructor joins them before the object goes.
  LinkConnection* raw = connection.get();
  connection->reader_ = std::thread([raw] { raw->ReadLoop(); });
  connection->dispatcher_ = std::thread([raw] { raw->Deliver(raw->ordered_); });
  connection->ownThread_ = std::thread([raw] { raw->Deliver(raw->own_); });
  return connection;
}

LinkConnection::LinkConnection(LinkChannel channel, OnLoss onLoss, Welcome welcome)
    : channel_(std::move(channel)), onLoss_(onLoss), welcome_(std::move(welcome)) {}

LinkConnection::~LinkConnection() {
  {
    std::lock_guard guard(lock_);
    // Setting stopping_ under the lock makes Deliver return without draining and makes Lost stay
    // quiet and not exit. Shutdown then makes the reader's blocking Receive return.
    stopping_ = true;
  }
  changed_.notify_all();
  channel_.Shutdown();
  for (std::thread* thread : {&reader_, &dispatcher_, &ownThread_}) {
    if (!thread->joinable()) continue;
    // The last holder may let go inside a handler, on one of these threads.
    if (thread->get_id() == std::this_thread::get_id()) {
      thread->detach();
    } else {
      thread->join();
    }
  }
}

std::shared_ptr<LinkConnection> LinkConnection::OfProcess() {
  ProcessConnection& state = TheProcessConnection();
  std::lock_guard guard(state.lock);
  // The environment is consulted only on the first call. A failed connect is not retried, and
  // later calls return the same null.
  if (!state.decided) {
    state.decided = true;
    const char* socket = std::getenv(kSocketVariable);
    if (socket != nullptr && *socket != '\0') {
      // A program that joins its device this way ends when it loses it.
      auto joined = Connect(socket, OnLoss::EndProcess);
      if (joined) {
        state.connection = std::move(joined.value());
      } else {
        std::fprintf(stderr, "voltora: cannot join the device at %s (%s); this program runs on a screen of its own\n",
                     socket, joined.error().message.c_str());
      }
    }
  }
  return state.connection;
}

void LinkConnection::UseForProcess(std::shared_ptr<LinkConnection> connection) {
  ProcessConnection& state = TheProcessConnection();
  std::shared_ptr<LinkConnection> previous;
  {
    std::lock_guard guard(state.lock);
    // Marking the state decided also stops a later OfProcess from consulting the environment.
    state.decided = true;
    previous = std::exchange(state.connection, std::move(connection));
  }
  // previous may close here, outside the lock.
}

bool LinkConnection::Connected() const {
  std::lock_guard guard(lock_);
  return connected_;
}

std::string LinkConnection::BrokenBecause() const {
  std::lock_guard guard(lock_);
  return broken_;
}

// ---- Requests and notifications ---------------------------------------------

Result<Message> LinkConnection::Exchange(const Message& request, std::size_t expects, std::uint32_t waitMs,
                                         UniqueFd* fd) {
  // fetch_add gives each concurrent caller its own serial without taking the lock.
  const std::uint32_t serial = nextSerial_.fetch_add(1) | kRequestSerialBit;
  {
    std::lock_guard guard(lock_);
    if (!connected_) return MakeError(ERROR_BROKEN_PIPE, "the device is gone");
    // Registered before sending, so a reply that arrives before this thread starts waiting is
    // still kept.
    pending_[serial] = Pending{expects, NameOf(request), std::nullopt, UniqueFd(), false};
  }
  if (auto sent = channel_.Send(request, serial); !sent) {
    std::lock_guard guard(lock_);
    pending_.erase(serial);
    return sent.error();
  }
  std::unique_lock lock(lock_);
  // Waits at most waitMs. operator[] only finds the entry inserted above, because only this thread
  // erases it.
  changed_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
    const Pending& pending = pending_[serial];
    return stopping_ || !connected_ || pending.reply.has_value() || pending.wrongReply;
  });
  Pending pending = std::move(pending_[serial]);
  pending_.erase(serial);
  // Recorded so that TakeReply can tell a late reply, which is dropped, from a repeated one, which
  // breaks the connection. Past the last 1024 finished requests, a late reply looks unsolicited
  // and breaks the connection as well.
  finished_.push_back(Finished{serial, pending.reply.has_value()});
  if (finished_.size() > kRememberedFinished) finished_.pop_front();
  if (pending.reply) {
    // The descriptor is handed over only with a reply; on the other paths it stays with pending.
    if (fd != nullptr) *fd = std::move(pending.fd);
    return std::move(*pending.reply);
  }
  // broken_ holds the reason TakeReply recorded for the wrong kind.
  if (pending.wrongReply) return MakeError(ERROR_INVALID_DATA, broken_);
  if (stopping_ || !connected_) return MakeError(ERROR_BROKEN_PIPE, "the device is gone");
  return MakeError(ERROR_TIMEOUT, std::string("the device did not answer ") + pending.request + " in time");
}

void LinkConnection::Post(const Message& message, int fd) {
  {
    std::lock_guard guard(lock_);
    if (!connected_) return;
  }
  // Serial 0 marks the frame as a notification, so the device expects no answer. A failed send
  // breaks the connection.
  if (auto sent = channel_.Send(message, 0, fd); !sent) {
    Break("the device connection failed: " + sent.error().message);
  }
}

void LinkConnection::Break(const std::string& reason) {
  {
    std::lock_guard guard(lock_);
    // The first reason is kept. Shutdown then wakes the reader, whose Lost logs the reason and may
    // end the process.
    if (broken_.empty()) broken_ = reason;
    connected_ = false;
  }
  changed_.notify_all();
  // The reader wakes to the closed socket and says why (Lost).
  channel_.Shutdown();
}

// ---- Notifications ------------------------------------------------------------

LinkConnection::Lane& LinkConnection::LaneOf(std::size_t index) { return kOwnThreadAt[index] ? own_ : ordered_; }

// Setting a handler takes effect for the next delivery. Removing one also waits, by taking the
// lane's delivering mutex, for any handler call already running on that lane.
void LinkConnection::SetHandler(std::size_t index, Handler handler) {
  const bool removing = handler == nullptr;
  Lane& lane = LaneOf(index);
  std::thread::id laneThread;
  {
    std::lock_guard guard(lock_);
    if (removing) {
      handlers_.erase(index);
    } else {
      handlers_[index] = std::move(handler);
    }
    laneThread = lane.thread;
  }
  // A handler that already started finishes before the caller may let go
  // of what it uses.
  if (removing && laneThread != std::this_thread::get_id()) {
    std::lock_guard finished(lane.delivering);
  }
}

// Runs one lane on its own thread, in arrival order. The handler is looked up at delivery time, so
// a change reaches messages already queued; a message whose kind has no handler is dropped.
void LinkConnection::Deliver(Lane& lane) {
  {
    std::lock_guard guard(lock_);
    lane.thread = std::this_thread::get_id();
  }
  for (;;) {
    {
      std::unique_lock lock(lock_);
      changed_.wait(lock, [&] { return stopping_ || !connected_ || !lane.queue.empty(); });
      // What arrived before the device went is still delivered; nothing is
      // once this process closes the connection.
      if (stopping_ || lane.queue.empty()) return;
    }
    // Only this thread takes from the lane, so the message is still there.
    std::lock_guard delivering(lane.delivering);
    // delivering, taken just above, stays held through the handler call until the end of this
    // iteration, which is what SetHandler waits on.
    Message message;
    Handler handler;
    {
      std::lock_guard guard(lock_);
      message = std::move(lane.queue.front());
      lane.queue.pop_front();
      if (auto it = handlers_.find(message.index()); it != handlers_.end()) handler = it->second;
    }
    // Called without lock_, so a handler may make requests or change handlers without deadlocking.
    if (handler) handler(message);
  }
}

// ---- The reader -----------------------------------------------------------------

void LinkConnection::ReadLoop() {
  for (;;) {
    auto received = channel_.Receive(Blocking::Wait);
    // An empty result gets a generic reason. ERROR_BROKEN_PIPE is a plain close, so its reason
    // stays empty, and Lost prints no reason line unless Break or TakeReply recorded one.
    if (!received || !received->has_value()) {
      std::string reason;
      if (!received) {
        if (received.error().code != ERROR_BROKEN_PIPE) reason = received.error().message;
      } else {
        reason = "the device connection failed";
      }
      Lost(reason);
      return;
    }
    Frame& frame = (*received)->frame;
    // Any nonzero serial is a reply. A descriptor that came with a notification is not queued with
    // it.
    if (frame.serial != 0) {
      std::string reason;
      if (!TakeReply(frame.serial, std::move(frame.message), std::move((*received)->fd), reason)) {
        Lost(reason);
        return;
      }
      continue;
    }
    {
      std::lock_guard guard(lock_);
      LaneOf(frame.message.index()).queue.push_back(std::move(frame.message));
    }
    changed_.notify_all();
  }
}

// Files a reply under its request; false means the device broke the protocol, and the reader then
// calls Lost. A serial that is not pending is unsolicited if never seen, a duplicate if already
// answered, or late if its caller timed out. A late reply is dropped and its record erased, so a
// second copy of it counts as unsolicited.
bool LinkConnection::TakeReply(std::uint32_t serial, Message message, UniqueFd fd, std::string& reason) {
  std::lock_guard guard(lock_);
  auto it = pending_.find(serial);
  if (it == pending_.end()) {
    auto done = std::find_if(finished_.begin(), finished_.end(),
                             [serial](const Finished& finished) { return finished.serial == serial; });
    if (done == finished_.end()) {
      reason = std::string("the device sent ") + NameOf(message) + " in reply to no request";
    } else if (done->answered) {
      reason = std::string("the device replied twice with ") + NameOf(message);
    } else {
      finished_.erase(done);  // late: its caller gave up
      return true;
    }
    if (broken_.empty()) broken_ = reason;
    // Broken from this moment: a caller woken by the break already sees
    // the connection gone, before the reader says why.
    connected_ = false;
    changed_.notify_all();
    return false;
  }
  Pending& pending = it->second;
  if (pending.reply) {
    reason = std::string("the device replied twice with ") + NameOf(message);
  } else if (message.index() != pending.expects) {
    reason = std::string("the device replied to ") + pending.request + " with " + NameOf(message);
    // The flag wakes the requester at once with ERROR_INVALID_DATA instead of leaving it to time
    // out.
    pending.wrongReply = true;
  } else {
    pending.reply = std::move(message);
    pending.fd = std::move(fd);
    changed_.notify_all();
    return true;
  }
  if (broken_.empty()) broken_ = reason;
  connected_ = false;
  changed_.notify_all();
  return false;
}

void LinkConnection::Lost(const std::string& reason) {
  bool quiet = false;
  std::string why;
  {
    std::lock_guard guard(lock_);
    quiet = stopping_;
    // The first reason said is the one that counts; a device that closed
    // its end needs none.
    if (broken_.empty()) broken_ = reason;
    why = broken_;
    // Set after why is taken: a silent close prints no reason, but BrokenBecause still reports
    // one.
    if (broken_.empty()) broken_ = "the device is gone";
    connected_ = false;
  }
  changed_.notify_all();
  // The device sees this end close too.
  channel_.Shutdown();
  // The destructor closed the connection: no log line and no exit.
  if (quiet) return;
  if (!why.empty()) std::fprintf(stderr, "voltora: leaving the device: %s\n", why.c_str());
  if (onLoss_ == OnLoss::EndProcess) {
    // stderr is unbuffered, so both lines are written before _exit, which runs no atexit handlers
    // and no static destructors.
    std::fprintf(stderr, "voltora: process %d lost its device and ends\n", static_cast<int>(::getpid()));
    // Other threads may be inside the program's code: nothing runs after
    // this line, as if the device had ended the process.
    ::_exit(kLostExitCode);
  }
}

}  // namespace platform::link
