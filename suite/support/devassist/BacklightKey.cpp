/*
 * Wraps one registry handle. Open creates or opens the key once and leaves key_ null on failure.
 * Reads and writes then fail without reopening it. SignalBacklightChange is independent of the
 * handle and only sets the named event.
 */
#include "BacklightKey.h"

#include <platform/Backlight.h>
#include <platform/Handles.h>
#include <platform/Synch.h>

namespace devassist {

void BacklightKey::Open() {
  // A second Open keeps the handle already held.
  if (key_ != nullptr) return;
  // Reset on failure, so Close, reads and writes all treat the key as absent.
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kBacklightKey, 0, nullptr, 0, 0, nullptr, &key_, nullptr) != ERROR_SUCCESS)
    key_ = nullptr;
}

void BacklightKey::Close() {
  if (key_ != nullptr) RegCloseKey(key_);
  key_ = nullptr;
}

std::optional<DWORD> BacklightKey::ReadDword(const char16_t* name) const {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // Checking the size as well as the type rejects a value that is not exactly 4 bytes.
  if (key_ == nullptr ||
      RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return std::nullopt;
  return value;
}

bool BacklightKey::WriteDword(const char16_t* name, DWORD value) const {
  return key_ != nullptr &&
         RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) == ERROR_SUCCESS;
}

bool SignalBacklightChange() {
  // Creating an event by name opens it if it already exists. The event is auto-reset and starts
  // unset.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, platform::kBacklightChangeEvent);
  if (event == nullptr) return false;
  const bool set = EventModify(event, EVENT_SET) != FALSE;
  CloseHandle(event);
  return set;
}

}  // namespace devassist
