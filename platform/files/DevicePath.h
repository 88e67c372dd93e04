#pragma once
// Device paths (\Windows\GG_Battery.bmp) and the host paths they name. This
// is the one way from a path a program of the device gives to a host path:
// every area that takes device paths goes through HostPathOf.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "files/StorageCards.h"

namespace platform {

// Existing: the whole path must exist. Create: every folder on the way must
// exist; the last component may or may not (the caller creates it).
enum class PathUse { Existing, Create };

// The host path a device path names, under DeviceRoot::Current()->Path() or
// under a storage card's folder. Device paths are absolute; '\' and '/' both
// separate; each component matches the host entry of exactly that name,
// else the entry whose name is equal without case (the first in byte order
// when several are). A last component that does not exist (Create) keeps the
// name as written. Refused, with these error codes:
//   ERROR_INVALID_NAME          relative paths, '.' and '..', drive letters
//                               and ':', NUL and control characters,
//                               <>"|*?, network paths
//   ERROR_FILENAME_EXCED_RANGE  MAX_PATH characters or more
//   ERROR_PATH_NOT_FOUND        empty paths; a folder on the way is missing
//                               or is a file
//   ERROR_FILE_NOT_FOUND        the last component is missing (Existing)
//   ERROR_ACCESS_DENIED         a symbolic link on the way or at the end,
//                               an entry that is neither file nor folder,
//                               the host's own files at the top of the root
// Every component is checked with lstat, so no link is ever followed;
// callers open the result with O_NOFOLLOW. Thread-safe.
Result<std::filesystem::path> HostPathOf(std::u16string_view devicePath, PathUse use);

// The device path of a host path under the device root or a storage card
// (lexically; the path need not exist), or nothing for any other path and
// for names the device cannot show. The root itself is "\".
std::optional<std::u16string> DevicePathOf(const std::filesystem::path& hostPath);

}  // namespace platform
