/*
 * Answers zone questions through ZoneRules, lists ICU's canonical place ids, and sets the owner's
 * zone. SetOwnerTimeZone checks the id, starts from device.ini as it is on disk (or the default
 * text when there is none), sets [owner] timezone=, writes the file whole, and then reads the root
 * again.
 */
#include "clock/TimeZoneQueries.h"

#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

#include "base/HostFile.h"
#include "root/DeviceRoot.h"

#include "clock/OwnerZone.h"
#include "clock/ZoneRules.h"

namespace platform {

std::string OwnerTimeZoneId() { return CurrentOwnerZone()->rules->Id(); }

Result<int> ZoneOffsetMinutes(std::string_view zoneId, std::uint64_t utc) {
  auto zone = ZoneRules::Find(zoneId);
  if (!zone) return zone.error();
  // OffsetMs is in milliseconds, and integer division truncates: +5:30 is 19,800,000 ms, which
  // gives 330.
  return static_cast<int>((*zone)->OffsetMs(utc) / 60'000);
}

Result<DWORD> DescribeZone(std::string_view zoneId, std::uint64_t utc, TIME_ZONE_INFORMATION& info) {
  auto zone = ZoneRules::Find(zoneId);
  if (!zone) return zone.error();
  // The zone is the named one, but its names are in the owner's language.
  return (*zone)->Describe(utc, CurrentOwnerZone()->names, info);
}

std::vector<std::string> KnownTimeZoneIds() {
  std::vector<std::string> ids;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> zones(
      icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
  // A failing ICU enumeration gives an empty list, not an error.
  if (U_FAILURE(status) || !zones) return ids;
  while (const char* id = zones->next(nullptr, status)) {
    // A failure partway stops the loop and keeps the ids already read.
    if (U_FAILURE(status)) break;
    ids.emplace_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

Result<void> SetOwnerTimeZone(std::string_view zoneId) {
  if (zoneId.empty() || !ZoneRules::Find(zoneId)) {
    return MakeError(ERROR_INVALID_PARAMETER, "\"" + std::string(zoneId) + "\" is not a time zone");
  }
  const auto root = DeviceRoot::Current();
  // A root with a problem is refused before anything is written.
  if (root->Problem()) return *root->Problem();
  // The file as it is now, not as this process read it at its start: the
  // owner may have changed other settings meanwhile.
  IniFile config;
  if (std::filesystem::exists(root->ConfigFile())) {
    auto current = IniFile::Load(root->ConfigFile());
    if (!current) return current.error();
    config = std::move(*current);
  } else {
    auto defaults = IniFile::Parse(DeviceRoot::DefaultConfigText());
    if (!defaults) return defaults.error();
    config = std::move(*defaults);
  }
  config.Set("owner", "timezone", zoneId);
  if (auto written = ReplaceHostFile(root->ConfigFile(), config.Serialize()); !written) return written;
  // After the write, so this process's next CurrentOwnerZone resolves the new zone.
  DeviceRoot::Use(root->Path());
  return {};
}

}  // namespace platform
