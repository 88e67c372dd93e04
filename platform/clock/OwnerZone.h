#pragma once
// The owner's time zone: device.ini [owner] timezone= (an IANA id) when set,
// else the host's zone. It is resolved once per device root and kept, since
// every local-time call needs it; a new root (DeviceRoot::Generation())
// resolves it again.

#include <cstdint>
#include <memory>
#include <optional>

#include "clock/ZoneRules.h"

namespace platform {

struct OwnerZone {
  std::uint64_t rootGeneration = 0;
  std::shared_ptr<const ZoneRules> rules;
  // The language zone names are given in: device.ini [owner] locale= when
  // set, else the host's.
  icu::Locale names;
};

// The owner's zone of the current device root. An id ICU does not know
// falls back to the host's zone with one line on stderr per root.
// Thread-safe.
std::shared_ptr<const OwnerZone> CurrentOwnerZone();

// The UTC instant (FILETIME units) of a local time of the owner's zone, or
// nothing when it would fall outside the FILETIME range. A local time that a
// change of offset repeats is its first pass; one that a change skips is
// read with the offset before the change (02:30 on a night that jumps from
// 02:00 to 03:00 is 03:30).
std::optional<std::uint64_t> OwnerLocalToUtc(std::uint64_t local);

}  // namespace platform
