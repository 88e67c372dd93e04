/*
 * Reads date and time pictures into tokens and formats a SYSTEMTIME with them. TokenizeQuoted
 * splits text into runs of one field letter and literal text, and TokenizePicture supplies the
 * date or time letter set. FormatDatePicture checks the date, works out the weekday and writes
 * each token from the date and the locale's names. FormatTimePicture checks the time, uses
 * RemoveFields to take out the fields the TIME_* flags drop, together with their separators, and
 * then writes what is left. WritePicture turns tokens back into picture text.
 */
#include "locale/DatePicture.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <chrono>

#include "platform/Locale.h"

namespace platform {
namespace {

// The handheld's FILETIME starts in 1601, and its SYSTEMTIME conversions
// stop at 30827.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

// Case matters: 'M' is a date field but 'm' a time field, and 'H' is a field only in time
// pictures.
bool IsField(char16_t c, PictureKind kind) {
  if (kind == PictureKind::Date) return c == u'd' || c == u'M' || c == u'y' || c == u'g';
  return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
}

// Collects the digits lowest first, then writes zeros up to minDigits and the digits reversed. So
// 7 with minDigits 2 gives "07", and 2024 with minDigits 2 stays "2024", because padding never
// cuts digits.
void AppendNumber(std::u16string& out, unsigned value, std::size_t minDigits) {
  char16_t digits[12];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = n; i < minDigits; ++i) out += u'0';
  while (n > 0) out += digits[--n];
}

// The first character of a time marker ("A" of "AM", "午" of "午前"), whole
// even when it is a surrogate pair.
std::u16string_view FirstCharacter(const std::u16string& text) {
  if (text.empty()) return {};
  // A lead unit followed by a trail unit counts as one character of two units; a lone lead unit is
  // returned by itself.
  const std::size_t length = (text.size() > 1 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1])) ? 2 : 1;
  return std::u16string_view(text).substr(0, length);
}

// Which time fields the flags remove. The marker means nothing on a
// 24-hour clock, so forcing one removes it too.
bool IsDropped(char16_t field, DWORD flags) {
  // TIME_NOSECONDS drops only seconds, TIME_NOMINUTESORSECONDS drops minutes and seconds, and
  // hours are never dropped.
  switch (field) {
    case u'm':
      return (flags & TIME_NOMINUTESORSECONDS) != 0;
    case u's':
      return (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS)) != 0;
    case u't':
      return (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) != 0;
    default:
      return false;
  }
}

}  // namespace

// Works in three passes: mark the fields drop selects, mark the literals that go with them, then
// copy what stays. Example "h:mm:ss" with ss dropped: mm was kept before it, so the ":" before ss
// goes, giving "h:mm". Example "tt h:mm" with tt dropped: no field was kept before it, so the " "
// after it goes.
std::vector<PictureToken> RemoveFields(std::vector<PictureToken> tokens,
                                       const std::function<bool(const PictureToken&)>& drop) {
  std::vector<bool> dropped(tokens.size(), false);
  // drop is asked only about fields, never about literals.
  for (std::size_t i = 0; i < tokens.size(); ++i) dropped[i] = tokens[i].field != 0 && drop(tokens[i]);
  std::vector<bool> keep(tokens.size(), true);
  // Once true this stays true, so it means any kept field earlier, not only the one just before.
  bool keptFieldBefore = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].field == 0) continue;
    if (!dropped[i]) {
      keptFieldBefore = true;
      continue;
    }
    keep[i] = false;
    if (keptFieldBefore) {
      // Walks back over the literal tokens just before the dropped field and stops at the previous
      // field, whether that field is kept or dropped.
      for (std::size_t j = i; j > 0 && tokens[j - 1].field == 0; --j) keep[j - 1] = false;
      continue;
    }
    std::size_t after = i + 1;
    while (after < tokens.size() && tokens[after].field == 0) ++after;
    // When no field follows, the trailing text separates nothing and stays: in "ss' sec'" with ss
    // dropped, " sec" remains.
    if (after < tokens.size()) {
      for (std::size_t j = i + 1; j < after; ++j) keep[j] = false;
    }
  }
  std::vector<PictureToken> kept;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!keep[i]) continue;
    // A removal can leave two literals side by side, and they are merged so the result has no
    // adjacent literals. For "'a'ss'b'" with ss dropped, the result is "ab".
    if (tokens[i].field == 0 && !kept.empty() && kept.back().field == 0) {
      kept.back().text += tokens[i].text;
    } else {
      kept.push_back(std::move(tokens[i]));
    }
  }
  return kept;
}

std::u16string WritePicture(const std::vector<PictureToken>& tokens) {
  std::u16string out;
  for (const PictureToken& token : tokens) {
    if (token.field != 0) {
      out.append(token.count, token.field);
      continue;
    }
    // A literal that holds any letter is quoted so it cannot read back as a field, and its quotes
    // are doubled: "o'clock" becomes "'o''clock'", while ":" is written bare.
    const bool quoted = std::any_of(token.text.begin(), token.text.end(), [](char16_t c) { return u_isalpha(c); });
    if (quoted) out += u'\'';
    for (char16_t c : token.text) {
      out += c;
      if (c == u'\'') out += u'\'';
    }
    if (quoted) out += u'\'';
  }
  return out;
}

std::vector<PictureToken> TokenizeQuoted(std::u16string_view text, const std::function<bool(char16_t)>& isField) {
  std::vector<PictureToken> tokens;
  const auto literal = [&tokens](char16_t c) {
    // Starts a new literal only when there is none yet or the last token is a field, so quoted and
    // unquoted pieces join.
    if (tokens.empty() || tokens.back().field != 0) tokens.emplace_back();
    tokens.back().text += c;
  };
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const char16_t c = text[i];
    if (c == u'\'') {
      // A doubled quote outside quotes is one literal quote and opens nothing.
      if (i + 1 < size && text[i + 1] == u'\'') {
        literal(u'\'');
        i += 2;
        continue;
      }
      // Inside quotes, a doubled quote is one quote and a single quote closes the run. An unclosed
      // run ends at the end of the text: "'h''s" reads as the literal "h's".
      for (++i; i < size; ++i) {
        if (text[i] != u'\'') {
          literal(text[i]);
        } else if (i + 1 < size && text[i + 1] == u'\'') {
          literal(u'\'');
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    if (isField(c)) {
      std::size_t end = i + 1;
      while (end < size && text[end] == c) ++end;
      tokens.push_back({c, end - i, {}});
      i = end;
      continue;
    }
    literal(c);
    ++i;
  }
  return tokens;
}

std::vector<PictureToken> TokenizePicture(std::u16string_view picture, PictureKind kind) {
  return TokenizeQuoted(picture, [kind](char16_t c) { return IsField(c, kind); });
}

bool IsValidDate(const SYSTEMTIME& date) {
  if (date.wYear < kFirstYear || date.wYear > kLastYear) return false;
  // std::chrono keeps months and days in a byte: 268 would pass as 12.
  if (date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 || date.wDay > 31) return false;
  // ok() rejects days past the end of the month: 2023-02-29 fails and 2024-02-29 passes.
  const std::chrono::year_month_day day{std::chrono::year(date.wYear), std::chrono::month(date.wMonth),
                                        std::chrono::day(date.wDay)};
  return day.ok();
}

bool IsValidTime(const SYSTEMTIME& time) {
  // Milliseconds are checked even though no picture field prints them.
  return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

Result<std::u16string> FormatDatePicture(std::u16string_view picture, const SYSTEMTIME& date,
                                         const LocaleData& locale) {
  if (!IsValidDate(date)) return MakeError(ERROR_INVALID_PARAMETER, "the date does not exist");
  const std::chrono::year_month_day ymd{std::chrono::year(date.wYear), std::chrono::month(date.wMonth),
                                        std::chrono::day(date.wDay)};
  // c_encoding counts from 0 for Sunday to 6 for Saturday, and that index is passed to the
  // locale's day names.
  const int dayOfWeek = static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
  const std::vector<PictureToken> tokens = TokenizePicture(picture, PictureKind::Date);
  // A numeric day anywhere in the picture selects the month form used with a day; "ddd" and "dddd"
  // are weekday names and do not count. So "d MMMM" uses WithDay and "MMMM yyyy" uses StandAlone.
  const bool withDay =
      std::any_of(tokens.begin(), tokens.end(), [](const PictureToken& t) { return t.field == u'd' && t.count <= 2; });

  std::u16string out;
  for (const PictureToken& token : tokens) {
    switch (token.field) {
      case u'd':
        if (token.count <= 2) {
          // "d" prints 5 as "5" and "dd" prints it as "05".
          AppendNumber(out, date.wDay, token.count);
        } else {
          out += token.count == 3 ? locale.AbbrevDayName(dayOfWeek) : locale.DayName(dayOfWeek);
        }
        break;
      case u'M':
        if (token.count <= 2) {
          AppendNumber(out, date.wMonth, token.count);
        } else if (token.count == 3) {
          out += locale.AbbrevMonthName(date.wMonth);
        } else {
          out += locale.MonthName(date.wMonth, withDay ? MonthForm::WithDay : MonthForm::StandAlone);
        }
        break;
      case u'y':
        if (token.count <= 2) {
          // "yy" prints 2005 as "05" and "y" prints it as "5".
          AppendNumber(out, date.wYear % 100u, token.count);
        } else {
          // Three or more y's print the whole year padded to 4 digits; a year above 9999 prints
          // all 5 digits.
          AppendNumber(out, date.wYear, 4);
        }
        break;
      case u'g':
        // A run of g's of any length writes the era once.
        out += locale.Era();
        break;
      default:
        // Only literal tokens reach this case, since the date letter set yields no other fields.
        out += token.text;
        break;
    }
  }
  return out;
}

Result<std::u16string> FormatTimePicture(std::u16string_view picture, const SYSTEMTIME& time, const LocaleData& locale,
                                         DWORD flags) {
  if (!IsValidTime(time)) return MakeError(ERROR_INVALID_PARAMETER, "the time does not exist");
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  // Hour 0 shows as 12, 12 as 12 and 13 as 1.
  const unsigned hour12 = time.wHour % 12 == 0 ? 12u : time.wHour % 12u;
  const std::u16string& marker = time.wHour < 12 ? locale.Am() : locale.Pm();

  std::u16string out;
  const auto dropped = [flags](const PictureToken& token) { return IsDropped(token.field, flags); };
  // Fields are removed before formatting, so their separators disappear with them.
  for (const PictureToken& token : RemoveFields(TokenizePicture(picture, PictureKind::Time), dropped)) {
    // Counts are capped at 2, so "hhh" pads like "hh".
    const std::size_t digits = std::min<std::size_t>(token.count, 2);
    switch (token.field) {
      case u'h':
        AppendNumber(out, force24 ? time.wHour : hour12, digits);
        break;
      case u'H':
        AppendNumber(out, time.wHour, digits);
        break;
      case u'm':
        AppendNumber(out, time.wMinute, digits);
        break;
      case u's':
        AppendNumber(out, time.wSecond, digits);
        break;
      case u't':
        // "t" writes the marker's first character and "tt" or longer writes the whole marker.
        out += token.count == 1 ? std::u16string(FirstCharacter(marker)) : marker;
        break;
      default:
        out += token.text;
        break;
    }
  }
  return out;
}

}  // namespace platform
