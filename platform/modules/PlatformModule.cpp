#include "modules/PlatformModule.h"

#include <dlfcn.h>

#include "platform/Errors.h"
#include "platform/WideText.h"

namespace platform {

bool IsPlatformModuleName(std::u16string_view name) {
  const std::size_t slash = name.find_last_of(u'\\');
  const std::u16string_view file = slash == std::u16string_view::npos ? name : name.substr(slash + 1);
  return CompareWideNoCase(file, kPlatformModuleName) == 0 || CompareWideNoCase(file, kCoreModuleName) == 0;
}

Result<ModuleFile> LocatePlatformModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&IsPlatformModuleName), &info) == 0 || info.dli_fname == nullptr) {
    return MakeError(ERROR_MOD_NOT_FOUND, "the platform library's file is unknown");
  }
  ModuleFile file;
  file.host = info.dli_fname;
  file.device = u"\\Windows\\" + std::u16string(kPlatformModuleName);
  return file;
}

}  // namespace platform
