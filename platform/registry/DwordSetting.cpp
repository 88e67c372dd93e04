/*
 * Reads and writes one REG_DWORD value through the registry calls, opening or creating the key
 * each time and closing it before returning.
 */
#include "registry/DwordSetting.h"

namespace platform {

std::optional<DWORD> ReadDwordSetting(const DwordSetting& setting) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(setting.root, setting.key, 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG read = RegQueryValueEx(key, setting.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A value of another type or size, such as a string or an 8-byte value, counts as missing rather
  // than being converted.
  if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
  return value;
}

LONG WriteDwordSetting(const DwordSetting& setting, DWORD value) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyEx(setting.root, setting.key, 0, nullptr, 0, 0, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueEx(key, setting.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return result;
}

}  // namespace platform
