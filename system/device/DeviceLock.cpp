/*
 * Takes the one-device-per-root lock: it checks the run folder, holds an exclusive flock on the
 * lock file for as long as the returned DeviceLock keeps the descriptor, and writes its process id
 * there so a second device can name the holder.
 */
#include "device/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "devicelink/ControlFile.h"

namespace platform::device {

Result<DeviceLock> DeviceLock::Take(const std::filesystem::path& runDir) {
  ::mkdir(runDir.c_str(), 0700);
  struct stat info {};
  // lstat does not follow a link, so a link standing in the folder's place fails the folder test;
  // a failed mkdir above does no harm when the folder already exists.
  if (::lstat(runDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return MakeError(ERROR_ACCESS_DENIED, runDir.string() + " is not a folder of this user");
  }
  // The socket inside must be reachable by this user alone.
  if ((info.st_mode & 077) != 0 && ::chmod(runDir.c_str(), 0700) != 0) {
    return MakeError(ERROR_ACCESS_DENIED, "cannot make " + runDir.string() + " private: " + std::strerror(errno));
  }
  const auto path = link::ControlFile::LockIn(runDir);
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return MakeError(ERROR_ACCESS_DENIED, "cannot open " + path.string() + ": " + std::strerror(errno));
  // LOCK_NB makes a held lock fail at once instead of waiting; the holder's process id is then
  // read back, with the trailing newline trimmed.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    char pid[32] = {};
    const ssize_t got = ::pread(fd.Get(), pid, sizeof(pid) - 1, 0);
    std::string holder = got > 0 ? std::string(pid, static_cast<std::size_t>(got)) : std::string("?");
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return MakeError(ERROR_ALREADY_EXISTS, "a device is already running on this root (process " + holder + ")");
  }
  const std::string mine = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd.Get(), 0) != 0 || ::pwrite(fd.Get(), mine.data(), mine.size(), 0) < 0) {
    return MakeError(ERROR_WRITE_FAULT, "cannot write " + path.string());
  }
  return DeviceLock(std::move(fd));
}

}  // namespace platform::device
