#pragma once
// Whole-file reads and writes on the host, for files other processes read:
// a write goes to a temporary file beside the target and is renamed over
// it, so a reader sees either the old or the new content, never a mix.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

Result<std::string> ReadHostFile(const std::filesystem::path& path);
Result<void> ReplaceHostFile(const std::filesystem::path& path, std::string_view content, unsigned mode = 0600);

}  // namespace platform
