#pragma once
// Names on the host and on the device: a device name is stored on the host
// as its UTF-8 form; a host name that is not valid UTF-8 or could not be
// written on the device (a '\', a ':', a control character) is not shown.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string HostNameOf(std::u16string_view deviceName);

// The device's name for a host file name, or nothing when the device
// cannot show or reach it.
std::optional<std::u16string> DeviceNameOf(std::string_view hostName);

// Names at the top of the device root that belong to the host (device.ini,
// the registry database and its journals, and hidden folders such as .run):
// no device path reaches them, and no listing shows them.
bool IsHostOnlyRootName(std::u16string_view deviceName);

}  // namespace platform
