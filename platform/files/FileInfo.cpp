/*
 * Builds FileInfo for a path or for an open descriptor. Both funnel into Query, which prefers
 * statx for its birth time and falls back to fstatat. It then composes the reported attributes
 * from the mode, the stored extended attribute and the entry's file name.
 */
#include "files/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/FileAttributes.h"
#include "files/FileTime.h"
#include "files/HostError.h"

namespace platform {
namespace {

struct timespec Timespec(const struct statx_timestamp& t) {
  struct timespec result {};
  result.tv_sec = static_cast<std::time_t>(t.tv_sec);
  result.tv_nsec = static_cast<long>(t.tv_nsec);
  return result;
}

// statx gives the birth time where the file system keeps one; where statx
// is missing (old kernels, strict sandboxes) fstatat gives the rest.
Result<FileInfo> Query(int dirFd, const char* path, int flags, std::optional<DWORD> stored,
                       const std::filesystem::path& host) {
  struct statx x {};
  struct stat info {};
  FileInfo result;
  // On this path only st_mode of info is filled, which is the only field ComposeAttributes reads.
  if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &x) == 0) {
    info.st_mode = x.stx_mode;
    result.size = x.stx_size;
    result.inode = x.stx_ino;
    result.lastAccess = FileTimeOf(Timespec(x.stx_atime));
    result.lastWrite = FileTimeOf(Timespec(x.stx_mtime));
    // Without a birth time from the file system, creation falls back to the last write time.
    result.creation = (x.stx_mask & STATX_BTIME) != 0 ? FileTimeOf(Timespec(x.stx_btime)) : result.lastWrite;
  } else if (errno == ENOSYS || errno == EPERM) {
    if (::fstatat(dirFd, path, &info, flags) != 0) return HostError(errno, "cannot look at " + host.string());
    result.size = static_cast<std::uint64_t>(info.st_size);
    result.inode = info.st_ino;
    result.lastAccess = FileTimeOf(info.st_atim);
    result.lastWrite = FileTimeOf(info.st_mtim);
    result.creation = result.lastWrite;
  } else {
    return HostError(errno, "cannot look at " + host.string());
  }
  result.mode = info.st_mode;
  // Folders report size 0, whatever the host says.
  if (S_ISDIR(info.st_mode)) result.size = 0;
  result.attributes = ComposeAttributes(info, stored, host.filename().native());
  return result;
}

}  // namespace

Result<FileInfo> FileInfoOf(const std::filesystem::path& host, LinkAtEnd link) {
  const int flags = link == LinkAtEnd::Followed ? 0 : AT_SYMLINK_NOFOLLOW;
  return Query(AT_FDCWD, host.c_str(), flags, StoredAttributesOf(host), host);
}

Result<FileInfo> FileInfoOf(int fd, const std::filesystem::path& host) {
  // An empty path with AT_EMPTY_PATH makes statx or fstatat look at fd itself.
  return Query(fd, "", AT_EMPTY_PATH, StoredAttributesOf(fd), host);
}

}  // namespace platform
