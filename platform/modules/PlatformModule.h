#pragma once
// The platform library as a module. The handheld's own libraries export
// calls that programs look up with GetProcAddress (the shell helpers'
// SHGetUIMetrics by name, the common controls' ordinal 4 by number); here
// those calls live in the platform library. LoadLibrary of one of the
// names below opens the platform library itself as a module of that name,
// and GetProcAddress finds its exports with C linkage by name, like any
// module's, and by ordinal through the name's own table.

#include <span>
#include <string_view>

#include "modules/ModuleLocator.h"
#include "platform/Types.h"

namespace platform {

struct PlatformOrdinal {
  WORD ordinal;
  const char* exportName;
};

// A name the platform library answers to, compared without case; a device
// path ending in it is the same module.
struct PlatformModuleName {
  std::u16string_view name;
  std::span<const PlatformOrdinal> ordinals;
};

inline constexpr std::u16string_view kPlatformModuleName = u"voltora-platform.dll";
// The handheld's core library, whose exports (UnregisterFunc1) the suite
// looks up by name: here they are the platform library's own.
inline constexpr std::u16string_view kCoreModuleName = u"coredll.dll";

// The entry for a module name or path, or null when the platform does not
// provide that module.
const PlatformModuleName* FindPlatformModule(std::u16string_view name);
// The platform library's file, under the device path \Windows\<name>.
Result<ModuleFile> LocatePlatformModule(const PlatformModuleName& module);

}  // namespace platform
