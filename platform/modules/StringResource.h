#pragma once
// String tables: strings live in blocks of 16, block n (an RT_STRING
// resource) holding ids 16(n-1) to 16n-1. Each string is a length word and
// that many UTF-16 units, followed by a 0 unit the length does not count.

#include <optional>
#include <string_view>

#include "modules/ResourceTable.h"

namespace platform {

// The string in place in the table, or nullopt when its block is missing
// or the string is empty. A view that is returned points at aligned,
// terminated text preceded by its length word. A block whose layout is
// broken yields nullopt for the strings it cannot hold.
std::optional<std::u16string_view> FindString(const ResourceTable& table, UINT id);

}  // namespace platform
