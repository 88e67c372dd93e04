/*
 * Tests the process-wide CNibString helper for wide strings: searching, slicing, editing in place,
 * trimming, comparing, formatting and narrow/wide conversion. The fixture takes the shared
 * instance and a 300-character output buffer. Slices and edits are refused for texts longer than
 * 255 characters. Each operation is checked for how it treats null, negative and out-of-range
 * arguments.
 */
#include "foundation/CNibString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CNibStringTest : public ::testing::Test {
 protected:
  // Every test takes the shared instance, so a test that deletes it must assign s again.
  CNibString* s = CNibString::Instance();
  WCHAR out[300] = {};
};

// After DeleteInstance, the next Instance call gives a usable object again.
TEST_F(CNibStringTest, InstanceIsOnePerProcessUntilDeleted) {
  EXPECT_EQ(CNibString::Instance(), s);
  CNibString::DeleteInstance();
  s = CNibString::Instance();
  EXPECT_NE(s, nullptr);
}

TEST_F(CNibStringTest, Find) {
  struct Case {
    const char16_t* text;
    const char16_t* sub;
    int start;
    int expected;
  };
  // Find searches from start and returns the index or -1; a start past the end or below 0 gives
  // -1, while an empty sub matches at index 3, the end of "abc".
  const Case cases[] = {
      {u"abcabc", u"c", 3, 5}, {u"abcabc", u"c", 0, 2}, {u"abc", u"c", 4, -1},
      {u"abc", u"", 3, 3},     {u"abc", u"x", 0, -1},   {u"abc", u"a", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s->Find(c.text, c.sub, c.start), c.expected) << std::string(c.text, c.text + 3) << c.start;
  }
  EXPECT_EQ(s->Find(nullptr, u"a"), -1);
  EXPECT_EQ(s->Find(u"a", nullptr), -1);
}

TEST_F(CNibStringTest, SlicesFollowTheirClampingRules) {
  struct Case {
    const char* name;
    BOOL (*op)(CNibString*, LPWSTR);
    BOOL result;
    const char16_t* expected;
  };
  // Right and Left clamp the count into 0 to the length. Mid fails when start plus count passes
  // the end, leaving the output alone, while MidClamped clamps both. MidFrom fails for a start of
  // 5 on four characters.
  const Case cases[] = {
      {"Right 2", [](CNibString* s, LPWSTR o) { return s->Right(o, u"abcd", 2); }, TRUE, u"cd"},
      {"Right 9", [](CNibString* s, LPWSTR o) { return s->Right(o, u"abcd", 9); }, TRUE, u"abcd"},
      {"Left -3", [](CNibString* s, LPWSTR o) { return s->Left(o, u"abcd", -3); }, TRUE, u""},
      {"Left 9", [](CNibString* s, LPWSTR o) { return s->Left(o, u"abcd", 9); }, TRUE, u"abcd"},
      {"Mid 1,2", [](CNibString* s, LPWSTR o) { return s->Mid(o, u"abcd", 1, 2); }, TRUE, u"bc"},
      {"Mid past end", [](CNibString* s, LPWSTR o) { return s->Mid(o, u"abcd", 3, 2); }, FALSE, u"#"},
      {"MidClamped", [](CNibString* s, LPWSTR o) { return s->MidClamped(o, u"abcd", -2, 99); }, TRUE, u"abcd"},
      {"MidClamped tail", [](CNibString* s, LPWSTR o) { return s->MidClamped(o, u"abcd", 2, 99); }, TRUE, u"cd"},
      {"MidFrom", [](CNibString* s, LPWSTR o) { return s->MidFrom(o, u"abcd", 1); }, TRUE, u"bcd"},
      {"MidFrom past end", [](CNibString* s, LPWSTR o) { return s->MidFrom(o, u"abcd", 5); }, FALSE, u"#"},
  };
  for (const Case& c : cases) {
    // Seeding '#' shows which failing calls leave the output untouched.
    out[0] = u'#';
    out[1] = u'\0';
    EXPECT_EQ(c.op(s, out), c.result) << c.name;
    EXPECT_EQ(std::u16string(out), c.expected) << c.name;
  }
}

TEST_F(CNibStringTest, DeleteAndInsert) {
  struct Case {
    const char16_t* start;
    bool insert;
    int pos;
    int count;
    const char16_t* text;
    const char16_t* expected;
  };
  // Delete clamps: 10 from position 1 removes the rest, a start of 5 removes nothing, and -2 acts
  // as 0. Insert at 9 appends.
  const Case cases[] = {
      {u"abcd", false, 1, 10, nullptr, u"a"},   {u"abcd", false, 5, 1, nullptr, u"abcd"},
      {u"abcd", false, -2, 1, nullptr, u"bcd"}, {u"abcd", false, 1, 2, nullptr, u"ad"},
      {u"abcd", true, 2, 0, u"XY", u"abXYcd"},  {u"abcd", true, 0, 0, u"XY", u"XYabcd"},
      {u"abcd", true, 9, 0, u"XY", u"abcdXY"},
  };
  for (const Case& c : cases) {
    s->Copy(out, c.start);
    EXPECT_TRUE(c.insert ? s->Insert(out, c.text, c.pos) : s->Delete(c.pos, c.count, out));
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

// 255 characters fit and 256 do not, whatever count is asked for; Insert refuses any result that
// would reach 256.
TEST_F(CNibStringTest, TheWorkingCopyLimitRefusesLongTexts) {
  const std::u16string longest(255, u'x');
  const std::u16string tooLong(256, u'x');
  EXPECT_TRUE(s->Left(out, longest.c_str(), 300));
  EXPECT_EQ(s->Len(out), 255);
  EXPECT_FALSE(s->Left(out, tooLong.c_str(), 3));
  EXPECT_FALSE(s->Mid(out, tooLong.c_str(), 0, 1));
  s->Copy(out, longest.c_str());
  EXPECT_FALSE(s->Insert(out, u"y", 0));  // the result would not fit
  EXPECT_EQ(std::u16string(out), longest);
}

// Trim treats tab, CR, LF and the ideographic space U+3000 as spaces.
TEST_F(CNibStringTest, TrimUsesThePlatformsSpaces) {
  s->Copy(out, u"   ");
  s->TrimRight(out);
  EXPECT_EQ(std::u16string(out), u"");
  s->Copy(out, u"  ab ");
  s->TrimLeft(out);
  EXPECT_EQ(std::u16string(out), u"ab ");
  s->Copy(out, u"\t\u3000ab\r\n");
  s->Trim(out);
  EXPECT_EQ(std::u16string(out), u"ab");
}

// Null strings compare as -1, count as empty and have length 0.
TEST_F(CNibStringTest, ComparisonsAndNulls) {
  EXPECT_EQ(s->Compare(u"abc", u"abc"), 0);
  EXPECT_NE(s->Compare(u"abc", u"ABC"), 0);
  EXPECT_EQ(s->CompareNoCase(u"abc", u"ABC"), 0);
  EXPECT_EQ(s->Compare(nullptr, u"a"), -1);
  EXPECT_EQ(s->CompareNoCase(u"a", nullptr), -1);
  EXPECT_TRUE(s->IsEmpty(nullptr));
  EXPECT_TRUE(s->IsEmpty(u""));
  EXPECT_EQ(s->Len(nullptr), 0);
  EXPECT_EQ(s->FirstChar(u"xy"), u'x');
  EXPECT_EQ(s->LastChar(u"xy"), u'y');
  EXPECT_EQ(s->LastChar(u""), u'\0');
  EXPECT_FALSE(s->Copy(nullptr, u"a"));
  EXPECT_FALSE(s->Left(out, nullptr, 1));
}

// %s takes a wide string and %2i pads 7 to " 7"; the conversions map é to the single byte 0xE9 and
// back.
TEST_F(CNibStringTest, FormatAndConversions) {
  EXPECT_TRUE(s->Format(out, u"%s %2i%%", u"Level", 7));
  EXPECT_EQ(std::u16string(out), u"Level  7%");
  EXPECT_TRUE(s->IntToString(out, -42));
  EXPECT_EQ(std::u16string(out), u"-42");
  EXPECT_TRUE(s->NarrowToWide(out, "Caf\xe9"));
  EXPECT_EQ(std::u16string(out), u"Café");
  char narrow[16] = {};
  EXPECT_TRUE(s->WideToNarrow(narrow, u"Café"));
  EXPECT_STREQ(narrow, "Caf\xe9");
}

// With no resource module set, LoadString returns 0, and a null module is refused.
TEST_F(CNibStringTest, LoadStringNeedsAModule) {
  EXPECT_EQ(s->LoadString(out, 1, 10), 0);
  EXPECT_FALSE(s->SetResourceInstance(nullptr));
}

}  // namespace
