/*
 * Opens a host folder as a descriptor, with or without following a link at its end, turns it into
 * a DIR* that the reader then owns, and hands out entry names one at a time until readdir reports
 * the end.
 */
#include "files/DirectoryReader.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "files/HostError.h"

namespace platform {

Result<DirectoryReader> DirectoryReader::Open(const std::filesystem::path& folder, LinkAtEnd link) {
  const int noFollow = link == LinkAtEnd::Followed ? 0 : O_NOFOLLOW;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC);
  if (fd < 0) return HostError(errno, "cannot open the folder " + folder.string());
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    // errno is saved first because close may overwrite it.
    const int error = errno;
    ::close(fd);
    return HostError(error, "cannot read the folder " + folder.string());
  }
  return DirectoryReader(dir);
}

std::optional<std::string> DirectoryReader::Next() {
  while (const dirent* entry = ::readdir(dir_.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    return std::string(entry->d_name);
  }
  return std::nullopt;
}

}  // namespace platform
