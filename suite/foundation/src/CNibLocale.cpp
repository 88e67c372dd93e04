/*
 * Picks the suite language from the stored setting or from the system, stores a new one on
 * request, and maps a base resource ID to its translated ID by adding 1000 times the language.
 */
#include "foundation/CNibLocale.h"

#include <platform/Locale.h>
#include <platform/Modules.h>

namespace {

bool IsSuiteLanguage(DWORD language) {
  switch (language) {
    case kLanguageCatalan:
    case kLanguageChinese:
    case kLanguageGerman:
    case kLanguageEnglish:
    case kLanguageSpanish:
    case kLanguageFrench:
    case kLanguageItalian:
      return true;
    default:
      return false;
  }
}

// Reads leading hexadecimal digits, stopping at the first other character.
DWORD ParseHexPrefix(const WCHAR* text) {
  DWORD value = 0;
  for (; *text != u'\0'; ++text) {
    const WCHAR c = *text;
    DWORD digit = 0;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

void CNibLocale::Load() {
  DWORD stored = 0;
  if (registry_.ReadDword(kKey, kValue, &stored)) {
    language = stored;
    return;
  }
  // The system's language identifier as hexadecimal text; the preset "ENU"
  // stays when the platform cannot say, and parses to no suite language.
  WCHAR identifier[10] = u"ENU";
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, identifier, 10);
  // The low ten bits of a language identifier are its primary language: "0407" gives 0x407 & 0x3FF
  // = 7 (German) and "0C0A" gives 10 (Spanish), while the preset "ENU" reads only its first
  // character, 0xE = 14.
  const DWORD primary = ParseHexPrefix(identifier) & 0x3FF;
  language = IsSuiteLanguage(primary) ? primary : static_cast<DWORD>(kLanguageEnglish);
}

BOOL CNibLocale::Save(DWORD newLanguage) {
  language = newLanguage;
  registry_.WriteDword(kKey, kValue, language);
  return TRUE;
}

UINT CNibLocale::LocalizedId(UINT baseId, UINT lang) const {
  if (lang == static_cast<UINT>(-1)) lang = language;
  // A language above 255 counts as English. Base 120 in language 12 gives 12120, and in English
  // 120; base 1500 stays 1500 in every language.
  if (lang > 255) lang = kLanguageEnglish;
  if (baseId > 1000) return baseId;
  return baseId + 1000 * (lang == kLanguageEnglish ? 0 : lang);
}

LPCWSTR CNibLocale::LocalizedName(UINT baseId, UINT lang) const {
  const UINT id = LocalizedId(baseId, lang);
  // Base 1000 in language 99 gives 100000, which is above 0xFFFF, so the result is null.
  return id > 0xFFFF ? nullptr : MAKEINTRESOURCE(id);
}
