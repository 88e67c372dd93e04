#include "locale/LocaleCache.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "locale/LocaleName.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

std::mutex cacheLock;
// Locale data by ICU name; it never changes, so it outlives device roots.
std::map<std::string, std::shared_ptr<const LocaleData>, std::less<>> dataByName;
std::uint64_t ownerGeneration = 0;
std::shared_ptr<const LocaleData> ownerData;

Result<std::shared_ptr<const LocaleData>> DataForNameLocked(const std::string& name) {
  if (const auto found = dataByName.find(name); found != dataByName.end()) return found->second;
  auto created = LocaleData::Create(name);
  if (created) dataByName.emplace(name, created.value());
  return created;
}

void Diagnose(const std::string& line) { OutputDebugString(Utf8ToUtf16("locale: " + line).c_str()); }

bool MeansOwner(LCID lcid) {
  const LANGID language = LANGIDFROMLCID(lcid);
  return language == LANG_NEUTRAL || language == LANG_USER_DEFAULT || language == LANG_SYSTEM_DEFAULT;
}

// The ICU name for an LCID. A language-only LCID (0x0007) gets the
// language's likely country, so that it has a currency and a calendar; a
// specific one keeps ICU's name whole, keywords included, because those
// carry the sort order the LCID names (es_ES@collation=traditional).
Result<std::string> IcuNameForLcid(LCID lcid) {
  char name[ULOC_FULLNAME_CAPACITY] = {};
  char country[ULOC_COUNTRY_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
  if (U_FAILURE(status) || length <= 0 || status == U_STRING_NOT_TERMINATED_WARNING) {
    return MakeError(ERROR_INVALID_PARAMETER, "no locale has the identifier " + std::to_string(lcid));
  }
  uloc_getCountry(name, country, sizeof country, &status);
  if (U_SUCCESS(status) && country[0] != '\0') return std::string(name);
  auto parsed = ParseLocaleName(name);
  if (!parsed) return MakeError(ERROR_INVALID_PARAMETER, "no locale has the identifier " + std::to_string(lcid));
  return parsed;
}

}  // namespace

Result<std::shared_ptr<const LocaleData>> OwnerLocaleData() {
  const auto root = DeviceRoot::Current();
  std::lock_guard lock(cacheLock);
  if (ownerData && ownerGeneration == root->Generation()) return ownerData;

  const OwnerLocaleChoice choice = ChooseOwnerLocale(root->Config().GetOr("owner", "locale", ""), std::getenv("LANG"));
  if (choice.diagnostic) Diagnose(*choice.diagnostic);
  auto data = DataForNameLocked(choice.name);
  if (!data && choice.name != kFallbackLocale) {
    Diagnose(data.error().message + "; using " + kFallbackLocale);
    data = DataForNameLocked(kFallbackLocale);
  }
  if (!data) return data.error();
  ownerData = data.value();
  ownerGeneration = root->Generation();
  return ownerData;
}

Result<std::shared_ptr<const LocaleData>> LocaleDataForLcid(LCID lcid) {
  if (MeansOwner(lcid)) return OwnerLocaleData();
  auto name = IcuNameForLcid(lcid);
  if (!name) return name.error();
  std::lock_guard lock(cacheLock);
  auto data = DataForNameLocked(name.value());
  if (!data) return MakeError(ERROR_INVALID_PARAMETER, data.error().message);
  return data;
}

}  // namespace platform
