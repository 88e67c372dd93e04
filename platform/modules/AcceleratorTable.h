#pragma once
// Accelerator tables (RT_ACCELERATOR): 8-byte entries of flags, key,
// command and a padding word; the last entry's flags carry 0x80. Flags:
// FVIRTKEY 0x01 (the key is a virtual key, else a character), FNOINVERT
// 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10.

#include <span>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

struct AcceleratorEntry {
  BYTE flags = 0;  // without the end mark
  WORD key = 0;
  WORD command = 0;
  bool operator==(const AcceleratorEntry&) const = default;
};

// ERROR_INVALID_DATA when the table is empty, has a partial entry or no
// entry carries the end mark.
Result<std::vector<AcceleratorEntry>> ParseAcceleratorTable(std::span<const BYTE> bytes);

}  // namespace platform
