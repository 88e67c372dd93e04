/*
 * Turns a locale name from the device configuration or the host's LANG into a canonical ICU name,
 * and picks the owner's locale. ParseLocaleName trims spaces, drops any @modifier and .codeset,
 * and maps C and POSIX to the fallback locale. It then validates the language_Script_REGION shape
 * with SplitName and requires ICU data for the language. A missing region is filled from ICU's
 * likely subtags, and the result must have a country-specific LCID. ChooseOwnerLocale tries the
 * configured name first, then LANG, then the fallback, and returns one diagnostic line when a name
 * it was given is rejected.
 */
#include "locale/LocaleName.h"

#include <unicode/uloc.h>
#include <unicode/ures.h>

#include <vector>

#include "base/TextTrim.h"
#include "platform/Locale.h"

namespace platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Case mapping is ASCII-only, so it does not depend on the C library's current locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool AllOf(std::string_view s, bool (*test)(char)) {
  for (char c : s) {
    if (!test(c)) return false;
  }
  return true;
}

// The text of a name as it may appear in a one-line diagnostic: short, and
// with nothing that could break the line or the terminal.
std::string Printable(std::string_view text) {
  std::string out;
  // At most 40 characters are kept. Anything outside printable ASCII becomes '?' and stays on one
  // line.
  for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > 40) out += "...";
  return out;
}

struct Parts {
  std::string language;
  std::string script;
  std::string region;
};

Result<Parts> SplitName(std::string_view name) {
  std::vector<std::string_view> pieces;
  // The name is split on both '_' and '-': "de_DE" becomes ["de", "DE"]. A trailing separator
  // leaves an empty last piece, which the region check rejects.
  while (true) {
    const std::size_t sep = name.find_first_of("_-");
    pieces.push_back(name.substr(0, sep));
    if (sep == std::string_view::npos) break;
    name.remove_prefix(sep + 1);
  }
  const Error malformed = MakeError(ERROR_INVALID_DATA, "is not a locale name (expected language_COUNTRY, like de_DE)");
  if (pieces.size() > 3) return malformed;
  Parts parts;
  const std::string_view language = pieces[0];
  // The language must be 2 or 3 ASCII letters; it is stored in lower case.
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsAsciiLetter)) return malformed;
  for (char c : language) parts.language += Lower(c);
  std::size_t next = 1;
  // A four-letter second piece is taken as a script and title-cased, so "latn" becomes "Latn".
  if (next < pieces.size() && pieces[next].size() == 4 && AllOf(pieces[next], IsAsciiLetter)) {
    parts.script += Upper(pieces[next][0]);
    for (char c : pieces[next].substr(1)) parts.script += Lower(c);
    ++next;
  }
  if (next < pieces.size()) {
    const std::string_view region = pieces[next];
    // A region is either two letters or three digits, such as "419"; letters are upper-cased.
    const bool letters = region.size() == 2 && AllOf(region, IsAsciiLetter);
    const bool digits = region.size() == 3 && AllOf(region, IsAsciiDigit);
    if (!letters && !digits) return malformed;
    for (char c : region) parts.region += Upper(c);
    ++next;
  }
  // Any piece left over, as in "de_DE_x", makes the name malformed.
  if (next != pieces.size()) return malformed;
  return parts;
}

bool IcuHasLanguage(const std::string& language) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(nullptr, language.c_str(), &status);
  ures_close(bundle);
  // ICU answers an unknown language with its default or root data and says
  // so with this warning.
  return U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
}

std::string LikelyRegion(const Parts& parts) {
  // For example, "de" maximizes to "de_Latn_DE", whose country is "DE". A script, when given,
  // steers the guess.
  const std::string base = parts.script.empty() ? parts.language : parts.language + "_" + parts.script;
  char maximized[ULOC_FULLNAME_CAPACITY] = {};
  char region[ULOC_COUNTRY_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_addLikelySubtags(base.c_str(), maximized, sizeof maximized, &status);
  if (U_FAILURE(status)) return {};
  uloc_getCountry(maximized, region, sizeof region, &status);
  return U_SUCCESS(status) ? std::string(region) : std::string();
}

}  // namespace

Result<std::string> ParseLocaleName(std::string_view text) {
  std::string_view name = TrimSpaces(text);
  // The @modifier is cut first and then the .codeset, so "de_DE.UTF-8@euro" becomes "de_DE".
  name = name.substr(0, name.find('@'));
  name = name.substr(0, name.find('.'));
  if (name == "C" || name == "POSIX") return std::string(kFallbackLocale);
  if (name.empty()) return MakeError(ERROR_INVALID_DATA, "is empty");

  auto parts = SplitName(name);
  if (!parts) return parts.error();
  if (!IcuHasLanguage(parts->language)) {
    return MakeError(ERROR_NOT_SUPPORTED, "names a language ICU has no data for");
  }
  if (parts->region.empty()) {
    parts->region = LikelyRegion(*parts);
    if (parts->region.empty()) return MakeError(ERROR_NOT_SUPPORTED, "names no country and ICU knows none likely");
  }
  // The canonical form is language, optional script, then region, such as "sr_Latn_RS".
  std::string result = parts->language;
  if (!parts->script.empty()) result += "_" + parts->script;
  result += "_" + parts->region;
  // The handheld identifies every locale by an LCID; a locale without a
  // specific one (only the language's, as for de_XX) cannot be the owner's.
  const LCID lcid = uloc_getLCID(result.c_str());
  // A sublanguage of 0 means ICU could give only a language-wide identifier, which does not
  // qualify.
  if (lcid == 0 || SUBLANGID(LANGIDFROMLCID(lcid)) == 0) {
    return MakeError(ERROR_NOT_SUPPORTED, "has no handheld locale identifier");
  }
  return result;
}

OwnerLocaleChoice ChooseOwnerLocale(std::string_view configured, const char* hostLang) {
  configured = TrimSpaces(configured);
  if (!configured.empty()) {
    auto parsed = ParseLocaleName(configured);
    if (parsed) return {std::move(parsed.value()), std::nullopt};
    // A rejected configured name does not fall through to LANG. The fallback locale is used
    // directly, with the parse error in the diagnostic.
    return {kFallbackLocale, "device.ini [owner] locale \"" + Printable(configured) + "\" " + parsed.error().message +
                                 "; using " + kFallbackLocale};
  }
  // An unset or blank LANG selects the fallback locale without any diagnostic.
  if (hostLang == nullptr || TrimSpaces(hostLang).empty()) return {kFallbackLocale, std::nullopt};
  auto parsed = ParseLocaleName(hostLang);
  if (parsed) return {std::move(parsed.value()), std::nullopt};
  return {kFallbackLocale,
          "the host's LANG \"" + Printable(hostLang) + "\" " + parsed.error().message + "; using " + kFallbackLocale};
}

}  // namespace platform
