/*
 * Builds registry value bytes from UTF-16 text or a DWORD, keeps one key handle in Key, and wraps
 * the create, set and get calls the tests use.
 */
#pragma once
// Small helpers the registry tests share.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace registry_test {

// Each UTF-16 unit is copied as two bytes in host order, plus two zero bytes when terminated.
// u"ab" gives 6 bytes, or 4 unterminated.
inline std::vector<std::uint8_t> Bytes(std::u16string_view text, bool terminated = true) {
  std::vector<std::uint8_t> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

inline std::vector<std::uint8_t> Bytes(DWORD value) {
  std::vector<std::uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// An open key that closes itself.
class Key {
 public:
  Key() = default;
  explicit Key(HKEY key) : key_(key) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  // out() hands the slot to an API call that fills it; it does not close a handle already held.
  HKEY* out() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

inline LONG Create(HKEY parent, const char16_t* path, Key& key, DWORD* disposition = nullptr) {
  return RegCreateKeyEx(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), disposition);
}

inline LONG Set(HKEY key, const char16_t* name, DWORD type, const std::vector<std::uint8_t>& data) {
  return RegSetValueEx(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// The value's bytes, or an empty vector with *result set to the failure.
inline std::vector<std::uint8_t> Get(HKEY key, const char16_t* name, DWORD* type = nullptr, LONG* result = nullptr) {
  // The first call asks only for the size; the second reads into a buffer of that size, and the
  // resize keeps the length returned. A present but empty value also returns an empty vector, so
  // callers pass result to tell the two apart.
  DWORD size = 0;
  LONG rc = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
  std::vector<std::uint8_t> data(size);
  if (rc == ERROR_SUCCESS) rc = RegQueryValueEx(key, name, nullptr, type, data.data(), &size);
  if (result != nullptr) *result = rc;
  if (rc != ERROR_SUCCESS) return {};
  data.resize(size);
  return data;
}

}  // namespace registry_test
