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

// Writes an output file a person named (a screenshot, an export): like
// ReplaceHostFile, but only over a regular file or where nothing is. A
// symbolic link, FIFO, socket, device or folder at path is left as it is
// and refused with ERROR_ACCESS_DENIED and a sentence saying what is there.
Result<void> WriteOutputFile(const std::filesystem::path& path, std::string_view content, unsigned mode = 0644);

}  // namespace platform
