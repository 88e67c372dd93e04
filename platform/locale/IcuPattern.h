#pragma once
// ICU's date and time patterns ("EEEE, d 'de' MMMM 'de' y", "h:mm:ss a")
// rewritten as the handheld's pictures ("dddd, d' de 'MMMM' de 'yyyy",
// "h:mm:ss tt"), for the locale's formats.

#include <string>
#include <string_view>

#include "locale/DatePicture.h"

namespace platform {

// Converts an ICU pattern into a picture of the given kind. Fields the
// handheld's pictures cannot express (time zones, fractions of a second,
// week numbers) and fields of the other kind are dropped with their
// separator. A one- or three-or-more-letter year becomes yyyy; day periods
// ("a", "B") become the time marker tt. No-break spaces in the pattern
// become plain spaces, since a picture is plain text the owner may edit.
std::u16string PictureFromIcuPattern(std::u16string_view pattern, PictureKind kind);

}  // namespace platform
