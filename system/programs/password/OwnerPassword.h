#pragma once
// The owner's password. It is never kept in the clear: the registry holds
// one binary value (HKLM\SOFTWARE\Voltora\Password, "Hash") of a format
// version, the PBKDF2-HMAC-SHA256 round count, a random 16-byte salt and
// the 32-byte hash of the password's UTF-8 text, written in one value so
// that another process never reads half a change. A value that is not of
// this form counts as no password (with a line on stderr).

#include <string_view>

#include "base/Result.h"

namespace platform::password {

inline constexpr const char16_t* kPasswordKey = u"SOFTWARE\\Voltora\\Password";
inline constexpr const char16_t* kHashValue = u"Hash";

bool IsPasswordSet();
// An empty password is refused (ERROR_INVALID_PARAMETER); clear it instead.
Result<void> SetPassword(std::u16string_view password);
Result<void> ClearPassword();
// True when the password is set and this is it; compared in constant time.
bool CheckPassword(std::u16string_view password);

}  // namespace platform::password
