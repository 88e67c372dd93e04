#pragma once
// One named time zone as ICU knows it: offsets from UTC at any instant and
// the handheld's description of its current rules. Objects are immutable and
// shared between threads; ICU's const calls on a zone are thread-safe.

#include <unicode/basictz.h>
#include <unicode/locid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/Clock.h"

namespace platform {

class ZoneRules {
 public:
  // The zone of an IANA id ("Europe/Berlin"); ERROR_INVALID_PARAMETER when
  // ICU does not know it. Zones are kept once found, as the world clock
  // asks for the same few cities again and again.
  static Result<std::shared_ptr<const ZoneRules>> Find(std::string_view id);
  // The host's zone (TZ, else /etc/localtime, else /etc/timezone); UTC when
  // the host names no zone, or one ICU does not know (as the C library
  // falls back to UTC for a TZ it cannot read).
  static std::shared_ptr<const ZoneRules> Host();

  const std::string& Id() const { return id_; }
  // Local time minus UTC at the UTC instant (FILETIME units), daylight
  // saving included, in milliseconds.
  std::int64_t OffsetMs(std::uint64_t utc) const;
  // Describes the zone with the rules in force around utc, the names in
  // the language of names. Returns TIME_ZONE_ID_STANDARD or _DAYLIGHT for
  // the season at utc, or TIME_ZONE_ID_UNKNOWN without daylight time.
  DWORD Describe(std::uint64_t utc, const icu::Locale& names, TIME_ZONE_INFORMATION& info) const;

  ZoneRules(std::string id, std::unique_ptr<icu::BasicTimeZone> zone);

 private:
  std::string id_;
  std::unique_ptr<const icu::BasicTimeZone> zone_;
};

}  // namespace platform
