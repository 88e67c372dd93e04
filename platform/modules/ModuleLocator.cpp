#include "modules/ModuleLocator.h"

#include <system_error>

#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

// A device path's host file, matching each component without case, and
// the device path as the names are spelled on disk.
std::optional<ModuleFile> HostFileOf(std::u16string_view devicePath) {
  std::filesystem::path host = DeviceRoot::Current()->Path();
  std::u16string canonical;
  std::size_t at = 0;
  while (at < devicePath.size()) {
    const std::size_t end = std::min(devicePath.find(u'\\', at), devicePath.size());
    const std::u16string_view part = devicePath.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    if (part == u"." || part == u"..") return std::nullopt;
    std::error_code ec;
    std::optional<std::filesystem::path> match;
    for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
      if (CompareWideNoCase(Utf8ToUtf16(entry.path().filename().string()), part) == 0) {
        match = entry.path();
        break;
      }
    }
    if (!match) return std::nullopt;
    host = *match;
    canonical += u'\\' + Utf8ToUtf16(match->filename().string());
  }
  return ModuleFile{host, canonical};
}

}  // namespace

Result<ModuleFile> LocateModule(std::u16string_view name) {
  if (name.empty()) return MakeError(ERROR_MOD_NOT_FOUND, "no module name");
  std::vector<std::u16string> candidates;
  if (name.front() == u'\\') {
    candidates.emplace_back(name);
  } else {
    candidates.push_back(u"\\Windows\\" + std::u16string(name));
  }
  for (const std::u16string& device : candidates) {
    if (auto file = HostFileOf(device)) return std::move(*file);
  }
  return MakeError(ERROR_MOD_NOT_FOUND, "no module " + Utf16ToUtf8(name));
}

}  // namespace platform
