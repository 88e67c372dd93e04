// The handle-based file calls: CreateFile and what works on its handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "base/Failure.h"
#include "base/HandleTable.h"
#include "files/FileInfo.h"
#include "files/FileObject.h"
#include "files/FileTime.h"
#include "files/HostError.h"
#include "platform/Files.h"
#include "platform/WideText.h"

namespace {

using platform::FileObject;

// Looks the handle up as a file object; when it is missing or not a file, the last error is set
// here, so callers only return their failure value.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  auto file = platform::HandleTable::Process().GetAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

using platform::Fail;
using platform::FailWithErrno;

}  // namespace

HANDLE CreateFile(LPCWSTR fileName, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES /*security*/, DWORD creation,
                  DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto opened = FileObject::Open(platform::WideView(fileName), access, share, creation, flagsAndAttributes);
  if (!opened) {
    SetLastError(opened.error().code);
    return INVALID_HANDLE_VALUE;
  }
  auto handle = platform::HandleTable::Process().Insert(opened->file);
  if (!handle) {
    SetLastError(handle.error().code);
    return INVALID_HANDLE_VALUE;
  }
  // ERROR_ALREADY_EXISTS is reported with a valid handle, telling CREATE_ALWAYS and OPEN_ALWAYS
  // callers that the file was there before; every other success sets ERROR_SUCCESS.
  const bool reportsExisting = opened->existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return *handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  // The count is cleared first, so a bad handle or bad parameter reports zero bytes.
  if (read != nullptr) *read = 0;
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && toRead > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (!object->CanRead()) return Fail(ERROR_ACCESS_DENIED);
  auto* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  // read may return fewer bytes than asked, so it loops; 0 is the end of the file and gives TRUE
  // with a short count, e.g. 100 asked at 40 bytes before the end gives 40.
  while (done < toRead) {
    const ssize_t n = ::read(object->Fd(), bytes + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes read before the failure are still reported.
      if (read != nullptr) *read = done;
      return FailWithErrno(errno, ERROR_READ_FAULT);
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && toWrite > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (!object->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  const auto* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    const ssize_t n = ::write(object->Fd(), bytes + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes while data remains is taken as a full disk (ENOSPC) instead of looping
    // forever.
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (written != nullptr) *written = done;
      // Bytes already written changed the file, so it is marked as written before failing.
      if (done > 0) object->NoteWritten();
      return FailWithErrno(error, ERROR_WRITE_FAULT);
    }
    done += static_cast<DWORD>(n);
  }
  if (done > 0) object->NoteWritten();
  if (written != nullptr) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  const auto object = FileOf(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // base is where the move starts; FILE_BEGIN keeps 0, and an lseek or fstat failure leaves -1 for
  // the check below.
  std::int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(object->Fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    base = ::fstat(object->Fd(), &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(platform::ErrorCodeOfErrno(errno, ERROR_INVALID_PARAMETER));
    return INVALID_SET_FILE_POINTER;
  }
  // With distanceHigh the two halves form one signed 64-bit distance (high 0xFFFFFFFF, low
  // 0xFFFFFFF6 give -10); without it the LONG alone is sign-extended, so -10 also moves back 10.
  const std::int64_t move =
      distanceHigh != nullptr
          ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                      static_cast<DWORD>(distance))
          : static_cast<std::int64_t>(distance);
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, move, &target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // E.g. FILE_END with distance 0 on a 5 GiB file succeeds only when distanceHigh is given.
  if (distanceHigh == nullptr && target > std::numeric_limits<DWORD>::max()) {
    // Without the high part the caller could not learn where it is.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(object->Fd(), target, SEEK_SET) < 0) {
    SetLastError(platform::ErrorCodeOfErrno(errno, ERROR_INVALID_PARAMETER));
    return INVALID_SET_FILE_POINTER;
  }
  // The low 32 bits are returned and the high 32 go to distanceHigh (target 0x100000010 gives 0x10
  // and 1); NO_ERROR is set so a low part equal to INVALID_SET_FILE_POINTER can be told from a
  // failure.
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE file) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  // The file is cut, or extended, at the current position of the descriptor.
  const off_t position = ::lseek(object->Fd(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(object->Fd(), position) != 0) return FailWithErrno(errno, ERROR_WRITE_FAULT);
  object->NoteWritten();
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  if (::fsync(object->Fd()) != 0) return FailWithErrno(errno, ERROR_WRITE_FAULT);
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  const auto object = FileOf(file);
  if (!object) return INVALID_FILE_SIZE;
  struct stat info {};
  if (::fstat(object->Fd(), &info) != 0) {
    SetLastError(platform::ErrorCodeOfErrno(errno, ERROR_INVALID_HANDLE));
    return INVALID_FILE_SIZE;
  }
  // Without sizeHigh only the low 32 bits are reported; NO_ERROR lets a low part equal to
  // INVALID_FILE_SIZE be told from a failure.
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  // Read through the descriptor, so creation is the host's birth time where it keeps one, else the
  // last write time.
  auto info = platform::FileInfoOf(object->Fd(), object->HostPath());
  if (!info) return Fail(info.error().code);
  if (creation != nullptr) *creation = info->creation;
  if (lastAccess != nullptr) *lastAccess = info->lastAccess;
  if (lastWrite != nullptr) *lastWrite = info->lastWrite;
  return TRUE;
}

// futimens sets only access and modification times, so creation is ignored; UTIME_OMIT leaves a
// time unchanged when its pointer is null.
BOOL SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess != nullptr) times[0] = platform::TimespecOf(*lastAccess);
  if (lastWrite != nullptr) times[1] = platform::TimespecOf(*lastWrite);
  if (::futimens(object->Fd(), times) != 0) return FailWithErrno(errno, ERROR_INVALID_PARAMETER);
  return TRUE;
}
