// The Win32-shaped surface of the owner's locale: identifiers and
// GetLocaleInfo.
#include "locale/LocaleCache.h"
#include "locale/ReturnText.h"
#include "platform/Locale.h"

namespace {

// What GetUserDefaultLCID answers if ICU cannot even give en_US: the
// platform's fallback locale, so callers never see an identifier of 0.
constexpr LCID kEnglishUs = 0x0409;

LCID OwnerLcid() {
  auto data = platform::OwnerLocaleData();
  return data ? data.value()->Lcid() : kEnglishUs;
}

}  // namespace

LCID GetUserDefaultLCID() { return OwnerLcid(); }

LCID GetSystemDefaultLCID() { return OwnerLcid(); }

LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(OwnerLcid()); }

LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(OwnerLcid()); }

int GetLocaleInfo(LCID lcid, LCTYPE type, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto data = platform::LocaleDataForLcid(lcid);
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string* text = data.value()->Info(type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP));
  if (text == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return platform::ReturnText(*text, lpLCData, cchData);
}
