/*
 * Reads and writes values under HKEY_CURRENT_USER. Each call opens its subkey, reads only opening
 * it and writes creating it when it is absent, and a KeyCloser closes the key on every return
 * path. Reads fail without touching the caller's data when the key or value cannot be read, and
 * the string and dword reads also check the value's type or size. The CNibString instance is taken
 * at construction and copies text for writes.
 */
#include "foundation/CNibRegistry.h"

#include <platform/Registry.h>
#include <platform/WideText.h>

#include <algorithm>

#include "foundation/CNibString.h"

namespace {

// Closes an open key when the call that opened it returns.
class KeyCloser {
 public:
  explicit KeyCloser(HKEY key) : key_(key) {}
  ~KeyCloser() { RegCloseKey(key_); }
  KeyCloser(const KeyCloser&) = delete;
  KeyCloser& operator=(const KeyCloser&) = delete;

 private:
  HKEY key_;
};

HKEY OpenForReading(LPCWSTR subkey) {
  HKEY key = nullptr;
  // A null subkey is refused here, so every caller fails on it without reaching the registry.
  if (subkey == nullptr || RegOpenKeyEx(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

HKEY OpenForWriting(LPCWSTR subkey) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (subkey == nullptr || RegCreateKeyEx(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                                          &disposition) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

CNibRegistry::CNibRegistry() : strings(CNibString::Instance()) {}

BOOL CNibRegistry::ReadBinary(LPCWSTR subkey, LPCWSTR name, BYTE* buffer, DWORD capacity) const {
  if (buffer == nullptr) return FALSE;
  HKEY key = OpenForReading(subkey);
  if (key == nullptr) return FALSE;
  KeyCloser closer(key);
  // The query is given the capacity and fails when the value is larger, so the buffer is never
  // overrun; the size actually read is not reported.
  DWORD size = capacity;
  return RegQueryValueEx(key, name, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS;
}

BOOL CNibRegistry::ReadString(LPCWSTR subkey, LPCWSTR name, LPWSTR buffer, DWORD capacity) const {
  if (buffer == nullptr || capacity == 0) return FALSE;
  HKEY key = OpenForReading(subkey);
  if (key == nullptr) return FALSE;
  KeyCloser closer(key);
  // Read aside first, so a value that turns out to be unusable leaves the
  // caller's buffer as it was.
  std::u16string text(capacity, u'\0');
  DWORD type = REG_NONE;
  DWORD size = capacity * sizeof(WCHAR);
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
    return FALSE;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;
  // size counts bytes and may leave out the terminator, so the text ends at the first null within
  // what was read. With capacity 4, "abc" stored as 8 bytes with its terminator gives length 3 and
  // is kept, while "abcd" stored as 8 bytes without one gives length 4 and is refused.
  const std::size_t chars = size / sizeof(WCHAR);
  const std::size_t length =
      std::find(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(chars), u'\0') - text.begin();
  if (length >= capacity) return FALSE;  // no room for the terminator
  std::char_traits<char16_t>::copy(buffer, text.data(), length);
  buffer[length] = u'\0';
  return TRUE;
}

BOOL CNibRegistry::ReadDword(LPCWSTR subkey, LPCWSTR name, DWORD* value) const {
  if (value == nullptr) return FALSE;
  HKEY key = OpenForReading(subkey);
  if (key == nullptr) return FALSE;
  KeyCloser closer(key);
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      size != sizeof data) {
    return FALSE;
  }
  *value = data;
  return TRUE;
}

BOOL CNibRegistry::WriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text, int length) const {
  if (text == nullptr || length < 0 || length >= kMaxString ||
      platform::WideLength(text) >= static_cast<std::size_t>(kMaxString)) {
    return FALSE;
  }
  // The working buffer starts zeroed, so a length longer than the text
  // writes terminators rather than whatever followed the text in memory.
  WCHAR work[kMaxString] = {};
  strings->Copy(work, text);
  HKEY key = OpenForWriting(subkey);
  if (key == nullptr) return FALSE;
  KeyCloser closer(key);
  // length + 1 characters are written, so the zero at work[length] is always included: length 3
  // writes 8 bytes.
  const DWORD bytes = static_cast<DWORD>((length + 1) * sizeof(WCHAR));
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(work), bytes) == ERROR_SUCCESS;
}

BOOL CNibRegistry::WriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value) const {
  HKEY key = OpenForWriting(subkey);
  if (key == nullptr) return FALSE;
  KeyCloser closer(key);
  return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}
