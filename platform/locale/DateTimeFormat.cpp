// GetDateFormat and GetTimeFormat: the handheld's pictures applied to a
// SYSTEMTIME with the names of the locale the caller asks for.
#include "locale/DatePicture.h"
#include "locale/LocaleCache.h"
#include "locale/ReturnText.h"
#include "platform/Locale.h"

#include "platform/Clock.h"

namespace {

// Flags the platform accepts and has nothing to do for: there are no user
// overrides, no alternative calendars and no right-to-left locales.
constexpr DWORD kIgnoredDateFlags =
    LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | DATE_USE_ALT_CALENDAR | DATE_LTRREADING | DATE_RTLREADING;
// The three picture selectors. A call may set at most one of them, and none when it passes its own
// format.
constexpr DWORD kPictureDateFlags = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
// These are all the flags GetTimeFormat accepts. The whole dwFlags goes on to FormatTimePicture,
// so the TIME_ flags take effect there, not here.
constexpr DWORD kTimeFlags = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | TIME_NOMINUTESORSECONDS | TIME_NOSECONDS |
                             TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;

// Gives the Win32 failure shape: the error goes to SetLastError and the call answers 0.
int FailWithZero(DWORD error) {
  SetLastError(error);
  return 0;
}

// Only a negative capacity, or a positive capacity with no buffer, is rejected. A capacity of 0
// passes with or without a buffer.
bool BadBuffer(LPWSTR out, int capacity) { return capacity < 0 || (capacity > 0 && out == nullptr); }

// A null time means the current local time. The result is a copy, so the caller's struct is never
// written.
SYSTEMTIME TimeOrNow(const SYSTEMTIME* time) {
  if (time != nullptr) return *time;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

}  // namespace

int GetDateFormat(LCID lcid, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr, int cchDate) {
  if (BadBuffer(lpDateStr, cchDate)) return FailWithZero(ERROR_INVALID_PARAMETER);
  const DWORD pictureFlags = dwFlags & kPictureDateFlags;
  // x & (x - 1) clears the lowest set bit, so the test is zero only when at most one bit is set.
  // For example, DATE_SHORTDATE | DATE_LONGDATE leaves one bit and fails the test.
  const bool oneOrNone = (pictureFlags & (pictureFlags - 1)) == 0;
  // Three cases are rejected as invalid flags: unknown flags, more than one picture selector, and
  // a picture selector given together with an explicit format.
  if ((dwFlags & ~(kPictureDateFlags | kIgnoredDateFlags)) != 0 || !oneOrNone ||
      (lpFormat != nullptr && pictureFlags != 0)) {
    return FailWithZero(ERROR_INVALID_FLAGS);
  }
  // Any failure to find locale data becomes ERROR_INVALID_PARAMETER, whatever code the lookup
  // carried.
  auto data = platform::LocaleDataForLcid(lcid);
  if (!data) return FailWithZero(ERROR_INVALID_PARAMETER);
  const platform::LocaleData& locale = *data.value();

  std::u16string_view picture;
  if (lpFormat != nullptr) {
    picture = lpFormat;
  } else if (pictureFlags == DATE_LONGDATE) {
    picture = locale.LongDate();
  } else if (pictureFlags == DATE_YEARMONTH) {
    picture = locale.YearMonth();
  } else {
    picture = locale.ShortDate();
  }
  auto text = platform::FormatDatePicture(picture, TimeOrNow(lpDate), locale);
  // The formatter's own error code is passed to the caller unchanged.
  if (!text) return FailWithZero(text.error().code);
  return platform::ReturnText(text.value(), lpDateStr, cchDate);
}

int GetTimeFormat(LCID lcid, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr, int cchTime) {
  if (BadBuffer(lpTimeStr, cchTime)) return FailWithZero(ERROR_INVALID_PARAMETER);
  if ((dwFlags & ~kTimeFlags) != 0) return FailWithZero(ERROR_INVALID_FLAGS);
  auto data = platform::LocaleDataForLcid(lcid);
  if (!data) return FailWithZero(ERROR_INVALID_PARAMETER);
  const platform::LocaleData& locale = *data.value();

  // An explicit format replaces the locale's time picture. The TIME_ flags still apply to it.
  const std::u16string_view picture = lpFormat != nullptr ? std::u16string_view(lpFormat) : locale.TimeFormat();
  auto text = platform::FormatTimePicture(picture, TimeOrNow(lpTime), locale, dwFlags);
  if (!text) return FailWithZero(text.error().code);
  return platform::ReturnText(text.value(), lpTimeStr, cchTime);
}
