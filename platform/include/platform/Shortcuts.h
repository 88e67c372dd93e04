#pragma once
// Shortcut files (.lnk) in the handheld's text form: the target's length in
// characters, '#', and the target with its arguments, e.g.
//   20#\Windows\calc.exe -x
//   27#"\Program Files\Vimo.exe" -a

#include "platform/Types.h"

// Writes a new shortcut file at the device path shortcut; FALSE with
// ERROR_ALREADY_EXISTS when the file exists (it is never replaced),
// ERROR_INVALID_PARAMETER for an empty or malformed target (an unclosed
// quote, line breaks, MAX_PATH characters or more).
BOOL SHCreateShortcut(LPCWSTR shortcut, LPCWSTR target);
// Copies the target with its arguments, as stored, into target (capacity
// in characters, terminator included). FALSE with ERROR_INVALID_DATA for a
// malformed file, ERROR_INSUFFICIENT_BUFFER when it does not fit (nothing
// is copied), or the file error.
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int capacity);
