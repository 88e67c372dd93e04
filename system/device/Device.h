#pragma once
// The device program's core: it takes the root's lock, listens on the
// root's socket for client processes, serves the control API, and runs the
// loop that carries frames between clients and the window server until it
// is told to stop (SIGINT, SIGTERM or the API's stop).

#include <filesystem>
#include <memory>
#include <string>

#include "base/Result.h"
#include "device/BacklightKeeper.h"
#include "device/ControlServer.h"
#include "device/DeviceLock.h"
#include "device/ProcessLauncher.h"
#include "device/ShellKeeper.h"
#include "device/WindowServer.h"

namespace platform::device {

struct DeviceOptions {
  int port = 0;  // 0: any free port
  bool quiet = false;
};

class Device {
 public:
  // Prepares the device on the current device root: lock, socket, control
  // API and control file. Fails when another device runs on the root.
  // Block SIGINT and SIGTERM in every thread before calling it; the loop
  // takes them through a signalfd.
  static Result<std::unique_ptr<Device>> Start(const DeviceOptions& options);
  ~Device();

  std::string Url() const;
  // Runs until a stop; then closes every connection, asks the programs it
  // started to end, and removes the socket and the control file.
  void Run();
  // Thread-safe: makes Run return soon.
  void RequestStop();

 private:
  Device(DeviceLock lock, std::filesystem::path runDir, ScreenInfo screen);
  void Cleanup();
  // A client asked for a soft reset: every program ends, the tick count
  // starts again and the shell is started anew.
  void SoftReset();

  DeviceLock lock_;
  std::filesystem::path runDir_;
  WindowServer windows_;
  ProcessLauncher launcher_;
  ShellKeeper shell_{launcher_};
  BacklightKeeper backlight_{[this] { windows_.NotifyViewers(); }};
  std::unique_ptr<ControlServer> control_;
  UniqueFd listener_;
  UniqueFd wake_;
  UniqueFd launched_;  // written after each start, so the loop polls the new child
  UniqueFd signals_;
  bool cleaned_ = false;
};

// The screen device.ini asks for, by the rule of root/ScreenSetting.h.
ScreenInfo ConfiguredScreen(std::string* warning);

}  // namespace platform::device
