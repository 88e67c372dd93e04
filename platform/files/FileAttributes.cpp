/*
 * Maps the handheld's attribute bits to and from a host entry. It reads and writes the extended
 * attribute holding HIDDEN, SYSTEM and ARCHIVE as decimal text, and combines that with the file
 * type, the owner's write bit and a dot name into the reported set. A requested set is applied by
 * storing the bits before touching permissions. The path overloads use the l-variants of the xattr
 * calls, so a link at the end is looked at itself; the descriptor overloads work on an open file.
 */
#include "files/FileAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "files/HostError.h"

namespace platform {
namespace {

// length is what getxattr returned, so -1 (no attribute, unsupported) and 0 (empty value) both
// give nothing; the text must be all digits within DWORD range, so "34x" or an overlong number is
// refused, and only the HIDDEN, SYSTEM and ARCHIVE bits of a parsed value are kept.
std::optional<DWORD> Parse(const char* text, ssize_t length) {
  if (length <= 0) return std::nullopt;
  DWORD bits = 0;
  const auto [end, error] = std::from_chars(text, text + length, bits);
  if (error != std::errc() || end != text + length) return std::nullopt;
  return bits & kStoredAttributes;
}

bool HiddenByName(std::string_view hostName) { return !hostName.empty() && hostName.front() == '.'; }

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

Result<void> Refuse(DWORD bits, std::string_view hostName, const std::string& where) {
  const DWORD visible = bits & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // Only a loss that would change what is reported fails: HIDDEN with ARCHIVE on ".profile" is let
  // go, since the dot name already gives HIDDEN and a file without stored bits reads as ARCHIVE,
  // while SYSTEM, or HIDDEN on a name without a dot, is refused.
  if (visible == 0 || (visible == FILE_ATTRIBUTE_HIDDEN && HiddenByName(hostName))) return {};
  return MakeError(ERROR_NOT_SUPPORTED, "the file system of " + where + " keeps no hidden or system attribute");
}

}  // namespace

std::optional<DWORD> StoredAttributesOf(const std::filesystem::path& host) {
  char text[16];
  // A stored value longer than the 16-byte buffer makes the call fail and is read as nothing
  // stored.
  return Parse(text, ::lgetxattr(host.c_str(), kAttributesXattr, text, sizeof text));
}

std::optional<DWORD> StoredAttributesOf(int fd) {
  char text[16];
  return Parse(text, ::fgetxattr(fd, kAttributesXattr, text, sizeof text));
}

DWORD ComposeAttributes(const struct stat& info, std::optional<DWORD> stored, std::string_view hostName) {
  const bool directory = S_ISDIR(info.st_mode);
  DWORD attributes = 0;
  if (directory) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if ((info.st_mode & S_IWUSR) == 0) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (stored) {
    attributes |= *stored;
  } else if (!directory) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  if (HiddenByName(hostName)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  // A writable file whose stored value is 0 and whose name has no dot ends with no bit at all, and
  // is reported as NORMAL.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

Result<void> StoreAttributes(const std::filesystem::path& host, DWORD bits) {
  const std::string text = std::to_string(bits & kStoredAttributes);
  if (::lsetxattr(host.c_str(), kAttributesXattr, text.data(), text.size(), 0) == 0) return {};
  if (Unsupported(errno)) return Refuse(bits, host.filename().native(), host.string());
  return HostError(errno, "cannot set the attributes of " + host.string());
}

Result<void> StoreAttributes(int fd, DWORD bits, std::string_view hostName) {
  const std::string text = std::to_string(bits & kStoredAttributes);
  if (::fsetxattr(fd, kAttributesXattr, text.data(), text.size(), 0) == 0) return {};
  if (Unsupported(errno)) return Refuse(bits, hostName, std::string(hostName));
  return HostError(errno, "cannot set the attributes of " + std::string(hostName));
}

Result<void> ApplyAttributes(const std::filesystem::path& host, const struct stat& info, DWORD attributes) {
  if (auto stored = StoreAttributes(host, attributes); !stored) return stored;
  if (S_ISDIR(info.st_mode)) return {};
  // Only write bits change: READONLY clears write for owner, group and others, while clearing it
  // gives back only the owner's write bit; folders keep their mode, as ComposeAttributes reads
  // READONLY only for files.
  const mode_t mode = info.st_mode & 07777;
  const mode_t wanted =
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (wanted != mode && ::chmod(host.c_str(), wanted) != 0) {
    return HostError(errno, "cannot change the permissions of " + host.string());
  }
  return {};
}

void MarkArchived(int fd) {
  const auto stored = StoredAttributesOf(fd);
  // A file with no stored value already reads as ARCHIVE, so nothing is written for it.
  if (!stored || (*stored & FILE_ATTRIBUTE_ARCHIVE) != 0) return;
  // Failing to mark the file only loses a hint for backup programs; the
  // write itself has succeeded.
  (void)StoreAttributes(fd, *stored | FILE_ATTRIBUTE_ARCHIVE, "");
}

}  // namespace platform
