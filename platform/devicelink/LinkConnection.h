#pragma once
// A process's connection to its device: the socket, the hello, the serials
// of requests and the matching of their replies, and the delivery of what
// the device sends unasked. It knows the protocol and nothing of windows or
// kernel objects; the window back end (window/DeviceBackend.h) and the
// kernel's process and event clients (kernel/DeviceClients.h) sit on it side
// by side.
//
// Three threads serve it: a reader that takes every frame off the socket
// and hands replies to the threads waiting for them, a dispatcher that
// delivers notifications to their subscribers in the order they arrived,
// and a thread for the messages declared kOwnThread (they wait for a window
// procedure, so they must not hold the others up).
//
// A request names its reply (LinkMessages.h), so Call returns that reply
// and nothing else. A device that breaks the protocol (a reply of the wrong
// type, a reply to no request, a malformed frame) is treated as gone: the
// connection closes with a line on stderr saying why.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

#include "base/Result.h"
#include "devicelink/LinkChannel.h"

namespace platform::link {

// The position of T among the Message alternatives.
template <class T, std::size_t I = 0>
constexpr std::size_t IndexOf() {
  if constexpr (I == std::variant_size_v<Message>) {
    static_assert(I != std::variant_size_v<Message>, "not a message of the link");
    return I;
  } else if constexpr (std::is_same_v<std::variant_alternative_t<I, Message>, T>) {
    return I;
  } else {
    return IndexOf<T, I + 1>();
  }
}

// A message the device sends that is delivered on a thread of its own.
template <class T>
concept OnOwnThread = requires {
  requires T::kOwnThread;
};

class LinkConnection : public std::enable_shared_from_this<LinkConnection> {
 public:
  // The environment variable that names the device's socket.
  static constexpr const char* kSocketVariable = "VOLTORA_DEVICE";

  // What a broken connection (the device died, stopped, dropped this
  // process or broke the protocol) does to the process. A program ends: it
  // is part of its device and has no screen and no input without it; a line
  // on stderr says why, and the exit code is kLostExitCode. A connection the
  // process closes itself ends nothing.
  enum class OnLoss { Stay, EndProcess };
  static constexpr int kLostExitCode = 1;

  // Connects to the device listening at socketPath and introduces this
  // process; fails when nothing answers there or the device does not
  // welcome it.
  static Result<std::shared_ptr<LinkConnection>> Connect(const std::string& socketPath, OnLoss onLoss = OnLoss::Stay);
  // The same over a channel that is already open.
  static Result<std::shared_ptr<LinkConnection>> Open(LinkChannel channel, OnLoss onLoss = OnLoss::Stay);
  ~LinkConnection();
  LinkConnection(const LinkConnection&) = delete;
  LinkConnection& operator=(const LinkConnection&) = delete;

  // The connection of this process: the device named by $VOLTORA_DEVICE,
  // joined on first use (OnLoss::EndProcess; a line on stderr when it does
  // not answer), or the one UseForProcess installed. Null alone.
  static std::shared_ptr<LinkConnection> OfProcess();
  // Makes connection this process's from now on (null: alone), for a
  // process that joins a device by hand.
  static void UseForProcess(std::shared_ptr<LinkConnection> connection);

  // The device's answer to the hello: its screen and the first block of
  // window numbers.
  const Welcome& Greeting() const { return welcome_; }
  // False once the device went away or the connection broke.
  bool Connected() const;
  // Why the connection broke; empty while it holds.
  std::string BrokenBecause() const;

  // Sends the request and waits at most waitMs for its reply. Errors:
  // ERROR_TIMEOUT when none came in time, ERROR_BROKEN_PIPE when the device
  // is gone (or goes while waiting), ERROR_INVALID_DATA when it replied with
  // another message (it is then gone too). fd, when given, receives the
  // descriptor that came with the reply.
  template <LinkRequest R>
  Result<typename R::Reply> Call(const R& request, std::uint32_t waitMs, UniqueFd* fd = nullptr) {
    auto reply = Exchange(Message(request), IndexOf<typename R::Reply>(), waitMs, fd);
    if (!reply) return reply.error();
    return std::get<typename R::Reply>(std::move(reply.value()));
  }

  // Sends a notification (with fd beside it when given); nothing when the
  // device is gone.
  template <LinkNotice N>
  void Notify(const N& notice, int fd = -1) {
    Post(Message(notice), fd);
  }

  // Delivers every message of type T the device sends unasked to handler,
  // on the dispatcher thread in arrival order (on a thread of its own when
  // T is kOwnThread), until Unsubscribe. One handler per type; a message no
  // one subscribed to is dropped.
  template <class T>
  void Subscribe(std::function<void(const T&)> handler) {
    SetHandler(IndexOf<T>(), [handler = std::move(handler)](const Message& message) { handler(std::get<T>(message)); });
  }
  // Ends the delivery of T; when it returns, no handler of T runs any more
  // (unless this is called from that handler).
  template <class T>
  void Unsubscribe() {
    SetHandler(IndexOf<T>(), nullptr);
  }

  // Closes the connection as if the device had broken it, saying why.
  void Break(const std::string& reason);

 private:
  using Handler = std::function<void(const Message&)>;
  // A request on its way: the reply it expects and, once here, the reply.
  struct Pending {
    std::size_t expects = 0;
    const char* request = "";
    std::optional<Message> reply;
    UniqueFd fd;
    bool wrongReply = false;
  };
  // An ordered stream of notifications with the thread that delivers it.
  struct Lane {
    std::deque<Message> queue;
    std::mutex delivering;  // held while a handler of this lane runs
    std::thread::id thread;
  };

  LinkConnection(LinkChannel channel, OnLoss onLoss, Welcome welcome);
  Result<Message> Exchange(const Message& request, std::size_t expects, std::uint32_t waitMs, UniqueFd* fd);
  void Post(const Message& message, int fd);
  void SetHandler(std::size_t index, Handler handler);
  Lane& LaneOf(std::size_t index);
  void ReadLoop();
  void Deliver(Lane& lane);
  // The reader's handling of one reply; false when it breaks the protocol.
  bool TakeReply(std::uint32_t serial, Message message, UniqueFd fd, std::string& reason);
  void Lost(const std::string& reason);

  LinkChannel channel_;
  const OnLoss onLoss_;
  const Welcome welcome_;
  std::atomic<std::uint32_t> nextSerial_{1};

  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool connected_ = true;
  bool stopping_ = false;
  std::string broken_;
  std::map<std::uint32_t, Pending> pending_;
  // The latest requests whose callers are done with them, and whether they
  // were answered: a late reply to one given up is dropped quietly, a
  // second reply to one answered breaks the protocol.
  struct Finished {
    std::uint32_t serial;
    bool answered;
  };
  std::deque<Finished> finished_;
  std::map<std::size_t, Handler> handlers_;
  Lane ordered_;
  Lane own_;

  std::thread reader_;
  std::thread dispatcher_;
  std::thread ownThread_;
};

}  // namespace platform::link
