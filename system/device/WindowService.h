#pragma once
// The window server's service of windows and surfaces: the top-level
// windows a client creates, changes, restacks and destroys, the shared
// memory their pixels live in and the rectangles that changed, the busy mark
// and beeps, and the queries of the device's table of windows. A client may
// touch only windows whose numbers lie in its own blocks.

#include "device/ServerState.h"

namespace platform::device {

class WindowService {
 public:
  explicit WindowService(ServerState& state) : state_(state) {}

  void Handle(Incoming& in, const link::WindowState& state);
  void Handle(Incoming& in, const link::WindowGone& gone);
  void Handle(Incoming& in, const link::Restack& restack);
  void Handle(Incoming& in, const link::AttachSurface& attach);
  void Handle(Incoming& in, const link::Present& present);
  void Handle(Incoming& in, const link::SetBusy& busy);
  void Handle(Incoming& in, const link::Beep& beep);
  void Handle(Incoming& in, const link::QueryOrder& query);
  void Handle(Incoming& in, const link::QueryDescribe& query);
  void Handle(Incoming& in, const link::QueryAt& query);
  void Handle(Incoming& in, const link::QueryFind& query);

  // A client left: its windows leave the z-order and the screen. True when
  // one of them was the foreground window.
  bool ClientGone(std::uint32_t clientId);

 private:
  link::WindowState Describe(WindowId window) const;

  ServerState& state_;
};

}  // namespace platform::device
