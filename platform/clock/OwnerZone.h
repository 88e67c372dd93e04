#pragma once
// The owner's time zone: device.ini [owner] timezone= (an IANA id) when set,
// else the host's zone. It is resolved once per device root and kept, since
// every local-time call needs it; a new root (DeviceRoot::Generation())
// resolves it again.

#include <memory>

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

}  // namespace platform
