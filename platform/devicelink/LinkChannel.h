#pragma once
// One end of a device connection: a Unix SOCK_SEQPACKET socket, so that each
// frame is one packet and a file descriptor sent beside a frame arrives with
// that very frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "base/UniqueFd.h"
#include "devicelink/LinkCodec.h"

namespace platform::link {

struct Received {
  Frame frame;
  UniqueFd fd;  // the descriptor that came with the frame, if any
};

enum class Blocking { Wait, DontWait };

class LinkChannel {
 public:
  explicit LinkChannel(UniqueFd socket) : socket_(std::move(socket)) {}

  // A connection to the device listening at path.
  static Result<LinkChannel> Connect(const std::string& path);

  int Fd() const { return socket_.Get(); }

  // Sends one frame (with fd, when given, beside it). DontWait reports
  // ERROR_IO_PENDING instead of waiting when the peer's buffer is full.
  // Sending is thread-safe at the socket level: each frame is one packet.
  Result<void> Send(std::span<const std::uint8_t> frame, int fd, Blocking blocking);
  Result<void> Send(const Message& message, std::uint32_t serial, int fd = -1) {
    return Send(Encode(message, serial), fd, Blocking::Wait);
  }

  // The next frame. With DontWait, std::nullopt when none is waiting. A
  // closed connection is ERROR_BROKEN_PIPE; a malformed frame, or one that
  // carries more than one descriptor or a cut one, is ERROR_INVALID_DATA.
  Result<std::optional<Received>> Receive(Blocking blocking);

  void Shutdown();

 private:
  UniqueFd socket_;
};

}  // namespace platform::link
