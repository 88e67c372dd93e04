/*
 * Parses a command-line key such as HKCU\Software\Q into a root id, the path after the first
 * backslash, that path's parts, and a display string headed by the name RootName gives for the
 * root. LooksLikeKey applies the same root test to the text before the first backslash without
 * parsing the rest.
 */
#include "cli/RegKeyArgument.h"

#include "platform/WideText.h"
#include "registry/KeyPath.h"
#include "registry/RootKeys.h"

namespace platform::cli {

Result<void> ParseKeyArgument(std::string_view text, KeyArgument& key) {
  const std::size_t split = text.find('\\');
  const std::string_view rootName = text.substr(0, split);
  const auto root = RootByName(Utf8ToUtf16(rootName));
  if (!root) {
    return MakeError(ERROR_INVALID_PARAMETER,
                     "\"" + std::string(text) + "\" does not start with a root key; use HKCU, HKLM or HKCR " +
                         "(or HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT), as in HKCU\\Software");
  }
  key.root = *root;
  // With no backslash, as in "HKCU", the path is empty. The parts are views into key.path, which
  // is why a KeyArgument cannot be copied.
  key.path = split == std::string_view::npos ? std::u16string() : Utf8ToUtf16(text.substr(split + 1));
  auto parts = SplitKeyPath(key.path);
  if (!parts) return parts.error();
  key.parts = std::move(parts.value());
  key.display = Utf16ToUtf8(RootName(*root));
  // display is rebuilt from the split parts rather than from the typed path, joining them with
  // single backslashes after the root name.
  for (std::u16string_view part : key.parts) key.display += "\\" + Utf16ToUtf8(part);
  return {};
}

bool LooksLikeKey(std::string_view text) {
  return RootByName(Utf8ToUtf16(text.substr(0, text.find('\\')))).has_value();
}

}  // namespace platform::cli
