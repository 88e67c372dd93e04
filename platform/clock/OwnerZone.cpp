#include "clock/OwnerZone.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

std::mutex ownerLock;
std::shared_ptr<const OwnerZone> owner;

std::shared_ptr<const OwnerZone> Resolve(const DeviceRoot& root) {
  auto zone = std::make_shared<OwnerZone>();
  zone->rootGeneration = root.Generation();
  const std::string id = root.Config().GetOr("owner", "timezone", "");
  if (!id.empty()) {
    if (auto found = ZoneRules::Find(id)) {
      zone->rules = *found;
    } else {
      zone->rules = ZoneRules::Host();
      std::fprintf(stderr, "[%d] clock: device.ini names an unknown time zone \"%s\"; using the host's zone %s\n",
                   static_cast<int>(::getpid()), id.c_str(), zone->rules->Id().c_str());
    }
  } else {
    zone->rules = ZoneRules::Host();
  }
  const std::string locale = root.Config().GetOr("owner", "locale", "");
  zone->names = locale.empty() ? icu::Locale::getDefault() : icu::Locale::createCanonical(locale.c_str());
  return zone;
}

}  // namespace

std::shared_ptr<const OwnerZone> CurrentOwnerZone() {
  const auto root = DeviceRoot::Current();
  std::lock_guard lock(ownerLock);
  if (!owner || owner->rootGeneration != root->Generation()) owner = Resolve(*root);
  return owner;
}

// The offsets in force half a day before and after the local time (read as
// UTC) are the candidates: one that names an instant at which it is in
// force is the answer, the earlier first, so a repeated hour is its first
// pass; a skipped hour has none and takes the one before. This holds for
// every zone whose offset changes at most once a day.
std::optional<std::uint64_t> OwnerLocalToUtc(std::uint64_t local) {
  const auto& rules = *CurrentOwnerZone()->rules;
  const auto offsetAt = [&](std::uint64_t utc) {
    return rules.OffsetMs(utc) * static_cast<std::int64_t>(kFileTimePerMs);
  };
  constexpr auto kHalfDay = static_cast<std::int64_t>(12 * 60 * kFileTimePerMinute);
  const std::int64_t candidates[] = {offsetAt(ShiftFileTimeUnits(local, -kHalfDay).value_or(local)),
                                     offsetAt(ShiftFileTimeUnits(local, kHalfDay).value_or(local))};
  for (const std::int64_t offset : candidates) {
    const auto utc = ShiftFileTimeUnits(local, -offset);
    if (utc && offsetAt(*utc) == offset) return utc;
  }
  return ShiftFileTimeUnits(local, -candidates[0]);
}

}  // namespace platform
