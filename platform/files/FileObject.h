#pragma once
// An open file: the kernel object behind a CreateFile handle.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/KernelObject.h"
#include "base/Result.h"
#include "base/UniqueFd.h"
#include "platform/Files.h"

namespace platform {

class FileObject : public KernelObject {
 public:
  // Opens (or creates) the file a device path names, as CreateFile
  // documents; existed reports whether it was there before.
  struct Opened {
    std::shared_ptr<FileObject> file;
    bool existed = false;
  };
  static Result<Opened> Open(std::u16string_view devicePath, DWORD access, DWORD share, DWORD creation,
                             DWORD flagsAndAttributes);

  const char* Kind() const override { return "file"; }

  // The descriptor stays open, and the same, for the life of the object.
  int Fd() const { return fd_.Get(); }
  bool CanRead() const { return (access_ & GENERIC_READ) != 0; }
  bool CanWrite() const { return (access_ & GENERIC_WRITE) != 0; }
  const std::filesystem::path& HostPath() const { return host_; }

  // Called after each change of content: the first marks the file ARCHIVE.
  void NoteWritten();

 private:
  FileObject(UniqueFd fd, DWORD access, std::filesystem::path host)
      : fd_(std::move(fd)), access_(access), host_(std::move(host)) {}

  UniqueFd fd_;
  DWORD access_;
  std::filesystem::path host_;
  std::atomic<bool> written_ = false;
};

}  // namespace platform
