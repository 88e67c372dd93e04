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

std::u16string ProgramDevicePath() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path inside = program.lexically_relative(DeviceRoot::Current()->Path());
  if (inside.empty() || inside.is_absolute() || *inside.begin() == "..") return {};
  std::u16string device;
  for (const auto& part : inside) device += u'\\' + Utf8ToUtf16(part.string());
  return device;
}

Result<ModuleFile> LocateModule(std::u16string_view name, std::u16string_view programPath) {
  if (name.empty()) return MakeError(ERROR_MOD_NOT_FOUND, "no module name");
  std::vector<std::u16string> candidates;
  if (name.front() == u'\\') {
    candidates.emplace_back(name);
  } else {
    if (const std::size_t slash = programPath.rfind(u'\\'); slash != std::u16string_view::npos) {
      candidates.push_back(std::u16string(programPath.substr(0, slash + 1)) + std::u16string(name));
    }
    candidates.push_back(u"\\Windows\\" + std::u16string(name));
  }
  for (const std::u16string& device : candidates) {
    if (auto file = HostFileOf(device)) return std::move(*file);
  }
  return MakeError(ERROR_MOD_NOT_FOUND, "no module " + Utf16ToUtf8(name));
}

}  // namespace platform
