/*
 * Shared steps of the registry calls. ResolveKey turns a handle into an open session and key id,
 * ReportRegistryError maps failures to result codes and logs database problems, and the two Copy
 * functions fill caller buffers. A call resolves, acts, copies out, and reports any failure on the
 * way.
 */
#include "registry/RegistryApiSupport.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/WideText.h"
#include "registry/KeyHandles.h"
#include "registry/RegistryStore.h"

namespace platform {

Result<ResolvedKey> ResolveKey(HKEY key) {
  // The handle is checked before the database is touched, so a bad handle is
  // reported as such even while the database is unusable.
  const auto open = KeyHandles::Instance().Find(key);
  if (!open) return MakeError(ERROR_INVALID_HANDLE, "the key handle is not open");
  auto session = RegistryStore::Instance().Open();
  if (!session) return session.error();
  // Generation 0 marks a predefined root, which works in whatever root is current; any other
  // handle must come from the session's root.
  if (open->generation != 0 && open->generation != session->Generation()) {
    return MakeError(ERROR_KEY_DELETED, "the key belongs to a device root that is no longer in use");
  }
  return ResolvedKey{std::move(session.value()), open->id};
}

LONG ReportRegistryError(const Error& error) {
  switch (error.code) {
    case ERROR_BADDB:
    case ERROR_REGISTRY_CORRUPT:
    case ERROR_REGISTRY_IO_FAILED:
    case ERROR_CANTOPEN:
    case ERROR_DISK_FULL:
    case ERROR_TIMEOUT: {
      static std::mutex lock;
      static auto* reported = new std::set<std::string>();
      std::lock_guard guard(lock);
      // Keyed by message text, so a repeated problem is logged once, while two different messages
      // for one cause are each logged.
      if (reported->insert(error.message).second) {
        OutputDebugString(Utf8ToUtf16("registry: " + error.message).c_str());
      }
      break;
    }
    default:
      break;
  }
  return static_cast<LONG>(error.code);
}

LONG CopyNameOut(std::u16string_view name, LPWSTR buffer, LPDWORD cch) {
  // Needs room for the terminator: a 5-character name fits only when *cch is at least 6.
  if (name.size() + 1 > *cch) {
    *cch = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = u'\0';
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG CopyDataOut(std::span<const std::uint8_t> data, LPBYTE buffer, LPDWORD cb) {
  if (cb == nullptr) return ERROR_SUCCESS;
  const auto size = static_cast<DWORD>(data.size());
  if (buffer == nullptr) {
    *cb = size;
    return ERROR_SUCCESS;
  }
  if (*cb < size) {
    *cb = size;
    return ERROR_MORE_DATA;
  }
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  *cb = size;
  return ERROR_SUCCESS;
}

}  // namespace platform
