/*
 * Checks the handheld-style wide printf family: FormatWideString conversions, flags, widths and
 * precisions, narrow text read through the handheld code page, and how StringCchPrintf, _snwprintf
 * and wsprintf cut output at their limits. Results are turned into UTF-8 so expectations can be
 * written as narrow strings.
 */
#include "platform/WideFormat.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/WideText.h"

namespace {

// Hands the initializer_list to FormatWideString as a span and converts the wide result to UTF-8,
// so each case compares against a plain narrow literal.
std::string Fmt(const char16_t* format, std::initializer_list<platform::FormatArg> args) {
  return platform::Utf16ToUtf8(platform::FormatWideString(format, std::span(args.begin(), args.size())));
}

TEST(WideFormat, ConversionsAsTheHandheldPrintsThem) {
  struct Case {
    const char16_t* format;
    std::initializer_list<platform::FormatArg> args;
    const char* expected;
  };
  // A DWORD with every bit set prints as 4294967295 under %lu but as -1 under %d, because %d reads
  // it as a signed 32-bit value.
  const DWORD big = 0xFFFFFFFFu;
  const Case cases[] = {
      {u"%s=%d", {u"Level", 42}, "Level=42"},
      {u"%i%%", {-7}, "-7%"},
      {u"%2i:%02i", {5, 7}, " 5:07"},
      {u"%u %lu", {3000000000u, big}, "3000000000 4294967295"},
      {u"%x %X %08X", {255, 255, 0xBEEF}, "ff FF 0000BEEF"},
      {u"%x", {-1}, "ffffffff"},
      {u"%d", {big}, "-1"},
      {u"%I64d %lld", {LLONG_MIN, 1234567890123LL}, "-9223372036854775808 1234567890123"},
      {u"%.1f %.2f %.3f", {1.25, 2.0, 3.14159}, "1.2 2.00 3.142"},
      {u"%-6s|%6s|", {u"ab", u"cd"}, "ab    |    cd|"},
      {u"%.2s", {u"abcdef"}, "ab"},
      {u"%S and %s", {"narrow", u"wide"}, "narrow and wide"},
      {u"%c%c", {u'O', static_cast<char16_t>(0x20AC)}, "O\u20ac"},
      {u"%*d|%-*d|", {4, 1, 3, 2}, "   1|2  |"},
      {u"%s", {static_cast<const char16_t*>(nullptr)}, "(null)"},
      {u"100%", {}, "100%"},
      {u"%q stays", {}, "%q stays"},
      {u"%d and %d", {1}, "1 and 0"},
  };
  for (const Case& c : cases) {
    // On failure the message names the format that failed.
    EXPECT_EQ(Fmt(c.format, c.args), c.expected) << platform::Utf16ToUtf8(c.format);
  }
}

TEST(WideFormat, NarrowTextIsReadInTheHandheldCodePage) { EXPECT_EQ(Fmt(u"%S", {"caf\xe9 \x80"}), "caf\u00e9 \u20ac"); }

TEST(WideFormat, OutputIsBoundedByTheDestination) {
  char16_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Capacity 5 holds four characters plus the terminator, so "abc-123" is cut to "abc-" and the
  // call reports the buffer as too small.
  EXPECT_EQ(StringCchPrintf(buffer, 5, u"%s-%d", u"abc", 123), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buffer), u"abc-");
  EXPECT_EQ(buffer[5], u'#');  // nothing written past the capacity

  EXPECT_EQ(StringCchPrintf(buffer, 8, u"%d", 42), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"42");

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // With count 4 and a longer string, exactly four characters are written with no terminator and
  // the call returns -1, which leaves buffer[4] as '#'.
  EXPECT_EQ(_snwprintf(buffer, 4, u"%s", u"abcdef"), -1);
  EXPECT_EQ(std::u16string_view(buffer, 5), u"abcd#");
  EXPECT_EQ(_snwprintf(buffer, 4, u"%s", u"ab"), 2);
  EXPECT_EQ(std::u16string(buffer), u"ab");
}

// wsprintf stops at 1023 characters plus a terminator even though the buffer has room for 2000,
// and returns the count it wrote.
TEST(WideFormat, WsprintfStopsAtTheHandheldLimit) {
  std::u16string longText(3000, u'x');
  std::u16string buffer(2000, u'#');
  const int n = wsprintf(buffer.data(), u"%s", longText.c_str());
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(buffer[1023], u'\0');
  EXPECT_EQ(buffer[1024], u'#');
}

// A width and precision far beyond the buffer still end with 15 characters and a terminator in a
// buffer of 16.
TEST(WideFormat, HugeWidthsAndPrecisionsStayBounded) {
  char16_t buffer[16];
  EXPECT_EQ(StringCchPrintf(buffer, 16, u"%999999999d|%.99999999f", 1, 1.0), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(platform::WideLength(buffer), 15u);
}

}  // namespace
