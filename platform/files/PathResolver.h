#pragma once
// Walks a device path down the host's folders, one checked component at a
// time. HostPathOf is its public face; the file calls use the richer result.

#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "files/DevicePath.h"

namespace platform {

// Where a resolved path lies: the device root itself, a storage card's
// folder itself, or anything inside either.
enum class PathPlace { DeviceRoot, CardRoot, Inside };

struct ResolvedPath {
  std::filesystem::path host;
  std::u16string lastName;  // the last component as the caller wrote it; empty for a volume
  PathPlace place = PathPlace::Inside;
  bool atRootLevel = false;  // a direct child of the device root (not of a card)
  bool exists = false;
  struct stat info {};  // lstat of host when it exists; stat for a volume, which may be a link

  bool IsVolumeRoot() const { return place != PathPlace::Inside; }
  bool IsDirectory() const { return exists && S_ISDIR(info.st_mode); }
  bool IsFile() const { return exists && S_ISREG(info.st_mode); }
};

// Resolves a device path as HostPathOf documents.
Result<ResolvedPath> ResolveDevicePath(std::u16string_view devicePath, PathUse use);

// Resolves components already split and checked by SplitDevicePath;
// devicePath is for messages only.
Result<ResolvedPath> ResolveComponents(std::span<const std::u16string> components, std::u16string_view devicePath,
                                       PathUse use);

}  // namespace platform
