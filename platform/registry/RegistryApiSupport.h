#pragma once
// What the registry's calls share: resolving a handle to a key in an open
// session, turning internal errors into results, and copying names and data
// into caller buffers with the handheld's size rules.

#include <cstdint>
#include <span>
#include <string_view>

#include "clock/CivilTime.h"
#include "platform/Registry.h"
#include "registry/RegistrySession.h"

namespace platform {

struct ResolvedKey {
  RegistrySession session;
  KeyId id;
};

// Opens a session on the key a handle names. ERROR_INVALID_HANDLE for a handle
// that is not open; ERROR_KEY_DELETED for one opened in an earlier device root.
Result<ResolvedKey> ResolveKey(HKEY key);

// The result code for an error. Problems of the database itself (damage,
// I/O, a busy file) are also written to the debug output, once per process
// for each distinct problem, so the reason behind failing calls is on record.
LONG ReportRegistryError(const Error& error);

// Copies a name into a buffer of *cch characters (terminator included).
// On success *cch is the length without the terminator; when it does not
// fit, *cch is the size that would fit and the result is ERROR_MORE_DATA.
LONG CopyNameOut(std::u16string_view name, LPWSTR buffer, LPDWORD cch);
// Copies value data as RegQueryValueEx does; see Registry.h.
LONG CopyDataOut(std::span<const std::uint8_t> data, LPBYTE buffer, LPDWORD cb);

}  // namespace platform
