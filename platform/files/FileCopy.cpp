/*
 * Copies an open file to a new host path in steps. A TempFile is created beside the target under
 * an exclusive dot name, and the content is copied with pread, so the source descriptor's offset
 * is untouched. Stored attributes, the last write time and the read-only state are then set on the
 * temporary file, which is flushed and renamed onto the target. TempFile unlinks its path when
 * destroyed unless Keep was called after a successful rename, so each early return removes the
 * partial copy.
 */
#include "files/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>
#include <vector>

#include "base/UniqueFd.h"
#include "files/FileAttributes.h"
#include "files/HostError.h"

namespace platform {
namespace {

// A temporary file that removes itself unless it was renamed into place.
class TempFile {
 public:
  // Up to 16 random names are tried with O_EXCL; EEXIST means a name is taken, and any other error
  // ends the search; staying in the target's folder keeps the final rename on one file system.
  static Result<TempFile> CreateBeside(const std::filesystem::path& target) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::filesystem::path path =
          target.parent_path() / ("." + target.filename().string() + ".copy" + std::to_string(random()));
      UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (fd.Valid()) return TempFile(std::move(fd), std::move(path));
      if (errno != EEXIST) return HostError(errno, "cannot create a file beside " + target.string());
    }
    return MakeError(ERROR_CANTWRITE, "cannot find a free temporary name beside " + target.string());
  }
  // The moved-from path is emptied so that only one owner unlinks the file.
  TempFile(TempFile&& other) noexcept : fd_(std::move(other.fd_)), path_(std::exchange(other.path_, {})) {}
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int Fd() const { return fd_.Get(); }
  const std::filesystem::path& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  TempFile(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}
  UniqueFd fd_;
  std::filesystem::path path_;
};

Result<void> CopyContent(int from, int to, const std::filesystem::path& sourceHost,
                         const std::filesystem::path& target) {
  std::vector<char> buffer(64 * 1024);
  off_t offset = 0;
  for (;;) {
    // pread with its own offset reads from the start whatever the source descriptor's position,
    // e.g. a handle already read to its end.
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return HostError(errno, "cannot read " + sourceHost.string(), ERROR_READ_FAULT);
    if (n == 0) return {};
    ssize_t done = 0;
    // A short write is continued from where it stopped.
    while (done < n) {
      const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return HostError(errno, "cannot write " + target.string(), ERROR_WRITE_FAULT);
      done += w;
    }
    offset += n;
  }
}

}  // namespace

Result<void> CopyHostFile(int source, const std::filesystem::path& sourceHost, const std::filesystem::path& target,
                          ReplaceTarget replace) {
  struct stat info {};
  if (::fstat(source, &info) != 0) return HostError(errno, "cannot look at " + sourceHost.string());
  auto temp = TempFile::CreateBeside(target);
  if (!temp) return temp.error();
  if (auto copied = CopyContent(source, temp->Fd(), sourceHost, target); !copied) return copied;

  // The copy is a new file to backup programs (ARCHIVE) and keeps the
  // source's other attributes and its last write time.
  const DWORD stored = StoredAttributesOf(source).value_or(0) | FILE_ATTRIBUTE_ARCHIVE;
  // When the source stores nothing or only ARCHIVE, nothing is written: the copy then has no
  // stored value and reads as ARCHIVE, which also works where extended attributes are unsupported.
  if (stored != FILE_ATTRIBUTE_ARCHIVE) {
    if (auto kept = StoreAttributes(temp->Fd(), stored, target.filename().native()); !kept) return kept;
  }
  // The access time is left alone; the copy takes the source's modification time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  if (::futimens(temp->Fd(), times) != 0) return HostError(errno, "cannot set the time of " + target.string());
  // Write permission is removed only after the content is written; the open descriptor can still
  // be used.
  if ((info.st_mode & S_IWUSR) == 0) {
    struct stat own {};
    if (::fstat(temp->Fd(), &own) != 0 ||
        ::fchmod(temp->Fd(), own.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0) {
      return HostError(errno, "cannot make " + target.string() + " read-only");
    }
  }
  // Flushed before the rename, so the target name does not come to name a file whose data may not
  // yet be on disk.
  if (::fsync(temp->Fd()) != 0) return HostError(errno, "cannot write " + target.string(), ERROR_WRITE_FAULT);

  if (replace == ReplaceTarget::Never) {
    // RENAME_NOREPLACE checks and renames in one step, so a target created in the meantime is not
    // overwritten.
    if (::renameat2(AT_FDCWD, temp->Path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      temp->Keep();
      return {};
    }
    if (errno == EEXIST) return MakeError(ERROR_FILE_EXISTS, target.string() + " exists");
    // Only EINVAL or ENOSYS, from a kernel or file system without RENAME_NOREPLACE, fall through
    // to the check below.
    if (errno != EINVAL && errno != ENOSYS) return HostError(errno, "cannot create " + target.string());
    // The file system cannot refuse to replace; a last look has to do.
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) return MakeError(ERROR_FILE_EXISTS, target.string() + " exists");
  }
  // With ReplaceTarget::Allowed a plain rename replaces any existing target in one step.
  if (::rename(temp->Path().c_str(), target.c_str()) != 0) return HostError(errno, "cannot create " + target.string());
  temp->Keep();
  return {};
}

}  // namespace platform
