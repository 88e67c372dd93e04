#include "files/HostName.h"

#include "files/NameMatch.h"
#include "files/PathSyntax.h"
#include "platform/WideText.h"

namespace platform {

std::string HostNameOf(std::u16string_view deviceName) { return Utf16ToUtf8(deviceName); }

std::optional<std::u16string> DeviceNameOf(std::string_view hostName) {
  std::u16string name = Utf8ToUtf16(hostName);
  // Ill-formed UTF-8 decodes with replacement characters and so does not
  // survive the round trip; such a name could never be opened again.
  if (Utf16ToUtf8(name) != hostName || !IsValidDeviceName(name)) return std::nullopt;
  return name;
}

bool IsHostOnlyRootName(std::u16string_view deviceName) {
  if (!deviceName.empty() && deviceName.front() == u'.') return true;
  if (NamesEqualNoCase(deviceName, u"device.ini")) return true;
  constexpr std::u16string_view kRegistry = u"registry.db";
  return deviceName.size() >= kRegistry.size() && NamesEqualNoCase(deviceName.substr(0, kRegistry.size()), kRegistry);
}

}  // namespace platform
