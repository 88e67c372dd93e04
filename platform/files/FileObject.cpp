/*
 * Opens a device path as a file object for CreateFile. It checks the disposition and resolves the
 * path to a host path, then refuses folders and the handheld's read-only files. The open uses
 * O_NOFOLLOW, and the result must be a regular file before the share mode is claimed, the file is
 * emptied, creation attributes are applied and the descriptor is wrapped. Looking at the path and
 * opening it are separate steps, so a race seen as EEXIST or ENOENT restarts the resolution, up to
 * four times. NoteWritten marks ARCHIVE once per object.
 */
#include "files/FileObject.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/FileAttributes.h"
#include "files/HostError.h"
#include "files/PathResolver.h"
#include "files/PathSyntax.h"
#include "files/ShareMode.h"

namespace platform {
namespace {

// Only these bits of flagsAndAttributes count at creation; ARCHIVE is added anyway.
constexpr DWORD kCreationAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool Creates(DWORD creation) { return creation == CREATE_NEW || creation == CREATE_ALWAYS || creation == OPEN_ALWAYS; }
bool Truncates(DWORD creation) { return creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING; }

// A new file, or one CREATE_ALWAYS replaced, takes the attributes it was
// created with.
Result<void> ApplyCreationAttributes(int fd, const std::filesystem::path& host, DWORD attributes) {
  // A value is stored only when it carries HIDDEN or SYSTEM, or when the file already stores one
  // that must be replaced (CREATE_ALWAYS); otherwise no stored value reads as ARCHIVE, and HIDDEN
  // on a new file stores HIDDEN with ARCHIVE.
  const DWORD stored = (attributes & kStoredAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  if ((attributes & kStoredAttributes & ~FILE_ATTRIBUTE_ARCHIVE) != 0 || StoredAttributesOf(fd).has_value()) {
    if (auto done = StoreAttributes(fd, stored, host.filename().native()); !done) return done;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    struct stat info {};
    // Write bits are cleared through the descriptor, which stays writable for this handle.
    if (::fstat(fd, &info) != 0 || ::fchmod(fd, info.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0) {
      return HostError(errno, "cannot make " + host.string() + " read-only");
    }
  }
  return {};
}

}  // namespace

void FileObject::NoteWritten() {
  // exchange lets only the first write through this object mark the file, even with threads
  // writing at once.
  if (!written_.exchange(true)) MarkArchived(fd_.Get());
}

Result<FileObject::Opened> FileObject::Open(std::u16string_view devicePath, DWORD access, DWORD share, DWORD creation,
                                            DWORD flagsAndAttributes) {
  // Relies on the dispositions being numbered contiguously from CREATE_NEW to TRUNCATE_EXISTING.
  if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
    return MakeError(ERROR_INVALID_PARAMETER, "unknown creation disposition " + std::to_string(creation));
  }
  // Other access bits are dropped; access 0 opens a handle on which ReadFile and WriteFile are
  // refused.
  access &= GENERIC_READ | GENERIC_WRITE;
  if (creation == TRUNCATE_EXISTING && (access & GENERIC_WRITE) == 0) {
    return MakeError(ERROR_INVALID_PARAMETER, "TRUNCATE_EXISTING needs GENERIC_WRITE");
  }
  // A file may be replaced between the look and the open (created, deleted
  // or swapped by another process); each such race is met by looking again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Creating dispositions need only the folders on the way to exist.
    auto resolved = ResolveDevicePath(devicePath, Creates(creation) ? PathUse::Create : PathUse::Existing);
    if (!resolved) return resolved.error();
    const std::filesystem::path& host = resolved->host;
    if (resolved->IsVolumeRoot() || resolved->IsDirectory()) {
      return MakeError(ERROR_ACCESS_DENIED, QuotePath(devicePath) + " is a folder");
    }
    const bool existed = resolved->exists;
    if (existed && creation == CREATE_NEW) return MakeError(ERROR_FILE_EXISTS, QuotePath(devicePath) + " exists");
    // The handheld keeps READONLY itself, so it holds even for a host user
    // (root) whom the permission would not stop.
    const bool changes = (access & GENERIC_WRITE) != 0 || Truncates(creation);
    if (existed && changes && (resolved->info.st_mode & S_IWUSR) == 0) {
      return MakeError(ERROR_ACCESS_DENIED, QuotePath(devicePath) + " is read-only");
    }

    // Descriptors are opened for reading whenever they may be, so that
    // they can hold their share-mode locks; access is enforced by the calls.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (changes ? O_RDWR : O_RDONLY);
    // O_EXCL on a name seen missing turns a file created meanwhile into EEXIST, which the loop
    // meets by resolving again.
    if (!existed) flags |= O_CREAT | O_EXCL;
    UniqueFd fd(::open(host.c_str(), flags, 0666));
    // A caller asking only to write, on a file the host user may not read, gets a write-only
    // descriptor instead of failing.
    if (!fd.Valid() && errno == EACCES && changes && (access & GENERIC_READ) == 0) {
      fd.Reset(::open(host.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666));
    }
    if (!fd.Valid()) {
      const int error = errno;
      // ENOENT means the entry seen, or a folder on the way, went away; both restart the loop.
      if (error == EEXIST || error == ENOENT) continue;
      if (error == ELOOP) return MakeError(ERROR_ACCESS_DENIED, QuotePath(devicePath) + " became a symbolic link");
      return HostError(error, "cannot open " + host.string());
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return HostError(errno, "cannot look at " + host.string());
    // O_NONBLOCK kept the open from blocking on something other than a file swapped in; it is
    // cleared after this check.
    if (!S_ISREG(info.st_mode)) return MakeError(ERROR_ACCESS_DENIED, QuotePath(devicePath) + " is not a file");
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);

    // The share mode is claimed before emptying, so a conflicting holder's data is untouched when
    // this open fails.
    if (auto claimed = ClaimShareMode(fd.Get(), access, share); !claimed) {
      Error error = claimed.error();
      error.message = QuotePath(devicePath) + ": " + error.message;
      return error;
    }
    // Only an existing file needs emptying; a new one is empty.
    if (existed && Truncates(creation) && ::ftruncate(fd.Get(), 0) != 0) {
      return HostError(errno, "cannot empty " + host.string());
    }
    if (!existed || creation == CREATE_ALWAYS) {
      if (auto applied = ApplyCreationAttributes(fd.Get(), host, flagsAndAttributes & kCreationAttributes); !applied) {
        // A file this call created is removed again; a replaced existing file stays, already
        // emptied.
        if (!existed) ::unlink(host.c_str());
        return applied.error();
      }
    }
    auto file = std::shared_ptr<FileObject>(new FileObject(std::move(fd), access, host));
    return Opened{std::move(file), existed};
  }
  // After four races the open gives up with a sharing violation.
  return MakeError(ERROR_SHARING_VIOLATION, QuotePath(devicePath) + " keeps changing while it is opened");
}

}  // namespace platform
