#pragma once
// Copies a file's content, attributes and last write time to a new host
// path: written beside the target under a hidden temporary name, flushed,
// and renamed into place, so a reader of the target sees the old file or
// the new one whole, and a failure leaves the target as it was.

#include <filesystem>

#include "base/Result.h"

namespace platform {

enum class ReplaceTarget { Never, Allowed };

// source is an open descriptor of the file to copy (its host path is for
// messages and for its stored attributes). With ReplaceTarget::Never an
// existing target fails with ERROR_FILE_EXISTS, even one created meanwhile.
Result<void> CopyHostFile(int source, const std::filesystem::path& sourceHost, const std::filesystem::path& target,
                          ReplaceTarget replace);

}  // namespace platform
