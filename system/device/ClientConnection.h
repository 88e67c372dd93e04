#pragma once
// The device's end of one client process's connection: the socket, what
// the client owns (blocks of window numbers, top-level windows and their
// pixels), and the frames waiting to be sent. The device never waits for a
// client: frames that do not fit in the socket wait in a bounded queue, and
// a client that lets the queue fill up is dropped.

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "devicelink/LinkChannel.h"
#include "devicelink/SharedPixels.h"
#include "window/WindowId.h"

namespace platform::device {

class ClientConnection {
 public:
  // Frames a client may leave unread before it is dropped.
  static constexpr std::size_t kMaxQueuedFrames = 4096;
  // Shared memory one client may have the device map.
  static constexpr std::int64_t kMaxSurfaceBytes = std::int64_t{256} << 20;

  // pidfd refers to the process the kernel named as the peer (invalid when
  // it could not be opened); the device ends the process through it at a
  // soft reset, so a reused process id is never hit.
  ClientConnection(std::uint32_t id, link::LinkChannel channel, pid_t pid, UniqueFd pidfd)
      : id_(id), channel_(std::move(channel)), pid_(pid), pidfd_(std::move(pidfd)) {}

  std::uint32_t Id() const { return id_; }
  pid_t Pid() const { return pid_; }
  int Fd() const { return channel_.Fd(); }
  // Hands the process's pidfd over (the connection is about to close).
  UniqueFd TakeProcess() { return std::move(pidfd_); }
  link::LinkChannel& Channel() { return channel_; }

  bool Welcomed() const { return welcomed_; }
  void SetWelcomed() { welcomed_ = true; }
  // The client asked to hear of the foreground window's title (WatchTitles).
  bool WatchesTitles() const { return watchesTitles_; }
  void WatchTitles(bool watch) { watchesTitles_ = watch; }

  // A request under serial arrived; false when a request of the client
  // still waiting for its answer has that serial. Sending the answer under
  // the serial closes the request.
  bool OpenRequest(std::uint32_t serial) { return openRequests_.insert(serial).second; }

  // Queues a frame for the client and sends what the socket takes now;
  // with fd, a copy of that descriptor travels beside the frame. A non-zero
  // serial answers the client's request of that serial.
  void Send(const link::Message& message, std::uint32_t serial = 0, int fd = -1);
  // Sends queued frames as far as the socket takes them.
  void Flush();
  bool HasQueued() const { return !queued_.empty(); }
  // Why the connection must close, once something went wrong; empty while
  // it is fine.
  const std::string& Broken() const { return broken_; }
  // The device drops the client: it broke the protocol or stopped reading.
  void Break(std::string why);
  // The client closed its end: its process is ending or has ended.
  void Closed(std::string why);
  // True when the device, not the client, ends the connection; the device
  // then ends the process too (WindowServer::Drop).
  bool DroppedByDevice() const { return !broken_.empty() && !closedByClient_; }

  // Surfaces, by window.
  Result<void> Attach(WindowId window, std::unique_ptr<link::SharedPixels> pixels);
  const link::SharedPixels* PixelsOf(WindowId window) const;
  void Detach(WindowId window);

 private:
  std::uint32_t id_;
  link::LinkChannel channel_;
  pid_t pid_;
  UniqueFd pidfd_;
  bool welcomed_ = false;
  std::unordered_set<std::uint32_t> openRequests_;
  bool watchesTitles_ = false;
  struct Queued {
    std::vector<std::uint8_t> bytes;
    UniqueFd fd;
  };
  std::deque<Queued> queued_;
  std::string broken_;
  bool closedByClient_ = false;
  std::unordered_map<WindowId, std::unique_ptr<link::SharedPixels>> surfaces_;
  std::int64_t surfaceBytes_ = 0;
};

}  // namespace platform::device
