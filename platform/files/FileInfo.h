#pragma once
// What the file calls report about an entry: attributes, size and times.

#include <cstdint>
#include <filesystem>

#include "base/Result.h"
#include "files/LinkAtEnd.h"
#include "platform/Types.h"

namespace platform {

struct FileInfo {
  DWORD attributes = 0;
  std::uint64_t size = 0;  // 0 for folders
  FILETIME creation{};     // the host's birth time, or the last write time
  FILETIME lastAccess{};
  FILETIME lastWrite{};
  std::uint64_t inode = 0;
  unsigned mode = 0;  // the host's st_mode: type and permissions
};

// Of an entry; of what a link at its end points to only when link says so.
Result<FileInfo> FileInfoOf(const std::filesystem::path& host, LinkAtEnd link = LinkAtEnd::NotFollowed);
// Of an open file; hostName decides whether a dot name makes it HIDDEN.
Result<FileInfo> FileInfoOf(int fd, const std::filesystem::path& host);

}  // namespace platform
