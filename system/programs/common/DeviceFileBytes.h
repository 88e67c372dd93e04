#pragma once
// Reads a whole device file, up to a limit, through the platform's file
// calls (so device paths are resolved and confined to the root as for
// every other program).

#include <cstddef>
#include <optional>
#include <string>

namespace platform::programs {

// The first limit bytes of the file at path; nullopt when it cannot be
// opened or read.
std::optional<std::string> ReadDeviceFileBytes(const std::u16string& path, std::size_t limit);

}  // namespace platform::programs
