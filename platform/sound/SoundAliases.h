#pragma once
// The system sound aliases and their files.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The device path an alias names: the value "Sound" of the key
// HKEY_CURRENT_USER\ControlPanel\Sounds\<alias> when set, else the alias's file in \Windows. Nothing for
// a name that is not an alias (compared without case).
std::optional<std::u16string> AliasPath(std::u16string_view alias);

// Writes the default file of an alias into \Windows when it is missing (a
// fresh device root), so the system sounds are real audio from the start.
void EnsureDefaultSound(std::u16string_view alias);

inline constexpr std::u16string_view kDefaultAlias = u"SystemDefault";
inline constexpr std::u16string_view kExclamationAlias = u"SystemExclamation";

}  // namespace platform
