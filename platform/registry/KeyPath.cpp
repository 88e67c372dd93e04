/*
 * Checks caller-given key paths and value names before they reach the database. The parts returned
 * are views into the caller's path, so that text must outlive them.
 */
#include "registry/KeyPath.h"

#include <string>

#include "platform/WideText.h"

namespace platform {

Result<std::vector<std::u16string_view>> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  if (path.empty()) return parts;
  if (path.front() == u'\\') {
    return MakeError(ERROR_INVALID_PARAMETER,
                     "the key path \"" + Utf16ToUtf8(path) + "\" starts with a backslash; key paths are relative");
  }
  // Only one trailing backslash is dropped, so "A\B\" gives A and B, while "A\B\\" still ends in
  // an empty part and fails.
  if (path.back() == u'\\') path.remove_suffix(1);
  while (true) {
    const std::size_t end = path.find(u'\\');
    const std::u16string_view part = path.substr(0, end);
    if (part.empty()) {
      return MakeError(ERROR_INVALID_PARAMETER, "the key path has an empty part between two backslashes");
    }
    if (part.size() > kMaxRegistryName) {
      // Only the first 32 characters go into the message, so a huge name does not make a huge
      // error text.
      return MakeError(ERROR_INVALID_PARAMETER, "the key name \"" + Utf16ToUtf8(part.substr(0, 32)) +
                                                    "...\" is longer than " + std::to_string(kMaxRegistryName) +
                                                    " characters");
    }
    parts.push_back(part);
    if (end == std::u16string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return parts;
}

Result<void> CheckValueName(std::u16string_view name) {
  if (name.size() > kMaxRegistryName) {
    return MakeError(ERROR_INVALID_PARAMETER, "the value name \"" + Utf16ToUtf8(name.substr(0, 32)) +
                                                  "...\" is longer than " + std::to_string(kMaxRegistryName) +
                                                  " characters");
  }
  return {};
}

}  // namespace platform
