#pragma once
// The window server's hot key service: the device's hot keys live in the
// input policy's table (HotKeyTable.h says where their keys go); a client
// registers keys only for windows whose numbers are its own.

#include "device/ServerState.h"

namespace platform::device {

class HotKeyService {
 public:
  explicit HotKeyService(ServerState& state) : state_(state) {}

  void Handle(Incoming& in, const link::HotKeyRegister& request);
  void Handle(Incoming& in, const link::HotKeyUnregister& request);
  void Handle(Incoming& in, const link::HotKeyLend& request);
  void Handle(Incoming& in, const link::HotKeysForget& request);

  void ClientGone(std::uint32_t clientId) { state_.policy.HotKeys().ForgetOwner(clientId); }

 private:
  ServerState& state_;
};

}  // namespace platform::device
