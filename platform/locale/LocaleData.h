#pragma once
// Everything the platform answers about one locale, read from ICU once when
// the locale is first asked for and immutable afterwards, so one object may
// be shared by every thread.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "base/Result.h"
#include "platform/Locale.h"

namespace platform {

// Which month name a date picture needs. Some languages (Catalan, and the
// Slavic ones) write a month differently when a day number goes with it:
// "15 de desembre" but "desembre de 2009".
enum class MonthForm { StandAlone, WithDay };

class LocaleData {
 public:
  // Reads the locale ICU names icuName. Fails only when ICU cannot open
  // its date formats for it, which means its data is missing altogether.
  static Result<std::shared_ptr<const LocaleData>> Create(const std::string& icuName);

  const std::string& IcuName() const { return icuName_; }
  LCID Lcid() const { return lcid_; }

  // The text GetLocaleInfo answers for type (flags already removed), or
  // null for a type the platform does not know.
  const std::u16string* Info(LCTYPE type) const;

  // Names for the fields of a SYSTEMTIME: dayOfWeek 0 is Sunday, month 1
  // is January. Out-of-range arguments are broken invariants of the caller.
  const std::u16string& DayName(int dayOfWeek) const;
  const std::u16string& AbbrevDayName(int dayOfWeek) const;
  const std::u16string& MonthName(int month, MonthForm form) const;
  const std::u16string& AbbrevMonthName(int month) const;
  const std::u16string& Era() const { return era_; }
  const std::u16string& Am() const { return InfoOrEmpty(LOCALE_S1159); }
  const std::u16string& Pm() const { return InfoOrEmpty(LOCALE_S2359); }

  // The locale's pictures, converted from ICU's patterns.
  const std::u16string& ShortDate() const { return InfoOrEmpty(LOCALE_SSHORTDATE); }
  const std::u16string& LongDate() const { return InfoOrEmpty(LOCALE_SLONGDATE); }
  const std::u16string& YearMonth() const { return InfoOrEmpty(LOCALE_SYEARMONTH); }
  const std::u16string& TimeFormat() const { return InfoOrEmpty(LOCALE_STIMEFORMAT); }

 private:
  LocaleData() = default;
  const std::u16string& InfoOrEmpty(LCTYPE type) const;
  void DeriveFromPictures();

  std::string icuName_;
  LCID lcid_ = 0;
  std::map<LCTYPE, std::u16string> info_;
  std::array<std::u16string, 12> monthsWithDay_;
  std::u16string era_;
};

}  // namespace platform
