#pragma once
// The window server's service of named events: it opens events from the
// device's table and carries a set or pulse to the other processes holding
// the event. A client may only announce changes of events it holds.

#include "device/DeviceEvents.h"
#include "device/ServerState.h"

namespace platform::device {

class EventService {
 public:
  explicit EventService(ServerState& state) : state_(state) {}

  void Handle(Incoming& in, const link::EventOpen& open);
  void Handle(Incoming& in, const link::EventChanged& changed);
  void Handle(Incoming& in, const link::EventClose& close);

  void ClientGone(std::uint32_t clientId) { events_.DropClient(clientId); }

 private:
  ServerState& state_;
  DeviceEvents events_;
};

}  // namespace platform::device
