#pragma once
// The device path of the running program.

#include <filesystem>
#include <string>

namespace platform {

// The device path of the program whose executable is at executable on the
// host, as GetModuleFileName reports it for the null module.
std::u16string ProgramDevicePath(const std::filesystem::path& executable);

// The same for this process (/proc/self/exe).
std::u16string ProgramDevicePath();

}  // namespace platform
