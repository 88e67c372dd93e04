/*
 * Checks MatchesPattern's wildcard rules and NamesEqualNoCase's per-character, case-blind
 * comparison.
 */
#include "files/NameMatch.h"

#include <gtest/gtest.h>

#include "files/tests/FilesTestSupport.h"

namespace {

using platform::MatchesPattern;
using platform::testing::Narrow;

// "*.*" and "name.*" also match names with no dot. '?' takes exactly one character, so it fails on
// both the empty name and a two-character name. A pattern without wildcards must match the whole
// name. Case folding covers accented letters too.
TEST(NameMatch, WildcardsMatchWithoutCase) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  };
  const Case cases[] = {
      {u"*", u"anything.txt", true},
      {u"*.*", u"README", true},
      {u"*.*", u"archive.tar.gz", true},
      {u"*.bmp", u"GG_Battery.BMP", true},
      {u"*.bmp", u"GG_Battery.bmp.bak", false},
      {u"GG_*.bmp", u"gg_battery.bmp", true},
      {u"GG_*.bmp", u"GX_battery.bmp", false},
      {u"?", u"a", true},
      {u"?", u"", false},
      {u"?", u"ab", false},
      {u"a?c", u"ABC", true},
      {u"a?c", u"ac", false},
      {u"readme.*", u"README", true},
      {u"readme.*", u"readme.txt", true},
      {u"readme.*", u"readmeX", false},
      {u"*a*b*c*", u"xxAyyBzzC", true},
      {u"*a*b*c*", u"xxAyyCzzB", false},
      {u"**x", u"abcx", true},
      {u"Ünï*", u"ünïcødé", true},
      {u"exact", u"EXACT", true},
      {u"exact", u"exactly", false},
      {u"*ing", u"ing", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << Narrow(c.pattern) << " vs " << Narrow(c.name);
  }
}

// 60 stars followed by a 'b' face 250 'a's and no 'b'. The answer must be false, and a matcher
// that tried every way of splitting the name among the stars would face a huge number of splits
// here.
TEST(NameMatch, ManyStarsBeforeAMissingEndDoNotMatch) {
  const std::u16string pattern = std::u16string(60, u'*') + u"b";
  const std::u16string name(250, u'a');
  EXPECT_FALSE(MatchesPattern(pattern, name));
}

// "ß" folds to no pair of letters, so "straße" is shorter than "STRASSE" and the two differ,
// whereas É and é fold to each other.
TEST(NameMatch, NamesCompareOneCharacterAtATime) {
  EXPECT_TRUE(platform::NamesEqualNoCase(u"My Documents", u"MY DOCUMENTS"));
  EXPECT_TRUE(platform::NamesEqualNoCase(u"ÉTÉ", u"été"));
  EXPECT_FALSE(platform::NamesEqualNoCase(u"STRASSE", u"straße"));
  EXPECT_FALSE(platform::NamesEqualNoCase(u"a", u"ab"));
}

}  // namespace
