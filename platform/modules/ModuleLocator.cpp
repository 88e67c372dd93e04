#include "modules/ModuleLocator.h"

#include <vector>

#include "files/DevicePath.h"
#include "platform/WideText.h"

namespace platform {

Result<ModuleFile> LocateModule(std::u16string_view name, std::u16string_view programPath) {
  if (name.empty()) return MakeError(ERROR_MOD_NOT_FOUND, "no module name");
  std::vector<std::u16string> candidates;
  if (name.front() == u'\\' || name.front() == u'/') {
    candidates.emplace_back(name);
  } else {
    if (const std::size_t slash = programPath.rfind(u'\\'); slash != std::u16string_view::npos) {
      candidates.push_back(std::u16string(programPath.substr(0, slash + 1)) + std::u16string(name));
    }
    candidates.push_back(u"\\Windows\\" + std::u16string(name));
  }
  // Whatever keeps a path from naming a file (missing, malformed, outside
  // the root, through a link) means the same to LoadLibrary: no module.
  for (const std::u16string& device : candidates) {
    auto host = HostPathOf(device, PathUse::Existing);
    if (!host) continue;
    auto canonical = DevicePathOf(*host);
    return ModuleFile{std::move(*host), canonical ? std::move(*canonical) : device};
  }
  return MakeError(ERROR_MOD_NOT_FOUND, "no module " + Utf16ToUtf8(name));
}

}  // namespace platform
