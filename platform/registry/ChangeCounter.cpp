#include "registry/ChangeCounter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// The counter is read and written by several processes at once; only a
// lock-free atomic works across processes on shared memory.
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

constexpr std::size_t kFileSize = 4096;

// An open-file-description lock on the first byte: held per open file, not
// per process, and released by the kernel when a process dies.
void LockFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
}

}  // namespace

Result<ChangeCounter> ChangeCounter::Open(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return MakeError(ERROR_CANTOPEN, "cannot open " + file.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  // Growing a fresh file is harmless when another process does it too; it
  // never shrinks, so a counter already there is kept.
  if (::fstat(fd, &info) != 0 || (info.st_size < static_cast<off_t>(kFileSize) && ::ftruncate(fd, kFileSize) != 0)) {
    const int saved = errno;
    ::close(fd);
    return MakeError(ERROR_CANTWRITE, "cannot size " + file.string() + ": " + std::strerror(saved));
  }
  void* mapping = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) {
    const int saved = errno;
    ::close(fd);
    return MakeError(ERROR_CANTOPEN, "cannot map " + file.string() + ": " + std::strerror(saved));
  }
  return ChangeCounter(fd, mapping);
}

ChangeCounter::ChangeCounter(ChangeCounter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mapping_(std::exchange(other.mapping_, nullptr)) {}

ChangeCounter::~ChangeCounter() {
  if (mapping_ != nullptr) ::munmap(mapping_, kFileSize);
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t ChangeCounter::Load() const { return std::atomic_ref(*Word()).load(); }

std::uint64_t ChangeCounter::BeginWrite() {
  LockFile(fd_, F_WRLCK);
  // Odd already means a writer died half-way; it stays odd until EndWrite.
  return std::atomic_ref(*Word()).fetch_or(1);
}

std::uint64_t ChangeCounter::EndWrite() {
  const std::uint64_t after = std::atomic_ref(*Word()).fetch_add(1) + 1;
  LockFile(fd_, F_UNLCK);
  return after;
}

}  // namespace platform
