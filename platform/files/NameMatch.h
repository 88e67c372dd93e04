#pragma once
// How the device compares file names: without case, one UTF-16 unit at a
// time through Unicode simple case folding, as the handheld's file systems
// compare them (so "STRASSE" and "straße" are different names).

#include <string>
#include <string_view>

namespace platform {

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b);

// The name folded as NamesEqualNoCase compares it, as a key for sorting.
std::u16string FoldName(std::u16string_view name);

// Whether name matches a search pattern: '*' stands for any run of
// characters, '?' for exactly one, the rest compares without case. As on
// the handheld, a pattern ending in ".*" also matches the names its part
// before ".*" matches, so "*.*" matches every name, "readme.*" "readme".
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

bool HasWildcards(std::u16string_view text);

}  // namespace platform
