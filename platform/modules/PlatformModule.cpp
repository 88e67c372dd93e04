/*
 * Maps the names the platform library answers to onto that library's own file. FindPlatformModule
 * compares only the file-name part, without case, with a fixed list, and LocatePlatformModule
 * gives the matching entry the library's host file under the device path \Windows\<name>.
 */
#include "modules/PlatformModule.h"

#include <dlfcn.h>

#include <array>

#include "platform/Errors.h"
#include "platform/WideText.h"

namespace platform {
namespace {

// The common controls: ordinal 4 shows or hides a window's menu bar
// (ShellHelpers.h).
constexpr std::array<PlatformOrdinal, 1> kCommonControlsOrdinals{{{4, "ShowMenuBar"}}};

// Only commctrl.dll carries ordinals; the other names are looked up by export name alone.
constexpr std::array<PlatformModuleName, 3> kPlatformModules{{
    {kPlatformModuleName, {}},
    {kCoreModuleName, {}},
    {u"commctrl.dll", kCommonControlsOrdinals},
}};

}  // namespace

const PlatformModuleName* FindPlatformModule(std::u16string_view name) {
  // Only a backslash separates here.
  const std::size_t slash = name.find_last_of(u'\\');
  const std::u16string_view file = slash == std::u16string_view::npos ? name : name.substr(slash + 1);
  for (const PlatformModuleName& module : kPlatformModules) {
    if (CompareWideNoCase(file, module.name) == 0) return &module;
  }
  return nullptr;
}

Result<ModuleFile> LocatePlatformModule(const PlatformModuleName& module) {
  Dl_info info{};
  // dladdr on a function of this library gives the file it was loaded from.
  if (dladdr(reinterpret_cast<const void*>(&FindPlatformModule), &info) == 0 || info.dli_fname == nullptr) {
    return MakeError(ERROR_MOD_NOT_FOUND, "the platform library's file is unknown");
  }
  ModuleFile file;
  file.host = info.dli_fname;
  file.device = u"\\Windows\\" + std::u16string(module.name);
  return file;
}

}  // namespace platform
