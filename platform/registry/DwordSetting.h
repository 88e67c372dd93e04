#pragma once
// One DWORD setting in the registry, for platform services that keep a
// device setting there (the volume, the backlight level).

#include <optional>
#include <string_view>

#include "platform/Registry.h"

namespace platform {

struct DwordSetting {
  HKEY root;
  const char16_t* key;
  const char16_t* name;
};

// The value, or nothing when it is missing, not a 4-byte REG_DWORD, or the
// registry cannot be read.
std::optional<DWORD> ReadDwordSetting(const DwordSetting& setting);
// Writes the value, creating the key; the registry's error code otherwise.
LONG WriteDwordSetting(const DwordSetting& setting, DWORD value);

}  // namespace platform
