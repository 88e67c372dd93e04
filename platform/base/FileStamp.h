#pragma once
// What tells one version of a host file from another without reading it:
// one lstat's identity (device, inode), size and modification time. A file
// replaced by a rename gets a new inode even within one tick of the file
// system's clock; one rewritten in place changes its time or its size.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

namespace platform {

struct FileStamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of what is at path now; not present when nothing is.
inline FileStamp StampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace platform
