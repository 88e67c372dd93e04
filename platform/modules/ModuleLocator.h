#pragma once
// Where a module named by LoadLibrary is: its host file and its device
// path. A device path ("\Windows\x.dll") is taken as it is; a bare file
// name is looked for in the program's folder, then in \Windows, as the
// handheld does.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

struct ModuleFile {
  std::filesystem::path host;
  std::u16string device;
};

// ERROR_MOD_NOT_FOUND when no file is found. programPath is the running
// program's device path (ProgramDevicePath of files/ProgramPath.h).
Result<ModuleFile> LocateModule(std::u16string_view name, std::u16string_view programPath);

}  // namespace platform
