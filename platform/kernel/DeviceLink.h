#pragma once
// The device this process belongs to, for the kernel objects that are the
// device's: processes and named events.

#include <memory>

namespace platform {

class DeviceClient;

// The window manager's back end when it is a connected device client, else
// null (a process alone on its device).
std::shared_ptr<DeviceClient> CurrentDevice();

}  // namespace platform
