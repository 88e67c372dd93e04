#pragma once
// A key as people type it on the command line: a root (HKCU, HKLM, HKCR or
// their long names, in any case) and a path, such as HKCU\Software\Quillon.

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "registry/RegistrySchema.h"

namespace platform::cli {

struct KeyArgument {
  KeyId root = 0;
  std::u16string path;                     // below the root, as typed
  std::vector<std::u16string_view> parts;  // views into path
  std::string display;                     // the long root name and the path, for messages

  KeyArgument() = default;
  KeyArgument(const KeyArgument&) = delete;
  KeyArgument& operator=(const KeyArgument&) = delete;
};

// Parses into key, whose parts view its own path, so it is filled in place.
Result<void> ParseKeyArgument(std::string_view text, KeyArgument& key);
// Whether text starts with a root name, so it names a key rather than a file.
bool LooksLikeKey(std::string_view text);

}  // namespace platform::cli
