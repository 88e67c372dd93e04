#include "files/ShareMode.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <ctime>
#include <limits>

#include "platform/Files.h"

namespace platform {
namespace {

// Far beyond any file the device writes, and clear of the byte-range locks
// programs might take on their data.
constexpr off_t kMarkerBase = std::numeric_limits<off_t>::max() - 64;

// Every open holds kOpen, so even a handle opened only to query times
// keeps the file from being deleted or moved.
enum Marker : off_t { kOpen = 0, kReading = 1, kWriting = 2, kDenyingRead = 3, kDenyingWrite = 4 };

struct flock Range(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkerBase + start;
  lock.l_len = length;
  return lock;
}

// Whether an open other than fd's holds any of the bytes. A file system
// that cannot answer has nothing to enforce.
bool HeldByOthers(int fd, off_t start, off_t length = 1) {
  struct flock lock = Range(F_WRLCK, start, length);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

void Hold(int fd, Marker marker) {
  struct flock lock = Range(F_RDLCK, marker, 1);
  // Without the lock this open is not seen by others; it still works.
  (void)::fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

ShareGuard::ShareGuard(int fd) : fd_(fd) {
  constexpr int kTries = 1000;
  const struct timespec pause = {0, 1'000'000};
  for (int i = 0; i < kTries; ++i) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    ::nanosleep(&pause, nullptr);
  }
}

ShareGuard::~ShareGuard() {
  if (held_) ::flock(fd_, LOCK_UN);
}

Result<void> ClaimShareMode(int fd, DWORD access, DWORD share) {
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  const bool sharesRead = (share & FILE_SHARE_READ) != 0;
  const bool sharesWrite = (share & FILE_SHARE_WRITE) != 0;
  ShareGuard guard(fd);
  if ((reads && HeldByOthers(fd, kDenyingRead)) || (writes && HeldByOthers(fd, kDenyingWrite)) ||
      (!sharesRead && HeldByOthers(fd, kReading)) || (!sharesWrite && HeldByOthers(fd, kWriting))) {
    return MakeError(ERROR_SHARING_VIOLATION, "the file is open elsewhere in a way that excludes this open");
  }
  Hold(fd, kOpen);
  if (reads) Hold(fd, kReading);
  if (writes) Hold(fd, kWriting);
  if (!sharesRead) Hold(fd, kDenyingRead);
  if (!sharesWrite) Hold(fd, kDenyingWrite);
  return {};
}

bool IsOpenByAnyone(int fd) { return HeldByOthers(fd, kOpen); }

}  // namespace platform
