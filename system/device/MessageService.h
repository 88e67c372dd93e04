#pragma once
// The window server's service of messages between processes: posts and
// sends to windows of other processes, routed by the block that holds the
// window's number, and the device-wide message names. A send waits for the
// receiver's SendDone at most its time-out of device time; nothing makes
// the server itself wait.

#include <map>
#include <string>
#include <unordered_map>

#include "device/ServerState.h"

namespace platform::device {

class MessageService {
 public:
  explicit MessageService(ServerState& state) : state_(state) {}

  void Handle(Incoming& in, const link::PostTo& post);
  void Handle(Incoming& in, const link::SendTo& send);
  void Handle(Incoming& in, const link::SendDone& done);
  void Handle(Incoming& in, const link::RegisterName& request);

  // Milliseconds until the next send times out, -1 for none.
  int MillisecondsToDeadline() const;
  // Answers the sends whose time ran out.
  void ExpireSends();
  // A client left: whoever waits for its answer is answered now, and its
  // own sends are forgotten.
  void ClientGone(std::uint32_t clientId);

 private:
  struct PendingSend {
    std::uint32_t sender = 0;  // connection id
    std::uint32_t serial = 0;
    std::uint32_t target = 0;
    std::uint64_t deadline = 0;  // device ticks
  };

  ServerState& state_;
  std::map<std::uint32_t, PendingSend> sends_;  // by ticket
  // Tickets handed out so far; a ticket beyond them was never issued.
  std::uint64_t ticketsIssued_ = 0;
  std::unordered_map<std::u16string, UINT> names_;
  UINT nextName_ = 0xC000;
};

}  // namespace platform::device
