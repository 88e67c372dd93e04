/*
 * Implements a client connection's outgoing frame queue and its count of mapped surface memory.
 * Send closes the answered serial, copies any descriptor, queues the encoded frame and calls
 * Flush, which writes without waiting until the socket refuses. The first reason recorded by Break
 * or Closed stops all later sending. Attach and Detach keep surfaceBytes_ equal to the sum of
 * width times height times four over the surfaces held.
 */
#include "device/ClientConnection.h"

#include <fcntl.h>

namespace platform::device {

void ClientConnection::Send(const link::Message& message, std::uint32_t serial, int fd) {
  // The serial is closed before the broken check, so an answered serial leaves the open set even
  // on a broken connection.
  if (serial != 0) openRequests_.erase(serial);
  if (!broken_.empty()) return;
  if (queued_.size() >= kMaxQueuedFrames) {
    Break("it stopped reading (" + std::to_string(queued_.size()) + " frames unread)");
    return;
  }
  // The queued frame owns the copy, so the caller's descriptor may close before the frame leaves;
  // the copy is also closed on exec.
  UniqueFd copy(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1);
  if (fd >= 0 && !copy.Valid()) {
    Break("the device cannot copy a descriptor for it");
    return;
  }
  queued_.push_back(Queued{link::Encode(message, serial), std::move(copy)});
  Flush();
}

void ClientConnection::Flush() {
  while (!queued_.empty() && broken_.empty()) {
    // Only the front frame is popped after a send succeeds, so frames leave in order; a pending
    // error leaves it queued for the next Flush.
    auto sent = channel_.Send(queued_.front().bytes, queued_.front().fd.Get(), link::Blocking::DontWait);
    if (!sent) {
      if (sent.error().code == ERROR_BROKEN_PIPE) {
        Closed("it closed its connection");
      } else if (sent.error().code != ERROR_IO_PENDING) {
        Break(sent.error().message);
      }
      return;
    }
    queued_.pop_front();
  }
}

void ClientConnection::Break(std::string why) {
  if (broken_.empty()) broken_ = std::move(why);
}

void ClientConnection::Closed(std::string why) {
  if (!broken_.empty()) return;
  broken_ = std::move(why);
  closedByClient_ = true;
}

Result<void> ClientConnection::Attach(WindowId window, std::unique_ptr<link::SharedPixels> pixels) {
  const std::int64_t bytes = std::int64_t{pixels->Width()} * pixels->Height() * 4;
  std::int64_t total = surfaceBytes_ + bytes;
  if (auto old = surfaces_.find(window); old != surfaces_.end()) {
    // Replacing a window's surface counts only the difference; for example, 100 by 50 replaced by
    // 200 by 50 adds 20000 bytes.
    total -= std::int64_t{old->second->Width()} * old->second->Height() * 4;
  }
  if (total > kMaxSurfaceBytes) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "its surfaces exceed the limit");
  surfaces_[window] = std::move(pixels);
  surfaceBytes_ = total;
  return {};
}

const link::SharedPixels* ClientConnection::PixelsOf(WindowId window) const {
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

void ClientConnection::Detach(WindowId window) {
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  surfaceBytes_ -= std::int64_t{it->second->Width()} * it->second->Height() * 4;
  surfaces_.erase(it);
}

}  // namespace platform::device
