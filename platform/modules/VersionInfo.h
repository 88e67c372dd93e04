#pragma once
// Version information (RT_VERSION, id 1): the handheld's VS_VERSIONINFO
// tree. Every node is a length (of the node with its children), a value
// length (bytes for binary values, UTF-16 units for text), a type (0
// binary, 1 text), a terminated key, padding to 4 bytes, the value,
// padding, and the children. The root's value is the 52-byte fixed file
// information (signature 0xFEEF04BD); its children are StringFileInfo
// (string tables of name/value pairs) and VarFileInfo (Translation).

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

struct VersionInfo {
  std::array<WORD, 4> fileVersion{};
  std::array<WORD, 4> productVersion{};
  DWORD fileType = 0;
  std::vector<std::pair<std::u16string, std::u16string>> values;  // from every string table
};

Result<VersionInfo> ParseVersionInfo(std::span<const BYTE> bytes);

}  // namespace platform
