/*
 * Compares resource ids and formats them for messages; names match when they agree after ASCII
 * upper-casing.
 */
#include "Resource.h"

namespace rc {
namespace {

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

bool ResourceId::SameAs(const ResourceId& other) const {
  if (named != other.named) return false;
  if (!named) return id == other.id;
  if (name.size() != other.name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (AsciiUpper(name[i]) != AsciiUpper(other.name[i])) return false;
  }
  return true;
}

std::string ResourceId::Describe() const {
  if (!named) return std::to_string(id);
  std::string text = "\"";
  // Non-ASCII UTF-16 units print as '?'.
  for (char16_t c : name) text += c < 0x80 ? static_cast<char>(c) : '?';
  return text + "\"";
}

}  // namespace rc
