/*
 * Tests PictureFromIcuPattern, which rewrites ICU date and time patterns into pictures. Some ICU
 * letters map to other letters, some have their counts widened, and fields with no picture
 * counterpart are dropped. Pictures are compared as UTF-8, so a failure prints readable text.
 */
#include "locale/IcuPattern.h"

#include <gtest/gtest.h>

#include "platform/WideText.h"

namespace {

using platform::PictureFromIcuPattern;
using platform::PictureKind;

TEST(IcuPattern, DatePatternsBecomePictures) {
  struct Case {
    const char16_t* pattern;
    const char16_t* picture;
  };
  // These cases map E to d (EEEEE gives ddd), y and yyy to yyyy, L to M, MMMMM to MMM and G to gg.
  // ICU's quoted text becomes a picture quote that takes in the blanks around it, non-letter CJK
  // characters are quoted, and '' stays ''. A dropped field takes its neighbouring literal text
  // with it.
  const Case cases[] = {
      {u"M/d/yy", u"M/d/yy"},
      {u"dd.MM.y", u"dd.MM.yyyy"},
      {u"EEEE, MMMM d, y", u"dddd, MMMM d, yyyy"},
      {u"EEE, MMM d", u"ddd, MMM d"},
      {u"EEEEE d", u"ddd d"},
      {u"EEEE, d 'de' MMMM 'de' y", u"dddd, d' de 'MMMM' de 'yyyy"},
      {u"y年M月d日EEEE", u"yyyy'年'M'月'd'日'dddd"},
      {u"LLLL y", u"MMMM yyyy"},
      {u"MMMMM", u"MMM"},
      {u"G y", u"gg yyyy"},
      {u"yyy-MM-dd", u"yyyy-MM-dd"},
      {u"d 'o''clock'", u"d' o''clock'"},
      {u"d''M", u"d''M"},
      {u"QQQ y", u"yyyy"},            // quarters cannot be shown
      {u"y 'week' w", u"yyyy"},       // nor week numbers, nor their text
      {u"d/M/y HH:mm", u"d/M/yyyy"},  // a time in a date pattern goes too
      {u"e d", u"d"},                 // a weekday number is not a day name
      {u"cccc", u"dddd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf16ToUtf8(PictureFromIcuPattern(c.pattern, PictureKind::Date)),
              platform::Utf16ToUtf8(c.picture))
        << platform::Utf16ToUtf8(c.pattern);
  }
}

TEST(IcuPattern, TimePatternsBecomePictures) {
  struct Case {
    const char16_t* pattern;
    const char16_t* picture;
  };
  // These cases map a and B to tt, K to h and k to H, and the narrow no-break space becomes a
  // plain blank. Zone fields, fractional seconds and date fields are dropped along with the text
  // next to them.
  const Case cases[] = {
      {u"h:mm:ss\u202Fa", u"h:mm:ss tt"},  // ICU's narrow no-break space
      {u"HH:mm:ss", u"HH:mm:ss"},
      {u"Bh:mm:ss", u"tth:mm:ss"},
      {u"a hh:mm", u"tt hh:mm"},
      {u"K:mm", u"h:mm"},
      {u"kk:mm", u"HH:mm"},
      {u"HH:mm:ss zzzz", u"HH:mm:ss"},
      {u"HH:mm:ss.SSS", u"HH:mm:ss"},
      {u"zzzz HH:mm", u"HH:mm"},
      {u"H 'h' mm", u"H' h 'mm"},
      {u"d/M HH:mm", u"HH:mm"},  // a date in a time pattern goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf16ToUtf8(PictureFromIcuPattern(c.pattern, PictureKind::Time)),
              platform::Utf16ToUtf8(c.picture))
        << platform::Utf16ToUtf8(c.pattern);
  }
}

}  // namespace
