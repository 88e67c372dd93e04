#pragma once
// What the registry's operations return: values, subkeys and key summaries.

#include <cstdint>
#include <string>
#include <vector>

#include "registry/RegistrySchema.h"

namespace platform {

struct StoredValue {
  DWORD type = 0;
  std::vector<std::uint8_t> data;
};

struct NamedValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
};

struct SubKeyEntry {
  KeyId id = 0;
  std::u16string name;
  std::u16string cls;
  std::uint64_t written = 0;  // FILETIME ticks: 100 ns since 1601
};

struct KeyInfo {
  std::u16string cls;
  std::uint64_t written = 0;
  DWORD subKeys = 0;
  DWORD maxSubKeyLen = 0;  // characters
  DWORD maxClassLen = 0;   // characters
  DWORD values = 0;
  DWORD maxValueNameLen = 0;  // characters
  DWORD maxValueLen = 0;      // bytes
};

struct CreatedKey {
  KeyId id = 0;
  bool created = false;  // the last part was new
};

}  // namespace platform
