/*
 * Builds, for one ICU locale name, the immutable table of answers GetLocaleInfo gives, keyed by
 * LCTYPE, plus the month names used next to a day number and the era name. Create opens three ICU
 * date formats (short date, full date, medium time) and gives up only when these fail. It then
 * fills identifiers, display names, the measurement system, number symbols and grouping, currency,
 * the first weekday, day and month names, AM/PM and pictures converted from ICU patterns.
 * DeriveFromPictures runs last because it reads the finished pictures to set the numeric date and
 * time fields. The accessors read the table through InfoOrEmpty, which answers a shared empty
 * string for a missing type.
 */
#include "locale/LocaleData.h"

#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>

#include <algorithm>
#include <cstdio>

#include "locale/DatePicture.h"
#include "locale/IcuPattern.h"

namespace platform {
namespace {

// This deleter lets unique_ptr call ICU's close function, so each ICU object opened in Create is
// released on every return path.
template <class T, void (*Close)(T*)>
struct IcuCloser {
  void operator()(T* object) const { Close(object); }
};
using DateFormat = std::unique_ptr<UDateFormat, IcuCloser<UDateFormat, udat_close>>;
using NumberFormat = std::unique_ptr<UNumberFormat, IcuCloser<UNumberFormat, unum_close>>;
using PatternGenerator = std::unique_ptr<UDateTimePatternGenerator, IcuCloser<UDateTimePatternGenerator, udatpg_close>>;
using Calendar = std::unique_ptr<UCalendar, IcuCloser<UCalendar, ucal_close>>;

// Reads a string from an ICU call that fills a buffer and returns the full
// length, growing the buffer when the first try was short. A failure reads
// as empty text: one missing string must not cost the whole locale.
template <class Read>
std::u16string ReadIcuString(Read read) {
  // 64 units is the first guess. ICU reports the full length even when the buffer was too short.
  std::u16string text(64, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length = read(text.data(), static_cast<std::int32_t>(text.size()), &status);
  // On overflow the buffer is resized to exactly the reported length and the call repeated.
  // Without this, any string longer than 64 units would read as empty.
  if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
    text.assign(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    length = read(text.data(), length, &status);
  }
  // An exactly filled buffer only draws U_STRING_NOT_TERMINATED_WARNING, which is not a failure,
  // so the retried text is kept.
  if (U_FAILURE(status) || length < 0) return {};
  // This trims the unused tail: a 5-unit name read into the 64-unit buffer ends with size 5. The
  // min keeps a length larger than the buffer from growing it.
  text.resize(std::min(text.size(), static_cast<std::size_t>(length)));
  return text;
}

// The handheld's fonts have no narrow no-break space, which ICU puts in
// some names and separators (French thousands); the no-break space keeps
// the meaning and has a glyph.
std::u16string Displayable(std::u16string text) {
  std::replace(text.begin(), text.end(), static_cast<char16_t>(0x202F), static_cast<char16_t>(0x00A0));
  return text;
}

// Each byte becomes one code unit, which is right for the ASCII text passed here: hex digits,
// numbers and ICU's language and country codes.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Number(long long value) { return Ascii(std::to_string(value)); }

// udat_open takes the time style before the date style. status is shared across calls, and by ICU
// convention a call whose status already failed does nothing. So one failure leaves the later
// formats null and survives to the single check in Create.
DateFormat OpenDateFormat(const char* locale, UDateFormatStyle time, UDateFormatStyle date, UErrorCode& status) {
  return DateFormat(udat_open(time, date, locale, nullptr, 0, nullptr, 0, &status));
}

std::u16string Pattern(const DateFormat& format) {
  return ReadIcuString([&](UChar* buffer, std::int32_t size, UErrorCode* status) {
    // false asks for the unlocalized pattern, whose letters are ICU's standard field letters, as
    // PictureFromIcuPattern expects.
    return udat_toPattern(format.get(), false, buffer, size, status);
  });
}

std::u16string Symbol(const DateFormat& format, UDateFormatSymbolType type, int index) {
  return Displayable(ReadIcuString([&](UChar* buffer, std::int32_t size, UErrorCode* status) {
    return udat_getSymbols(format.get(), type, index, buffer, size, status);
  }));
}

std::u16string NumberSymbol(const NumberFormat& format, UNumberFormatSymbol symbol) {
  // When unum_open failed, the format is null and every number symbol reads as empty.
  if (!format) return {};
  return Displayable(ReadIcuString([&](UChar* buffer, std::int32_t size, UErrorCode* status) {
    return unum_getSymbol(format.get(), symbol, buffer, size, status);
  }));
}

// The handheld's order digit for a date picture: 0 month-day-year,
// 1 day-month-year, 2 year-month-day, from whichever comes first.
std::u16string DateOrder(const std::u16string& picture) {
  // For example, "dd.MM.yyyy" meets d with count 2 first and answers "1". A weekday name such as
  // dddd is skipped by the count test. A picture with no field answers "0".
  for (const PictureToken& token : TokenizePicture(picture, PictureKind::Date)) {
    if (token.field == u'M') return u"0";
    if (token.field == u'd' && token.count <= 2) return u"1";
    if (token.field == u'y') return u"2";
  }
  return u"0";
}

// The returned pointer points into tokens and is valid only as long as that vector.
const PictureToken* FirstField(const std::vector<PictureToken>& tokens, std::u16string_view letters) {
  for (const PictureToken& token : tokens) {
    if (token.field != 0 && letters.find(token.field) != std::u16string_view::npos) return &token;
  }
  return nullptr;
}

// The separator of a picture: the first literal between two fields.
std::u16string Separator(const std::vector<PictureToken>& tokens) {
  // A literal counts only when fields stand on both sides of it. In "d.M.yyyy" the tokens are d,
  // ".", M, ".", yyyy, giving ".". A picture with a single field gives empty text.
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (tokens[i].field == 0 && tokens[i - 1].field != 0 && tokens[i + 1].field != 0) return tokens[i].text;
  }
  return {};
}

}  // namespace

Result<std::shared_ptr<const LocaleData>> LocaleData::Create(const std::string& icuName) {
  const char* locale = icuName.c_str();
  UErrorCode status = U_ZERO_ERROR;
  // All three formats share status, so the check below catches a failure in any of them.
  const DateFormat shortDate = OpenDateFormat(locale, UDAT_NONE, UDAT_SHORT, status);
  const DateFormat fullDate = OpenDateFormat(locale, UDAT_NONE, UDAT_FULL, status);
  const DateFormat mediumTime = OpenDateFormat(locale, UDAT_MEDIUM, UDAT_NONE, status);
  if (U_FAILURE(status)) {
    return MakeError(ERROR_NOT_SUPPORTED, "ICU has no date formats for " + icuName + ": " + u_errorName(status));
  }

  // new is used because the constructor is private, which make_shared cannot reach.
  auto data = std::shared_ptr<LocaleData>(new LocaleData());
  data->icuName_ = icuName;
  // uloc_getLCID answers 0 for a name it has no identifier for. LOCALE_ILANGUAGE then reads
  // "0000".
  data->lcid_ = uloc_getLCID(locale);
  auto& info = data->info_;

  char hex[8];
  // For example, LCID 0x0407 gives "0407". A LANGID never exceeds four hex digits, so hex[8]
  // always holds the digits and the terminator.
  std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(LANGIDFROMLCID(data->lcid_)));
  info[LOCALE_ILANGUAGE] = Ascii(hex);

  char part[ULOC_FULLNAME_CAPACITY] = {};
  // status is reset before each independent ICU call, since a call does nothing when handed a
  // failed status.
  status = U_ZERO_ERROR;
  uloc_getLanguage(locale, part, sizeof part, &status);
  info[LOCALE_SISO639LANGNAME] = U_SUCCESS(status) ? Ascii(part) : u"";
  status = U_ZERO_ERROR;
  uloc_getCountry(locale, part, sizeof part, &status);
  info[LOCALE_SISO3166CTRYNAME] = U_SUCCESS(status) ? Ascii(part) : u"";
  // display is one of ICU's display-name functions. inLocale picks the language of the name: "en"
  // for the English names, the locale itself for the native ones.
  const auto displayName = [locale](auto display, const char* inLocale) {
    return Displayable(ReadIcuString(
        [&](UChar* buffer, std::int32_t size, UErrorCode* st) { return display(locale, inLocale, buffer, size, st); }));
  };
  info[LOCALE_SENGLANGUAGE] = displayName(uloc_getDisplayLanguage, "en");
  info[LOCALE_SENGCOUNTRY] = displayName(uloc_getDisplayCountry, "en");
  info[LOCALE_SNATIVELANGNAME] = displayName(uloc_getDisplayLanguage, locale);
  info[LOCALE_SNATIVECTRYNAME] = displayName(uloc_getDisplayCountry, locale);

  status = U_ZERO_ERROR;
  const UMeasurementSystem measure = ulocdata_getMeasurementSystem(locale, &status);
  // Only the US measurement system answers "1". Metric, and any failure, answers "0".
  info[LOCALE_IMEASURE] = (U_SUCCESS(status) && measure == UMS_US) ? u"1" : u"0";

  status = U_ZERO_ERROR;
  const NumberFormat numbers(unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status));
  info[LOCALE_SDECIMAL] = NumberSymbol(numbers, UNUM_DECIMAL_SEPARATOR_SYMBOL);
  info[LOCALE_STHOUSAND] = NumberSymbol(numbers, UNUM_GROUPING_SEPARATOR_SYMBOL);
  info[LOCALE_SMONDECIMALSEP] = NumberSymbol(numbers, UNUM_MONETARY_SEPARATOR_SYMBOL);
  info[LOCALE_SMONTHOUSANDSEP] = NumberSymbol(numbers, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL);
  info[LOCALE_SNEGATIVESIGN] = NumberSymbol(numbers, UNUM_MINUS_SIGN_SYMBOL);
  // Without a number format, grouping falls back to groups of 3 with no secondary size.
  const int group = numbers ? unum_getAttribute(numbers.get(), UNUM_GROUPING_SIZE) : 3;
  const int secondary = numbers ? unum_getAttribute(numbers.get(), UNUM_SECONDARY_GROUPING_SIZE) : 0;
  // Worked cases: group 3 with secondary 0 gives "3;0"; group 3 with secondary 2, as in Indian
  // grouping, gives "3;2;0"; a group of 0 gives "0".
  info[LOCALE_SGROUPING] = group <= 0                               ? u"0"
                           : (secondary <= 0 || secondary == group) ? Number(group) + u";0"
                                                                    : Number(group) + u";" + Number(secondary) + u";0";

  // This is the ISO currency code for the locale's region. When it is empty, both currency entries
  // stay empty and ICURRDIGITS stays "2".
  const std::u16string currency = ReadIcuString(
      [locale](UChar* buffer, std::int32_t size, UErrorCode* st) { return ucurr_forLocale(locale, buffer, size, st); });
  info[LOCALE_SINTLSYMBOL] = currency;
  info[LOCALE_SCURRENCY] = currency;
  info[LOCALE_ICURRDIGITS] = u"2";
  if (!currency.empty()) {
    UBool isChoice = false;
    std::int32_t length = 0;
    status = U_ZERO_ERROR;
    // ucurr_getName answers ICU-owned text together with its length; it is copied into the table.
    const UChar* symbol = ucurr_getName(currency.c_str(), locale, UCURR_SYMBOL_NAME, &isChoice, &length, &status);
    if (U_SUCCESS(status) && symbol != nullptr)
      info[LOCALE_SCURRENCY] = Displayable(std::u16string(symbol, static_cast<std::size_t>(length)));
    status = U_ZERO_ERROR;
    // A currency's default digits replace the preset 2 when ICU gives them; a currency without
    // minor units gives 0.
    const std::int32_t digits = ucurr_getDefaultFractionDigits(currency.c_str(), &status);
    if (U_SUCCESS(status)) info[LOCALE_ICURRDIGITS] = Number(digits);
  }

  status = U_ZERO_ERROR;
  const Calendar calendar(ucal_open(nullptr, 0, locale, UCAL_GREGORIAN, &status));
  // ICU counts weekdays from Sunday = 1, the handheld from Monday = 0.
  const int firstDay = calendar ? ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK) : UCAL_SUNDAY;
  // ICU's Sunday 1 gives 6, Monday 2 gives 0 and Saturday 7 gives 5.
  info[LOCALE_IFIRSTDAYOFWEEK] = Number((firstDay + 5) % 7);

  for (int day = 1; day <= 7; ++day) {
    // The handheld numbers Monday 1 and Sunday 7; ICU Sunday 1.
    const int icuDay = day % 7 + 1;
    info[LOCALE_SDAYNAME1 + day - 1] = Symbol(shortDate, UDAT_STANDALONE_WEEKDAYS, icuDay);
    info[LOCALE_SABBREVDAYNAME1 + day - 1] = Symbol(shortDate, UDAT_STANDALONE_SHORT_WEEKDAYS, icuDay);
  }
  for (int month = 0; month < 12; ++month) {
    // Stand-alone month symbols are indexed from January 0, so month 0 fills MONTHNAME1.
    info[LOCALE_SMONTHNAME1 + month] = Symbol(shortDate, UDAT_STANDALONE_MONTHS, month);
    info[LOCALE_SABBREVMONTHNAME1 + month] = Symbol(shortDate, UDAT_STANDALONE_SHORT_MONTHS, month);
    // UDAT_MONTHS is the format form, the one written next to a day number; MonthName prefers it
    // for MonthForm::WithDay.
    data->monthsWithDay_[month] = Symbol(shortDate, UDAT_MONTHS, month);
  }
  // The Gregorian calendar has no thirteenth month; the handheld answers
  // an empty name for it.
  info[LOCALE_SMONTHNAME13] = u"";
  info[LOCALE_SABBREVMONTHNAME13] = u"";
  // Index 0 of the AM/PM symbols is the morning marker and index 1 the afternoon marker.
  info[LOCALE_S1159] = Symbol(shortDate, UDAT_AM_PMS, 0);
  info[LOCALE_S2359] = Symbol(shortDate, UDAT_AM_PMS, 1);
  // In the Gregorian eras, index 1 is the current era; index 0 is the era before it.
  data->era_ = Symbol(shortDate, UDAT_ERAS, 1);

  info[LOCALE_SSHORTDATE] = PictureFromIcuPattern(Pattern(shortDate), PictureKind::Date);
  info[LOCALE_SLONGDATE] = PictureFromIcuPattern(Pattern(fullDate), PictureKind::Date);
  info[LOCALE_STIMEFORMAT] = PictureFromIcuPattern(Pattern(mediumTime), PictureKind::Time);
  status = U_ZERO_ERROR;
  // If the generator cannot be opened, yearMonth stays empty and the fallback pattern below is
  // used.
  const PatternGenerator generator(udatpg_open(locale, &status));
  std::u16string yearMonth;
  if (generator) {
    yearMonth = ReadIcuString([&](UChar* buffer, std::int32_t size, UErrorCode* st) {
      // "yMMMM" asks for the locale's best order of year and full month name. -1 marks the
      // skeleton as null-terminated.
      return udatpg_getBestPattern(generator.get(), u"yMMMM", -1, buffer, size, st);
    });
  }
  info[LOCALE_SYEARMONTH] = PictureFromIcuPattern(yearMonth.empty() ? u"MMMM y" : yearMonth, PictureKind::Date);
  // This must follow the picture assignments above, since it reads LOCALE_SSHORTDATE,
  // LOCALE_SLONGDATE and LOCALE_STIMEFORMAT.
  data->DeriveFromPictures();
  return std::shared_ptr<const LocaleData>(std::move(data));
}

// The handheld's numeric descriptions of the pictures, read from the
// pictures themselves so the two always agree.
void LocaleData::DeriveFromPictures() {
  const std::u16string& shortDate = info_[LOCALE_SSHORTDATE];
  const auto dateTokens = TokenizePicture(shortDate, PictureKind::Date);
  const auto timeTokens = TokenizePicture(info_[LOCALE_STIMEFORMAT], PictureKind::Time);
  const auto countOf = [](const PictureToken* token) { return token == nullptr ? std::size_t{0} : token->count; };

  // LOCALE_IDATE describes the short date picture and LOCALE_ILDATE the long one, each by its
  // first field.
  info_[LOCALE_IDATE] = DateOrder(shortDate);
  info_[LOCALE_ILDATE] = DateOrder(info_[LOCALE_SLONGDATE]);
  info_[LOCALE_SDATE] = Separator(dateTokens);
  // Any year wider than two digits, such as yyyy, sets the century flag.
  info_[LOCALE_ICENTURY] = countOf(FirstField(dateTokens, u"y")) > 2 ? u"1" : u"0";
  // The leading-zero flags are "1" only for a first field of count exactly 2, so a weekday name
  // such as ddd found first gives "0".
  info_[LOCALE_IDAYLZERO] = countOf(FirstField(dateTokens, u"d")) == 2 ? u"1" : u"0";
  info_[LOCALE_IMONLZERO] = countOf(FirstField(dateTokens, u"M")) == 2 ? u"1" : u"0";

  const PictureToken* hour = FirstField(timeTokens, u"hH");
  info_[LOCALE_STIME] = Separator(timeTokens);
  // A 24-hour H field gives "1". An h field, or no hour field at all, gives "0".
  info_[LOCALE_ITIME] = (hour != nullptr && hour->field == u'H') ? u"1" : u"0";
  info_[LOCALE_ITLZERO] = countOf(hour) >= 2 ? u"1" : u"0";
  // The time marker counts as leading when tt precedes every hour field, as in "tt h:mm", which
  // gives "1".
  const PictureToken* first = FirstField(timeTokens, u"hHt");
  info_[LOCALE_ITIMEMARKPOSN] = (first != nullptr && first->field == u't') ? u"1" : u"0";
}

const std::u16string* LocaleData::Info(LCTYPE type) const {
  const auto found = info_.find(type);
  // The pointer is null for any type never stored in the table.
  return found == info_.end() ? nullptr : &found->second;
}

const std::u16string& LocaleData::InfoOrEmpty(LCTYPE type) const {
  // A function-local static keeps the returned reference valid for the program's life.
  static const std::u16string kEmpty;
  const std::u16string* text = Info(type);
  return text == nullptr ? kEmpty : *text;
}

const std::u16string& LocaleData::DayName(int dayOfWeek) const {
  // (dayOfWeek + 6) % 7 maps Sunday 0 to 6, which is SDAYNAME7 (Sunday), and Monday 1 to 0, which
  // is SDAYNAME1.
  return InfoOrEmpty(LOCALE_SDAYNAME1 + static_cast<LCTYPE>((dayOfWeek + 6) % 7));
}

const std::u16string& LocaleData::AbbrevDayName(int dayOfWeek) const {
  return InfoOrEmpty(LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>((dayOfWeek + 6) % 7));
}

const std::u16string& LocaleData::MonthName(int month, MonthForm form) const {
  // When ICU gave no format-form name for this month, MonthForm::WithDay falls back to the
  // stand-alone name.
  if (form == MonthForm::WithDay && !monthsWithDay_[static_cast<std::size_t>(month - 1)].empty()) {
    return monthsWithDay_[static_cast<std::size_t>(month - 1)];
  }
  return InfoOrEmpty(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month - 1));
}

const std::u16string& LocaleData::AbbrevMonthName(int month) const {
  return InfoOrEmpty(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(month - 1));
}

}  // namespace platform
