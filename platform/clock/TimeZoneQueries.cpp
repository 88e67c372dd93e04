#include "clock/TimeZoneQueries.h"

#include "clock/OwnerZone.h"
#include "clock/ZoneRules.h"

namespace platform {

std::string OwnerTimeZoneId() { return CurrentOwnerZone()->rules->Id(); }

Result<int> ZoneOffsetMinutes(std::string_view zoneId, std::uint64_t utc) {
  auto zone = ZoneRules::Find(zoneId);
  if (!zone) return zone.error();
  return static_cast<int>((*zone)->OffsetMs(utc) / 60'000);
}

Result<DWORD> DescribeZone(std::string_view zoneId, std::uint64_t utc, TIME_ZONE_INFORMATION& info) {
  auto zone = ZoneRules::Find(zoneId);
  if (!zone) return zone.error();
  return (*zone)->Describe(utc, CurrentOwnerZone()->names, info);
}

}  // namespace platform
