/*
 * Wraps the registry calls behind the shell's settings. Reads return nullopt on any failure or on
 * a type or size mismatch, and writes report success as a bool. RegKey owns one open HKEY and
 * closes it in its destructor or when another key is moved into it.
 */
#include "shell/RegistryValues.h"

#include <vector>

namespace platform::shell {

std::optional<DWORD> ReadDword(HKEY key, std::u16string_view name) {
  const std::u16string valueName(name);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // A larger value makes the query fail with ERROR_MORE_DATA. A smaller value, or one of another
  // type, is caught by the type and size checks.
  if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::u16string> ReadString(HKEY key, std::u16string_view name) {
  const std::u16string valueName(name);
  DWORD type = 0;
  DWORD size = 0;
  // This first query passes no buffer and only learns the size in bytes; an odd byte count cannot
  // hold UTF-16 text.
  if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(char16_t) != 0) {
    return std::nullopt;
  }
  std::u16string text(size / sizeof(char16_t), u'\0');
  // If the value has grown since the first query, the buffer is too small and the call fails,
  // giving nullopt.
  if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Trims to the bytes actually written. For example, "ab" stored with its terminator is 6 bytes,
  // or 3 units, and the find below cuts it at index 2.
  text.resize(size / sizeof(char16_t));
  // Stored strings usually end in a 0 unit; anything after the first one is
  // not part of the text.
  if (auto end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  return text;
}

bool WriteDword(HKEY key, std::u16string_view name, DWORD value) {
  const std::u16string valueName(name);
  return RegSetValueEx(key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
         ERROR_SUCCESS;
}

bool WriteString(HKEY key, std::u16string_view name, std::u16string_view value) {
  const std::u16string valueName(name);
  const std::u16string text(value);
  // The size counts the terminating 0 unit, so "ab" writes 6 bytes.
  return RegSetValueEx(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

RegKey RegKey::Open(HKEY root, std::u16string_view path) {
  const std::u16string subKey(path);
  HKEY key = nullptr;
  // An empty RegKey reports the failure, and callers test it through operator bool.
  if (RegOpenKeyEx(root, subKey.c_str(), 0, 0, &key) != ERROR_SUCCESS) return RegKey();
  return RegKey(key);
}

RegKey RegKey::Create(HKEY root, std::u16string_view path) {
  const std::u16string subKey(path);
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Opens the key when it already exists and makes it otherwise; the disposition saying which is
  // not used.
  if (RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition) != ERROR_SUCCESS) {
    return RegKey();
  }
  return RegKey(key);
}

RegKey::~RegKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  // The self-move check stops the key from being closed and then adopted as its own value.
  if (this != &other) {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = other.key_;
    other.key_ = nullptr;
  }
  return *this;
}

}  // namespace platform::shell
