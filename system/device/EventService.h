#pragma once
// The window server's service of named events: it opens events from the
// device's table and carries a set or pulse to the other processes holding
// the event. A client may only announce changes of events it holds.

#include <functional>
#include <map>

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

  // The device waits on an event itself: it opens the name (making it an
  // auto-reset event when no process holds it yet) as DeviceEvents::kDevice,
  // for good, and calls wake with the action (EVENT_SET, EVENT_PULSE)
  // whenever a client sets or pulses it. wake runs under the server's lock
  // and must not wait. The event's memory (its state word) comes back for
  // the caller to map, as a client would; the table keeps the descriptor.
  using Wake = std::function<void(std::uint32_t action)>;
  Result<int> Watch(const std::u16string& name, Wake wake);

 private:
  ServerState& state_;
  DeviceEvents events_;
  std::map<std::uint32_t, Wake> watches_;  // event id → the device's waiter
};

}  // namespace platform::device
