#pragma once
// The handheld's date and time pictures ("dddd, MMMM d, yyyy", "h:mm tt"):
// reading them into fields and literal text, and formatting a SYSTEMTIME
// with them. Pictures come from programs and from the registry, so any
// text is accepted: what is not a field is copied as it stands.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "locale/LocaleData.h"
#include "platform/Types.h"

namespace platform {

enum class PictureKind { Date, Time };

struct PictureToken {
  char16_t field = 0;     // the picture letter, or 0 for literal text
  std::size_t count = 0;  // how many times the letter is repeated
  std::u16string text;    // literal text with its quotes resolved

  bool operator==(const PictureToken&) const = default;
};

// Splits text into fields (runs of one letter isField accepts) and literal
// text. Text between single quotes is literal, '' is one quote (inside
// quotes or out), and a quote left open runs to the end. Adjacent literals
// are joined. ICU's patterns and the handheld's pictures share this syntax.
std::vector<PictureToken> TokenizeQuoted(std::u16string_view text, const std::function<bool(char16_t)>& isField);

// Splits a picture into fields and literals. Date pictures know d M y g,
// time pictures h H m s t; any other letter is literal. Text between
// single quotes is literal, '' is one quote (inside quotes or out), and a
// quote left open runs to the end. Adjacent literals are joined.
std::vector<PictureToken> TokenizePicture(std::u16string_view picture, PictureKind kind);

// Writes tokens back as a picture that reads into the same tokens: literal
// text with a letter in it is quoted, and quotes are doubled. (Two runs of
// one letter side by side cannot be told apart in a picture; they read
// back as one.)
std::u16string WritePicture(const std::vector<PictureToken>& tokens);

// Removes the fields drop selects, each with the separator that belongs to
// it: the literal text before it when a field that stays precedes it
// ("h:mm:ss" -> "h:mm"), else the text after it when a field follows
// ("tt h:mm" -> "h:mm"). Text that separates nothing stays.
std::vector<PictureToken> RemoveFields(std::vector<PictureToken> tokens,
                                       const std::function<bool(const PictureToken&)>& drop);

// The SYSTEMTIME fields each formatter reads, checked as the handheld
// checks them: a date from 1601 to 30827 that exists on the calendar, a
// time of at most 23:59:59.999.
bool IsValidDate(const SYSTEMTIME& date);
bool IsValidTime(const SYSTEMTIME& time);

// Formats date with a date picture. The day of the week comes from the
// date, not from wDayOfWeek. Fails with ERROR_INVALID_PARAMETER for an
// invalid date.
Result<std::u16string> FormatDatePicture(std::u16string_view picture, const SYSTEMTIME& date, const LocaleData& locale);

// Formats time with a time picture and GetTimeFormat's TIME_* flags. Fails
// with ERROR_INVALID_PARAMETER for an invalid time.
Result<std::u16string> FormatTimePicture(std::u16string_view picture, const SYSTEMTIME& time, const LocaleData& locale,
                                         DWORD flags);

}  // namespace platform
