#pragma once
// The handheld's file attributes on the host. DIRECTORY comes from the file
// type and READONLY from the owner's write permission; HIDDEN, SYSTEM and
// ARCHIVE have no host equivalent and are kept in the extended attribute
// user.voltora.attributes (decimal text of those bits). A file without it
// is ARCHIVE, as a new file is on the handheld; a name starting with '.'
// is HIDDEN, as the host's own tools hide it.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/Result.h"
#include "platform/Files.h"

namespace platform {

inline constexpr DWORD kStoredAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
inline constexpr const char* kAttributesXattr = "user.voltora.attributes";

// The stored bits, or nothing when none are stored (or what is stored is
// not a number: the value comes from outside and is not trusted).
std::optional<DWORD> StoredAttributesOf(const std::filesystem::path& host);
std::optional<DWORD> StoredAttributesOf(int fd);

// The attributes GetFileAttributes reports for an entry.
DWORD ComposeAttributes(const struct stat& info, std::optional<DWORD> stored, std::string_view hostName);

// Stores HIDDEN, SYSTEM and ARCHIVE. Where the host file system keeps no
// extended attributes, bits that change nothing visible (ARCHIVE, or
// HIDDEN on a dot name) are let go; anything else fails with
// ERROR_NOT_SUPPORTED.
Result<void> StoreAttributes(const std::filesystem::path& host, DWORD bits);
Result<void> StoreAttributes(int fd, DWORD bits, std::string_view hostName);

// SetFileAttributes on an existing entry: the stored bits first, then the
// write permission, so a failure leaves the permission as it was.
Result<void> ApplyAttributes(const std::filesystem::path& host, const struct stat& info, DWORD attributes);

// Sets ARCHIVE on a file that was written, if it has stored bits without it.
void MarkArchived(int fd);

}  // namespace platform
