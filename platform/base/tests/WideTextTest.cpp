#include "platform/WideText.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

TEST(WideText, Utf8AndUtf16RoundTrip) {
  const std::string text =
      "Gr\xc3\xbc\xc3\x9f"
      "e \xe2\x82\xac \xf0\x9f\x94\x8b";  // "Grüße € 🔋"
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"Grüße € 🔋");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

// An invalid UTF-8 byte and a lone high surrogate each become one U+FFFD, and the characters
// around them are kept.
TEST(WideText, IllFormedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xff"
                        "b"),
            u"a\uFFFDb");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xef\xbf\xbd"
            "b");
}

// A NUL byte inside the text counts as valid UTF-8, so the last case gives an explicit length of
// 10 to keep the bytes after it.
TEST(WideText, Utf8IsToldFromIllFormedBytes) {
  struct Case {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x94\x8b",
       true},
      {"a\xff"
       "b",
       false},                      // a byte that never starts a sequence
      {"\xc3", false},              // a sequence cut short
      {"\xc0\xaf", false},          // an overlong form of '/'
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {std::string("nul\0inside", 10), true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsUtf8(c.text), c.utf8) << c.text;
}

// lstrlen of nullptr gives 0, lstrcmpi folds case beyond ASCII, and lstrcpyn's count includes the
// terminator, so a count of 5 copies four characters.
TEST(WideText, StringCalls) {
  char16_t buffer[16] = u"abc";
  lstrcat(buffer, u"DEF");
  EXPECT_EQ(lstrlen(buffer), 6);
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrcmp(buffer, u"abcDEF"), 0);
  EXPECT_LT(lstrcmp(u"abc", u"abd"), 0);
  EXPECT_EQ(lstrcmpi(u"ÄBC", u"äbc"), 0);
  lstrcpyn(buffer, u"truncated", 5);
  EXPECT_EQ(std::u16string(buffer), u"trun");
}

TEST(WideText, CodePageConversions) {
  char16_t wide[8] = {};
  // CP_ACP reads the bytes in the handheld code page, so both bytes map to one UTF-16 unit each.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xe9\x80", 2, wide, 8), 2);
  EXPECT_EQ(wide[0], 0x00E9);
  EXPECT_EQ(wide[1], 0x20AC);
  // A length of -1 makes the terminator part of the input, so the count is 2: the é and the
  // terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa9", -1, nullptr, 0), 2);  // é and the terminator

  char narrow[8] = {};
  BOOL usedDefault = FALSE;
  // A character the code page cannot hold becomes '?', and usedDefault is set to TRUE to report
  // it.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20ac\u4e2d", 2, narrow, 8, nullptr, &usedDefault), 2);
  EXPECT_EQ(narrow[0], '\x80');
  EXPECT_EQ(narrow[1], '?');
  EXPECT_TRUE(usedDefault);

  // Three characters into a two-byte buffer return 0 and set ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(WideText, CaseFoldingAndSpaces) {
  EXPECT_EQ(platform::FoldCase(u"Software\\QUILLON"), u"software\\quillon");
  EXPECT_TRUE(platform::IsWideSpace(u' '));
  EXPECT_TRUE(platform::IsWideSpace(u'\t'));
  // U+3000, the ideographic space, counts as a space just as ASCII blanks do.
  EXPECT_TRUE(platform::IsWideSpace(0x3000));
  EXPECT_FALSE(platform::IsWideSpace(u'x'));
}

}  // namespace
