#pragma once
// For host tools built on the platform: the host folder that holds this
// process's device (its files, registry and device.ini). It is the root this
// process uses already, else where the first platform call will look for
// it: $VOLTORA_ROOT, else ~/.local/share/voltora/device. That first call
// makes the root when it is missing, so a tool that must not make a device
// where there is none asks this first.

#include <filesystem>

namespace platform {

std::filesystem::path DeviceRootFolder();

}  // namespace platform
