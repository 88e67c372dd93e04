#pragma once
// The platform library as a module. The handheld's own libraries export
// calls that programs look up by name with GetProcAddress (the shell
// helpers' SHGetUIMetrics, for one); here those calls live in the platform
// library, so LoadLibrary of the platform's module name opens the platform
// library itself as a module, and GetProcAddress finds its exports with C
// linkage by name, like any module's.

#include <string_view>

#include "modules/ModuleLocator.h"

namespace platform {

// The name programs load the platform by, compared without case; a device
// path ending in it is the same module.
inline constexpr std::u16string_view kPlatformModuleName = u"voltora-platform.dll";
// The handheld's core library, whose exports (UnregisterFunc1) the suite
// looks up by name: here they are the platform library's own.
inline constexpr std::u16string_view kCoreModuleName = u"coredll.dll";

// Either name above.
bool IsPlatformModuleName(std::u16string_view name);
// The platform library's file, under the device path \Windows\<name>.
Result<ModuleFile> LocatePlatformModule();

}  // namespace platform
