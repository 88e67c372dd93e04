#pragma once
// Lays compiled resources and the ordinal table out as one resource table
// (the layout of platform/modules/ResourceTableFormat.h).

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Resource.h"

namespace rc {

struct OrdinalExport {
  std::uint16_t ordinal = 0;
  std::string name;  // the exported C name the ordinal stands for
};

// Parses "240=InitializeCustomItem"; nullopt with a reason when malformed.
Outcome<OrdinalExport> ParseOrdinal(const std::string& text);

// The table bytes; fails for a repeated ordinal or a table beyond 4 GB.
Outcome<std::vector<std::uint8_t>> WriteTable(const std::vector<Resource>& resources,
                                              const std::vector<OrdinalExport>& ordinals);

}  // namespace rc
