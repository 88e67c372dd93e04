#pragma once
// Small typed reads and writes of registry values for the shell's settings.
// A value of the wrong type or size reads as missing, so a damaged setting
// falls back to its default instead of being misread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace platform::shell {

std::optional<DWORD> ReadDword(HKEY key, std::u16string_view name);
std::optional<std::u16string> ReadString(HKEY key, std::u16string_view name);
bool WriteDword(HKEY key, std::u16string_view name, DWORD value);
bool WriteString(HKEY key, std::u16string_view name, std::u16string_view value);

// An open registry key, closed when it goes.
class RegKey {
 public:
  RegKey() = default;
  static RegKey Open(HKEY root, std::u16string_view path);
  static RegKey Create(HKEY root, std::u16string_view path);
  ~RegKey();
  RegKey(RegKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  explicit operator bool() const { return key_ != nullptr; }
  HKEY Get() const { return key_; }

 private:
  explicit RegKey(HKEY key) : key_(key) {}
  HKEY key_ = nullptr;
};

}  // namespace platform::shell
