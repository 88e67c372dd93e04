#pragma once
// Writes a generated file so that it is either complete or absent: a build
// interrupted halfway must not leave a truncated picture that looks newer
// than its source and is never made again.

#include <cstdint>
#include <filesystem>
#include <span>

#include "Result.h"

namespace art {

// Creates the parent folders, writes bytes beside path and renames the
// result over path.
Result<void> WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace art
