#include "clock/ZoneRules.h"

#include <unicode/dtrule.h>
#include <unicode/tzrule.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "platform/WideText.h"

namespace platform {
namespace {

constexpr const char* kUnknownZoneId = "Etc/Unknown";
constexpr const char* kUtcZoneId = "Etc/UTC";
// FILETIME of the Unix epoch, where ICU's UDate counts milliseconds from.
constexpr std::int64_t kUnixEpochFileTime = 116'444'736'000'000'000;
constexpr std::int32_t kMsPerMinute = 60'000;
constexpr std::int32_t kMsPerDay = 24 * 60 * kMsPerMinute;

std::mutex knownLock;
std::map<std::string, std::shared_ptr<const ZoneRules>, std::less<>> known;

UDate ToUDate(std::uint64_t utc) {
  const auto units = static_cast<std::int64_t>(utc < kFileTimeLimit ? utc : kFileTimeLimit - 1);
  return static_cast<UDate>(units - kUnixEpochFileTime) / static_cast<UDate>(kFileTimePerMs);
}

std::string IdOf(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  std::string text;
  id.toUTF8String(text);
  return text;
}

// ICU hands the rules of the year around an instant as day-of-week rules in
// wall time (the local time before the change), which is the handheld's
// annual form: occurrence 1-4 of the weekday in the month, or -1 for the
// last, which the handheld writes as 5.
bool ToAnnualForm(const icu::AnnualTimeZoneRule& rule, SYSTEMTIME& out) {
  const icu::DateTimeRule* when = rule.getRule();
  if (when == nullptr || when->getDateRuleType() != icu::DateTimeRule::DOW ||
      when->getTimeRuleType() != icu::DateTimeRule::WALL_TIME) {
    return false;
  }
  const std::int32_t week = when->getRuleWeekInMonth();
  const std::int32_t ms = when->getRuleMillisInDay();
  if (week == 0 || week < -1 || week > 5 || ms < 0 || ms >= kMsPerDay) return false;
  out = SYSTEMTIME{};
  out.wMonth = static_cast<WORD>(when->getRuleMonth() + 1);
  out.wDayOfWeek = static_cast<WORD>(when->getRuleDayOfWeek() - 1);
  out.wDay = static_cast<WORD>(week < 0 ? 5 : week);
  out.wHour = static_cast<WORD>(ms / 3'600'000);
  out.wMinute = static_cast<WORD>(ms / kMsPerMinute % 60);
  out.wSecond = static_cast<WORD>(ms / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(ms % 1000);
  return true;
}

void CopyName(const icu::BasicTimeZone& zone, bool daylight, const icu::Locale& names, WCHAR (&out)[32]) {
  icu::UnicodeString name;
  zone.getDisplayName(daylight, icu::TimeZone::LONG, names, name);
  CopyWide(out, std::size(out), std::u16string_view(name.getBuffer(), static_cast<std::size_t>(name.length())));
}

// The host's zone as the C library finds it: TZ (an IANA id, with or
// without the leading colon), else the zone /etc/localtime links to, else
// /etc/timezone. We read these ourselves rather than ask ICU, whose host
// detection keeps its answer in a static buffer without a lock and whose
// default zone is fixed at its first use in the process.
std::string HostZoneId() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    std::string_view id(tz);
    if (!id.empty() && id.front() == ':') id.remove_prefix(1);
    return id.empty() ? kUtcZoneId : std::string(id);
  }
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (const std::size_t at = target.find("zoneinfo/"); !ec && at != std::string::npos) {
    std::string id = target.substr(at + std::string_view("zoneinfo/").size());
    for (std::string_view variant : {"posix/", "right/"}) {
      if (id.starts_with(variant)) id.erase(0, variant.size());
    }
    return id;
  }
  if (auto named = ReadHostFile("/etc/timezone")) {
    std::string id = *named;
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) return id;
  }
  return kUtcZoneId;
}

}  // namespace

ZoneRules::ZoneRules(std::string id, std::unique_ptr<icu::BasicTimeZone> zone)
    : id_(std::move(id)), zone_(std::move(zone)) {}

Result<std::shared_ptr<const ZoneRules>> ZoneRules::Find(std::string_view id) {
  {
    std::lock_guard lock(knownLock);
    if (auto found = known.find(id); found != known.end()) return found->second;
  }
  const icu::StringPiece utf8(id.data(), static_cast<std::int32_t>(id.size()));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(utf8)));
  auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
  if (basic == nullptr || IdOf(*zone) == kUnknownZoneId) {
    return MakeError(ERROR_INVALID_PARAMETER, "unknown time zone \"" + std::string(id) + "\"");
  }
  std::unique_ptr<icu::BasicTimeZone> owned(basic);
  zone.release();  // now owned as the BasicTimeZone it is
  auto rules = std::make_shared<const ZoneRules>(std::string(id), std::move(owned));
  std::lock_guard lock(knownLock);
  return known.emplace(std::string(id), std::move(rules)).first->second;
}

std::shared_ptr<const ZoneRules> ZoneRules::Host() {
  if (auto found = Find(HostZoneId())) return *found;
  return Find(kUtcZoneId).value();
}

std::int64_t ZoneRules::OffsetMs(std::uint64_t utc) const {
  std::int32_t raw = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(ToUDate(utc), false, raw, daylight, status);
  return U_SUCCESS(status) ? static_cast<std::int64_t>(raw) + daylight : 0;
}

DWORD ZoneRules::Describe(std::uint64_t utc, const icu::Locale& names, TIME_ZONE_INFORMATION& info) const {
  info = TIME_ZONE_INFORMATION{};
  const UDate now = ToUDate(utc);
  std::int32_t raw = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(now, false, raw, daylight, status);
  CopyName(*zone_, false, names, info.StandardName);
  CopyName(*zone_, true, names, info.DaylightName);

  icu::InitialTimeZoneRule* initialRule = nullptr;
  icu::AnnualTimeZoneRule* standardRule = nullptr;
  icu::AnnualTimeZoneRule* daylightRule = nullptr;
  UErrorCode rulesStatus = U_ZERO_ERROR;
  zone_->getSimpleRulesNear(now, initialRule, standardRule, daylightRule, rulesStatus);
  const std::unique_ptr<icu::InitialTimeZoneRule> initialOwner(initialRule);
  const std::unique_ptr<icu::AnnualTimeZoneRule> standardOwner(standardRule);
  const std::unique_ptr<icu::AnnualTimeZoneRule> daylightOwner(daylightRule);

  if (U_SUCCESS(rulesStatus) && standardRule != nullptr && daylightRule != nullptr &&
      ToAnnualForm(*standardRule, info.StandardDate) && ToAnnualForm(*daylightRule, info.DaylightDate)) {
    info.Bias = -raw / kMsPerMinute;
    info.DaylightBias = -daylightRule->getDSTSavings() / kMsPerMinute;
    return daylight != 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
  }
  // No daylight time around now: one bias all year, whatever it is made of.
  info.StandardDate = SYSTEMTIME{};
  info.DaylightDate = SYSTEMTIME{};
  info.Bias = -(raw + daylight) / kMsPerMinute;
  return TIME_ZONE_ID_UNKNOWN;
}

}  // namespace platform
