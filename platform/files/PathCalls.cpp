// The file calls that take device paths rather than handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/Failure.h"
#include "base/UniqueFd.h"
#include "files/FileAttributes.h"
#include "files/FileCopy.h"
#include "files/FileInfo.h"
#include "files/FileObject.h"
#include "files/HostError.h"
#include "files/HostName.h"
#include "files/PathResolver.h"
#include "files/PathSyntax.h"
#include "files/ShareMode.h"
#include "platform/Files.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace {

using platform::PathUse;
using platform::ResolvedPath;

using platform::Fail;
using platform::FailWithErrno;

// A null path is rejected before it reaches WideView; otherwise resolution errors pass through
// unchanged.
platform::Result<ResolvedPath> Resolve(LPCWSTR path, PathUse use) {
  if (path == nullptr) return platform::MakeError(ERROR_INVALID_PARAMETER, "no path given");
  return platform::ResolveDevicePath(platform::WideView(path), use);
}

// Two stats name the same file system entry when device and inode agree, which catches the same
// file reached under another case.
bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// An existing file opened only to ask whether anyone has it open, and held
// under its share guard for as long as this lives: the check and the delete
// or rename that depends on it happen as one, so no open slips in between.
// A file this process cannot open to look at counts as open by nobody.
class InspectedFile {
 public:
  // O_NOFOLLOW keeps a link from being inspected in place of the entry, and O_NONBLOCK keeps the
  // open from waiting on a special file. When the open fails, no guard is taken and OpenByAnyone
  // stays false.
  explicit InspectedFile(const std::filesystem::path& host)
      : fd_(::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    if (!fd_.Valid()) return;
    guard_.emplace(fd_.Get());
    openByAnyone_ = platform::IsOpenByAnyone(fd_.Get());
  }
  bool OpenByAnyone() const { return openByAnyone_; }
  const platform::UniqueFd& Fd() const { return fd_; }

 private:
  platform::UniqueFd fd_;
  std::optional<platform::ShareGuard> guard_;  // released before the descriptor closes
  bool openByAnyone_ = false;
};

}  // namespace

BOOL CreateDirectory(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*security*/) {
  auto resolved = Resolve(pathName, PathUse::Create);
  if (!resolved) return Fail(resolved.error());
  if (resolved->exists) return Fail(ERROR_ALREADY_EXISTS);
  if (::mkdir(resolved->host.c_str(), 0777) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL RemoveDirectory(LPCWSTR pathName) {
  auto resolved = Resolve(pathName, PathUse::Existing);
  if (!resolved) return Fail(resolved.error());
  // The device root and the card roots are never removed, even when empty.
  if (resolved->IsVolumeRoot()) return Fail(ERROR_ACCESS_DENIED);
  if (!resolved->IsDirectory()) return Fail(ERROR_DIRECTORY);
  if (::rmdir(resolved->host.c_str()) != 0) {
    // POSIX lets rmdir report a non-empty directory as EEXIST or ENOTEMPTY; both become
    // ERROR_DIR_NOT_EMPTY.
    return errno == EEXIST ? Fail(ERROR_DIR_NOT_EMPTY) : FailWithErrno(errno);
  }
  return TRUE;
}

BOOL DeleteFile(LPCWSTR fileName) {
  auto resolved = Resolve(fileName, PathUse::Existing);
  if (!resolved) return Fail(resolved.error());
  if (resolved->IsVolumeRoot() || resolved->IsDirectory()) return Fail(ERROR_ACCESS_DENIED);
  // A file lacking the owner's write bit is refused, although unlink itself would not need that
  // bit.
  if ((resolved->info.st_mode & S_IWUSR) == 0) return Fail(ERROR_ACCESS_DENIED);
  // inspected lives across the unlink, so its share guard covers both the check and the removal.
  const InspectedFile inspected(resolved->host);
  if (inspected.OpenByAnyone()) return Fail(ERROR_SHARING_VIOLATION);
  if (::unlink(resolved->host.c_str()) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL MoveFile(LPCWSTR existingFileName, LPCWSTR newFileName) {
  auto source = Resolve(existingFileName, PathUse::Existing);
  if (!source) return Fail(source.error());
  auto target = Resolve(newFileName, PathUse::Create);
  if (!target) return Fail(target.error());
  if (source->IsVolumeRoot() || target->IsVolumeRoot()) return Fail(ERROR_ACCESS_DENIED);

  std::filesystem::path destination = target->host;
  if (target->exists) {
    // An existing target is accepted only when it is the source itself under another spelling,
    // such as renaming readme.txt to README.txt.
    if (!SameEntry(source->info, target->info)) return Fail(ERROR_ALREADY_EXISTS);
    // The same entry under another case: the new name is as written.
    destination = target->host.parent_path() / platform::HostNameOf(target->lastName);
    // When the written name equals the current one, nothing changes and the call succeeds.
    if (destination == source->host) return TRUE;
  }

  std::optional<InspectedFile> inspected;
  // Directories are not inspected, so inspected is set only for files; the copy fallback below
  // runs only for files.
  if (!source->IsDirectory()) {
    inspected.emplace(source->host);
    if (inspected->OpenByAnyone()) return Fail(ERROR_SHARING_VIOLATION);
  }
  // With no existing target, RENAME_NOREPLACE makes the host refuse an entry that appeared after
  // resolving; a case-only rename has an existing target, so it may replace.
  const int flags = target->exists ? 0 : RENAME_NOREPLACE;
  int result = ::renameat2(AT_FDCWD, source->host.c_str(), AT_FDCWD, destination.c_str(), flags);
  if (result != 0 && flags != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // The file system cannot refuse to replace; the look above has to do.
    result = ::rename(source->host.c_str(), destination.c_str());
  }
  if (result == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  // Any failure other than a cross-device rename ends here.
  if (errno != EXDEV) return FailWithErrno(errno);

  // Between the root and a card: a file is copied and then removed.
  if (source->IsDirectory()) return Fail(ERROR_NOT_SAME_DEVICE);
  // The copy reads through the descriptor held under the share guard; if the source could not be
  // opened, the move fails as access denied.
  if (!inspected->Fd().Valid()) return FailWithErrno(EACCES);
  if (auto copied =
          platform::CopyHostFile(inspected->Fd().Get(), source->host, destination, platform::ReplaceTarget::Never);
      !copied) {
    return Fail(copied.error());
  }
  // When the source cannot be removed, the copy is deleted again so the file does not end up in
  // both places, and the unlink error is the one reported.
  if (::unlink(source->host.c_str()) != 0) {
    const int error = errno;
    ::unlink(destination.c_str());
    return FailWithErrno(error);
  }
  return TRUE;
}

BOOL MoveFileEx(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  // Only MOVEFILE_REPLACE_EXISTING is accepted; any other bit fails the whole call.
  if ((flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) != 0) return Fail(ERROR_INVALID_PARAMETER);
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return MoveFile(existingFileName, newFileName);
  auto source = Resolve(existingFileName, PathUse::Existing);
  if (!source) return Fail(source.error());
  auto target = Resolve(newFileName, PathUse::Create);
  if (!target) return Fail(target.error());
  // When the target is absent or is the source under another case, replacing adds nothing, and
  // MoveFile does the work, including its copy across volumes.
  if (!target->exists || SameEntry(source->info, target->info)) return MoveFile(existingFileName, newFileName);
  if (source->IsVolumeRoot() || source->IsDirectory() || target->IsVolumeRoot() || target->IsDirectory()) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // The file being replaced must carry the owner's write bit, but only the source is checked for
  // open handles.
  if ((target->info.st_mode & S_IWUSR) == 0) return Fail(ERROR_ACCESS_DENIED);
  const InspectedFile inspected(source->host);
  if (inspected.OpenByAnyone()) return Fail(ERROR_SHARING_VIOLATION);
  // One rename: a reader holding the old file keeps reading it whole, one
  // that opens the name afterwards gets the new file.
  if (::rename(source->host.c_str(), target->host.c_str()) == 0) return TRUE;
  // Unlike MoveFile, a replacing move across volumes is not done by copying.
  if (errno == EXDEV) return Fail(ERROR_NOT_SAME_DEVICE);
  return FailWithErrno(errno);
}

BOOL CopyFile(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  if (existingFileName == nullptr || newFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The source is opened as CreateFile would open it, with read access and FILE_SHARE_READ, and
  // its descriptor then feeds the copy.
  auto source =
      platform::FileObject::Open(platform::WideView(existingFileName), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (!source) return Fail(source.error());
  auto target = Resolve(newFileName, PathUse::Create);
  if (!target) return Fail(target.error());
  if (target->IsVolumeRoot() || target->IsDirectory()) return Fail(ERROR_ACCESS_DENIED);
  if (target->exists) {
    struct stat own {};
    // The opened source is compared with the target by device and inode, so copying a file onto
    // itself, even under another case, is caught.
    const bool same = ::fstat(source->file->Fd(), &own) == 0 && SameEntry(own, target->info);
    // failIfExists is checked first, so a self-copy with it set reports ERROR_FILE_EXISTS rather
    // than a sharing violation.
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (same) return Fail(ERROR_SHARING_VIOLATION);
    if ((target->info.st_mode & S_IWUSR) == 0) return Fail(ERROR_ACCESS_DENIED);
    // The temporary InspectedFile releases its guard at the end of this statement, before the copy
    // starts.
    if (InspectedFile(target->host).OpenByAnyone()) return Fail(ERROR_SHARING_VIOLATION);
  }
  auto copied =
      platform::CopyHostFile(source->file->Fd(), source->file->HostPath(), target->host,
                             failIfExists ? platform::ReplaceTarget::Never : platform::ReplaceTarget::Allowed);
  if (!copied) return Fail(copied.error());
  return TRUE;
}

DWORD GetFileAttributes(LPCWSTR fileName) {
  auto resolved = Resolve(fileName, PathUse::Existing);
  if (!resolved) {
    SetLastError(resolved.error().code);
    return INVALID_FILE_ATTRIBUTES;
  }
  // The device root and the card roots answer with fixed attributes instead of their host folders'
  // attributes.
  if (resolved->place == platform::PathPlace::DeviceRoot) return FILE_ATTRIBUTE_DIRECTORY;
  if (resolved->place == platform::PathPlace::CardRoot) return FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  auto info = platform::FileInfoOf(resolved->host);
  if (!info) {
    SetLastError(info.error().code);
    return INVALID_FILE_ATTRIBUTES;
  }
  return info->attributes;
}

BOOL SetFileAttributes(LPCWSTR fileName, DWORD attributes) {
  auto resolved = Resolve(fileName, PathUse::Existing);
  if (!resolved) return Fail(resolved.error());
  // Volume roots keep their attributes; anything else goes to ApplyAttributes along with the stat
  // taken while resolving.
  if (resolved->IsVolumeRoot()) return Fail(ERROR_ACCESS_DENIED);
  if (auto applied = platform::ApplyAttributes(resolved->host, resolved->info, attributes); !applied) {
    return Fail(applied.error());
  }
  return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                        PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes) {
  std::filesystem::path host;
  if (directoryName == nullptr) {
    host = platform::DeviceRoot::Current()->Path();
  } else {
    // The handheld has no current folder: a name without a leading
    // separator, such as a card's name as FindFirstFlashCard returns it,
    // is that name from the root.
    std::u16string_view name = platform::WideView(directoryName);
    std::u16string fromRoot;
    // For example, "Storage Card" becomes "\Storage Card" before it is resolved; an empty name is
    // left unchanged.
    if (!name.empty() && !platform::IsPathSeparator(name.front())) {
      fromRoot = u"\\" + std::u16string(name);
      name = fromRoot;
    }
    auto resolved = platform::ResolveDevicePath(name, PathUse::Existing);
    if (!resolved) return Fail(resolved.error());
    if (!resolved->IsDirectory()) return Fail(ERROR_DIRECTORY);
    host = resolved->host;
  }
  struct statvfs volume {};
  // A statvfs failure whose errno has no closer code reports the path as not found.
  if (::statvfs(host.c_str(), &volume) != 0) return FailWithErrno(errno, ERROR_PATH_NOT_FOUND);
  // Counts are in fragment units when f_frsize is set and in block units otherwise; for example,
  // 1000 available blocks of 4096 bytes give 4096000 bytes.
  const ULONGLONG unit = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
  // Each output is optional and skipped when null; f_bavail leaves out blocks reserved for the
  // superuser, while f_bfree includes them.
  if (freeBytesAvailableToCaller != nullptr) freeBytesAvailableToCaller->QuadPart = volume.f_bavail * unit;
  if (totalNumberOfBytes != nullptr) totalNumberOfBytes->QuadPart = volume.f_blocks * unit;
  if (totalNumberOfFreeBytes != nullptr) totalNumberOfFreeBytes->QuadPart = volume.f_bfree * unit;
  return TRUE;
}
