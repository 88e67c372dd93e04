#pragma once
// The window server's process service: the device starts, describes and
// ends the programs of the device from its one process table. What a client
// sends is checked there: paths go through HostPathOf, and only processes
// the device started can be described or ended.

#include "device/ProcessLauncher.h"
#include "device/ServerState.h"

namespace platform::device {

class ProcessService {
 public:
  // Without a launcher every request is refused. Set before clients connect.
  void UseLauncher(ProcessLauncher* launcher) { launcher_ = launcher; }
  ProcessLauncher* Launcher() const { return launcher_; }

  void Handle(Incoming& in, const link::ProcessStart& start);
  void Handle(Incoming& in, const link::ProcessQuery& query);
  void Handle(Incoming& in, const link::ProcessKill& kill);

 private:
  ProcessLauncher* launcher_ = nullptr;
};

}  // namespace platform::device
