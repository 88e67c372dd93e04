#pragma once
// FILE_SHARE_READ and FILE_SHARE_WRITE across every process of the device.
//
// Each open file holds shared open-file-description locks on bytes far
// past any real data: "open", "reading", "writing", "denying read" and
// "denying write". An open tests the bytes that conflict with it
// (F_OFD_GETLK sees the locks of every other open, in this process or
// another) and then takes its own. The test and the taking run under an
// flock on the file, so two opens cannot both pass the test before either
// holds its bytes. The locks go away with the descriptor, so a process that
// dies releases its files.

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

// Claims an open with access (GENERIC_READ/WRITE) and share
// (FILE_SHARE_READ/WRITE) on fd; ERROR_SHARING_VIOLATION when another open
// of the file conflicts. fd must be open for reading to hold its bytes; an
// fd that cannot hold them (or a file system without these locks) is still
// checked but does not block others.
Result<void> ClaimShareMode(int fd, DWORD access, DWORD share);

// Whether any open file handle, in any process, has the file open.
bool IsOpenByAnyone(int fd);

// Holds the file's flock for as long as it lives, so a check and the change
// that depends on it (a delete after "nobody has it open") happen as one.
// The wait is bounded: after about a second the guard goes ahead without
// the lock rather than hang on a stuck process.
class ShareGuard {
 public:
  explicit ShareGuard(int fd);
  ~ShareGuard();
  ShareGuard(const ShareGuard&) = delete;
  ShareGuard& operator=(const ShareGuard&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace platform
