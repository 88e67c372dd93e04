#pragma once
// Key paths and names as callers give them: checked against the handheld's
// rules before they reach the database.

#include <string_view>
#include <vector>

#include "base/Result.h"

namespace platform {

// The longest key name part and value name, in characters.
inline constexpr std::size_t kMaxRegistryName = 255;

// Splits "Software\Quillon\Voltina" into its parts, which view into path.
// An empty path has no parts; one trailing backslash is allowed. A leading
// backslash, an empty part or a part longer than kMaxRegistryName is an
// ERROR_INVALID_PARAMETER naming the problem.
Result<std::vector<std::u16string_view>> SplitKeyPath(std::u16string_view path);

// Checks a value name's length; the empty name is the default value.
Result<void> CheckValueName(std::u16string_view name);

}  // namespace platform
