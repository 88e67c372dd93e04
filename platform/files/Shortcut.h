#pragma once
// The text of a shortcut file, parsed and written.

#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

struct Shortcut {
  std::u16string target;     // the program with its arguments, as stored
  std::u16string path;       // the program: inside the quotes, else up to the first space
  std::u16string arguments;  // what follows the program, without the space
};

// Parses "<length>#<target>" (UTF-8, an optional byte order mark). Only the
// first line counts, as for the handheld's shell; the length must be 1-4
// digits, but it need not match the target, because files written by hand
// often miscount and the handheld opens them anyway. Refused, with
// ERROR_INVALID_DATA and the reason: a missing '#' or length, an empty
// target, MAX_PATH characters or more, an unclosed quote or text glued to
// a closing quote, control characters or NUL bytes, text that is not UTF-8.
Result<Shortcut> ParseShortcut(std::string_view text);

// The shortcut file at a device path, read (at most 4 KiB) and parsed.
// Errors: HostPathOf's, ERROR_READ_FAULT, and ParseShortcut's.
Result<Shortcut> ReadShortcut(std::u16string_view devicePath);

// The file's text for a target, which must itself parse back (else
// ERROR_INVALID_PARAMETER with the reason).
Result<std::string> FormatShortcut(std::u16string_view target);

}  // namespace platform
