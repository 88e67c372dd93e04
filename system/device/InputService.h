#pragma once
// The window server's input service: the pen and the keys of the device
// (from the control API) and the clients' requests that move the input
// (foreground, capture, injected keys, watching the foreground's title).
// Where input goes is the InputPolicy's to say; this service maps the
// windows it names to the clients that take the input, and keeps which
// client got the last pen-down, for its moves and release.

#include "device/ServerState.h"

namespace platform::device {

class InputService {
 public:
  explicit InputService(ServerState& state) : state_(state) {}

  void Handle(Incoming& in, const link::SetForeground& request);
  void Handle(Incoming& in, const link::SetCapture& request);
  void Handle(Incoming& in, const link::InjectKey& key);
  void Handle(Incoming& in, const link::WatchTitles& watch);
  void Handle(Incoming& in, const link::QueryForeground& query);
  void Handle(Incoming& in, const link::QueryNext& query);

  void Pen(PenAction action, POINT point);
  void Key(BYTE virtualKey, bool down);
  // A client left: its capture and its pen go, and when it held the
  // foreground window the next window becomes the foreground one.
  void ClientGone(std::uint32_t clientId, bool foregroundLost);

 private:
  ServerState& state_;
  std::uint32_t penClient_ = 0;  // who got the last pen-down, for its moves and up
};

}  // namespace platform::device
