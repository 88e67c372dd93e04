#pragma once
// The written form of device paths: separators, the characters a name may
// hold, and the checks every path passes before it touches the host.

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace platform {

// Whether the last component may hold the search wildcards '*' and '?'
// (FindFirstFile's pattern); everywhere else they are invalid characters.
enum class Wildcards { Refused, InLastComponent };

inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Splits an absolute device path into its components, refusing what the
// handheld refuses and whatever could lead outside the device:
//   empty path                                  ERROR_PATH_NOT_FOUND
//   MAX_PATH characters or more, or a name of
//   more than 255 bytes on the host             ERROR_FILENAME_EXCED_RANGE
//   relative paths, network paths (\\server),
//   '.' and '..' (and names of dots only),
//   drive letters and ':', NUL and control
//   characters, <>"| and misplaced wildcards,
//   unpaired surrogates                         ERROR_INVALID_NAME
// Doubled and trailing separators are ignored; "\" is the root, with no
// components.
Result<std::vector<std::u16string>> SplitDevicePath(std::u16string_view path, Wildcards wildcards);

// Whether name can be one component of a device path (no separators, no
// wildcards). Host names that fail this are not shown on the device.
bool IsValidDeviceName(std::u16string_view name);

// A device path for messages: UTF-8, with control characters shown as '?'.
std::string QuotePath(std::u16string_view path);

// Longest name, in bytes of its UTF-8 form, that host file systems hold.
inline constexpr std::size_t kMaxHostNameBytes = 255;

}  // namespace platform
