#pragma once
// Helpers the locale tests share: reading the locale calls' text with the
// size query they document, and setting the host's LANG for one test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Locale.h"
#include "platform/WideText.h"

namespace locale_test {

// 2009-12-15 was a Tuesday; wDayOfWeek is left wrong on purpose, because
// the formatter must compute the day itself.
inline constexpr SYSTEMTIME kTuesday = {2009, 12, 5, 15, 14, 5, 9, 250};

// Calls fn(buffer, size) first with size 0 and then with exactly the size
// it asked for, as careful callers do, and returns the text as UTF-8 (so a
// failure prints readably). Fails the test when the two calls disagree.
template <class Call>
std::string ReadText(Call fn) {
  SetLastError(ERROR_SUCCESS);
  const int needed = fn(nullptr, 0);
  if (needed <= 0) {
    ADD_FAILURE() << "size query failed with error " << GetLastError();
    return "<error " + std::to_string(GetLastError()) + ">";
  }
  std::u16string buffer(static_cast<std::size_t>(needed) + 4, u'#');
  const int written = fn(buffer.data(), needed);
  EXPECT_EQ(written, needed);
  EXPECT_EQ(buffer[static_cast<std::size_t>(needed) - 1], u'\0');
  EXPECT_EQ(buffer[static_cast<std::size_t>(needed)], u'#') << "wrote past the size it was given";
  buffer.resize(static_cast<std::size_t>(needed) - 1);
  return platform::Utf16ToUtf8(buffer);
}

inline std::string Info(LCID lcid, LCTYPE type) {
  return ReadText([&](LPWSTR out, int size) { return GetLocaleInfo(lcid, type, out, size); });
}

inline std::string Date(LCID lcid, DWORD flags, const SYSTEMTIME* date, const char16_t* picture) {
  return ReadText([&](LPWSTR out, int size) { return GetDateFormat(lcid, flags, date, picture, out, size); });
}

inline std::string Time(LCID lcid, DWORD flags, const SYSTEMTIME* time, const char16_t* picture) {
  return ReadText([&](LPWSTR out, int size) { return GetTimeFormat(lcid, flags, time, picture, out, size); });
}

// Sets (or, with null, unsets) LANG for the life of the object.
class ScopedLang {
 public:
  explicit ScopedLang(const char* value) {
    if (const char* old = std::getenv("LANG")) saved_ = old;
    if (value != nullptr) {
      ::setenv("LANG", value, 1);
    } else {
      ::unsetenv("LANG");
    }
  }
  ~ScopedLang() {
    if (saved_) {
      ::setenv("LANG", saved_->c_str(), 1);
    } else {
      ::unsetenv("LANG");
    }
  }
  ScopedLang(const ScopedLang&) = delete;
  ScopedLang& operator=(const ScopedLang&) = delete;

 private:
  std::optional<std::string> saved_;
};

// device.ini text that makes locale the owner's.
inline std::string OwnerConfig(const std::string& locale) { return "[owner]\nlocale=" + locale + "\n"; }

}  // namespace locale_test
