// SHCreateShortcut and SHGetShortcutTarget over the shortcut text format.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "base/Failure.h"
#include "base/UniqueFd.h"
#include "files/DevicePath.h"
#include "files/HostError.h"
#include "files/Shortcut.h"
#include "platform/Shortcuts.h"
#include "platform/WideText.h"

namespace {

using platform::Fail;

// A shortcut is a line of text; anything larger is not one.
constexpr std::size_t kMaxShortcutBytes = 4096;

}  // namespace

namespace platform {

// The file is opened without following a link at its end, then read in a loop until 4096 bytes or
// end of file. Anything past that is never read; only the first line is parsed anyway.
Result<Shortcut> ReadShortcut(std::u16string_view devicePath) {
  auto host = HostPathOf(devicePath, PathUse::Existing);
  if (!host) return host.error();
  UniqueFd fd(::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.Valid()) return MakeError(ErrorCodeOfErrno(errno, ERROR_FILE_NOT_FOUND), "cannot open the shortcut");
  std::string text(kMaxShortcutBytes, '\0');
  std::size_t filled = 0;
  // The loop allows for short reads; a read of zero bytes ends it early.
  while (filled < text.size()) {
    const ssize_t got = ::read(fd.Get(), text.data() + filled, text.size() - filled);
    if (got < 0) return MakeError(ERROR_READ_FAULT, "cannot read the shortcut");
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return ParseShortcut(text);
}

}  // namespace platform

BOOL SHCreateShortcut(LPCWSTR shortcut, LPCWSTR target) {
  if (shortcut == nullptr || target == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The target is checked before the shortcut's path is resolved, so a bad target fails without
  // touching the host.
  auto text = platform::FormatShortcut(platform::WideView(target));
  if (!text) return Fail(text.error().code);
  auto host = platform::HostPathOf(platform::WideView(shortcut), platform::PathUse::Create);
  if (!host) return Fail(host.error().code);
  // Written beside the target and renamed into place without replacing, so
  // a reader never sees half a shortcut and an existing file is kept.
  const std::filesystem::path temporary = host->parent_path() / (".shortcut-" + std::to_string(::getpid()) + ".tmp");
  {
    platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.Valid()) return Fail(platform::ErrorCodeOfErrno(errno, ERROR_ACCESS_DENIED));
    // A short write is reported as a full disk, and the temporary file is removed.
    if (::write(fd.Get(), text->data(), text->size()) != static_cast<ssize_t>(text->size())) {
      ::unlink(temporary.c_str());
      return Fail(ERROR_DISK_FULL);
    }
  }
  // RENAME_NOREPLACE fails with EEXIST when a file already has the shortcut's name, which becomes
  // ERROR_ALREADY_EXISTS.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, host->c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Fail(error == EEXIST ? ERROR_ALREADY_EXISTS : platform::ErrorCodeOfErrno(error, ERROR_ACCESS_DENIED));
  }
  return TRUE;
}

BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int capacity) {
  if (shortcut == nullptr || target == nullptr || capacity <= 0) return Fail(ERROR_INVALID_PARAMETER);
  auto parsed = platform::ReadShortcut(platform::WideView(shortcut));
  if (!parsed) return Fail(parsed.error().code);
  // The buffer must also hold the terminator: a 17-character target needs a capacity of at least
  // 18.
  if (parsed->target.size() >= static_cast<std::size_t>(capacity)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  platform::CopyWide(target, static_cast<std::size_t>(capacity), parsed->target);
  return TRUE;
}
