#pragma once
// The three roots: their predefined handles, their names and their ids in
// the database.

#include <optional>
#include <string_view>

#include "platform/Registry.h"
#include "registry/RegistrySchema.h"

namespace platform {

// The root a predefined handle stands for, if it is one.
std::optional<KeyId> RootOfHandle(HKEY key);
// A root by its long (HKEY_CURRENT_USER) or short (HKCU) name, in any case.
std::optional<KeyId> RootByName(std::u16string_view name);
// The long name of a root id; empty for any other id.
std::u16string_view RootName(KeyId root);
// The roots in the order an export lists them.
inline constexpr KeyId kAllRoots[] = {kClassesRootId, kCurrentUserId, kLocalMachineId};

}  // namespace platform
