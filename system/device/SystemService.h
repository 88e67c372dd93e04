#pragma once
// The window server's system service: the welcome of a client that said
// Hello (the screen and its first block of window numbers), further blocks,
// and the soft reset a client asks for, which the device carries out on its
// loop thread (TakeRebootRequest).

#include "device/ServerState.h"

namespace platform::device {

class SystemService {
 public:
  explicit SystemService(ServerState& state) : state_(state) {}

  // The session checked the version and the serial.
  void Handle(Incoming& in, const link::Hello& hello);
  void Handle(Incoming& in, const link::HandleRequest& request);
  void Handle(Incoming& in, const link::Reboot& request);

  // True once, after a client asked for a soft reset.
  bool TakeRebootRequest();

 private:
  ServerState& state_;
  bool rebootRequested_ = false;
};

}  // namespace platform::device
