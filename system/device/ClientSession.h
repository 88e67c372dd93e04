#pragma once
// The rules every frame of every client passes before a service sees it,
// and the dispatch to the service that handles its message:
//
// - The first message is Hello, with a serial and this device's protocol
//   version; a second Hello is refused.
// - A request (a message the device answers) carries a serial that none of
//   the client's requests still waiting for an answer has.
// - Only AttachSurface carries a descriptor.
// - A message only the device sends is refused.
//
// A client that breaks a rule is marked broken with the reason, and the
// window server drops it; the others are served on.
//
// Dispatch goes by message type at compile time: each message a client may
// send has exactly one service with a Handle for it, and a message without
// one (or with two) does not compile.

#include <cstdint>

#include "device/EventService.h"
#include "device/HotKeyService.h"
#include "device/InputService.h"
#include "device/MessageService.h"
#include "device/ProcessService.h"
#include "device/ServerState.h"
#include "device/SystemService.h"
#include "device/WindowService.h"

namespace platform::device {

struct Services {
  WindowService& windows;
  InputService& input;
  MessageService& messages;
  ProcessService& processes;
  EventService& events;
  HotKeyService& hotKeys;
  SystemService& system;
};

class ClientSession {
 public:
  explicit ClientSession(Services services) : services_(services) {}

  // One frame from the client, with the window server's lock held.
  void Handle(ClientConnection& client, std::uint32_t serial, link::Message& message, UniqueFd fd);

 private:
  template <class Body>
  void Dispatch(Incoming& in, const Body& body);

  Services services_;
};

}  // namespace platform::device
