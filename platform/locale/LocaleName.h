#pragma once
// Locale names as people and hosts write them (de_DE, de-DE, de_DE.UTF-8,
// de_DE@euro, de) turned into the ICU name of a locale the platform can
// serve: one ICU has data for and that has a handheld LCID.

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

// The locale every fallback lands on.
inline constexpr const char* kFallbackLocale = "en_US";

// Parses a locale name. The encoding (".UTF-8") and modifiers ("@euro") are
// dropped; "C" and "POSIX" are en_US; a language alone gets its most likely
// country (de -> de_DE). Case is normalised (DE_de -> de_DE). Fails with
// ERROR_INVALID_DATA for text that is not a locale name, and with
// ERROR_NOT_SUPPORTED for a well-formed name the platform knows nothing
// about (xx_YY, or a country ICU has no LCID for, like de_XX).
Result<std::string> ParseLocaleName(std::string_view text);

struct OwnerLocaleChoice {
  std::string name;                       // an ICU locale name that parsed
  std::optional<std::string> diagnostic;  // one line, when a fallback was taken
};

// Chooses the owner's locale from device.ini's [owner] locale (configured;
// empty when unset) and the host's LANG (hostLang; null when unset). A
// configured locale wins; a bad one falls back to en_US, never to LANG,
// so that what the owner set is not silently replaced by the host's.
OwnerLocaleChoice ChooseOwnerLocale(std::string_view configured, const char* hostLang);

}  // namespace platform
