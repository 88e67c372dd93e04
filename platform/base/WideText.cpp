/*
 * Converts between UTF-8, UTF-16 and the single-byte Windows-1252 code page with ICU's macros. On
 * top of that it provides wide-string calls such as lstrlen, lstrcmpi, MultiByteToWideChar and
 * WideCharToMultiByte. Malformed input becomes U+FFFD instead of failing, except in IsUtf8, which
 * only checks. The two code-page calls treat CP_UTF8 as UTF-8 and any other code page as
 * Windows-1252.
 */
#include "platform/WideText.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "platform/Errors.h"

namespace platform {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    // Each malformed sequence becomes U+FFFD and i moves past it, so the loop always advances.
    U8_NEXT_OR_FFFD(s, i, length, c);
    // A code point above U+FFFF takes a surrogate pair, e.g. U+1F600 becomes D83D DE00.
    if (U_IS_BMP(c)) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative code point for any ill-formed sequence.
    if (c < 0) return false;
  }
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    // A lone surrogate becomes U+FFFD, which is written as the three bytes EF BF BD.
    U16_NEXT_OR_FFFD(text.data(), i, length, c);
    std::uint8_t buffer[4];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, c);  // c is a scalar value, at most 4 bytes
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  return out;
}

std::size_t WideLength(const char16_t* text) {
  if (text == nullptr) return 0;
  return std::char_traits<char16_t>::length(text);
}

std::u16string_view WideView(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

bool CopyWide(char16_t* dst, std::size_t capacity, std::u16string_view text) {
  // With no destination or no room, nothing is written, and the call succeeds only for empty text
  // with a non-null dst.
  if (dst == nullptr || capacity == 0) return text.empty() && dst != nullptr;
  const std::size_t n = std::min(text.size(), capacity - 1);
  text.copy(dst, n);
  dst[n] = u'\0';
  // Returns false when the text was cut: "hello" into capacity 4 leaves "hel".
  return n == text.size();
}

int CompareWideNoCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const int r = u_strCaseCompare(a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                                 static_cast<std::int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
  // If ICU fails, the comparison falls back to case-sensitive code-unit order.
  if (U_FAILURE(status)) return a.compare(b);
  return r;
}

std::u16string FoldCase(std::u16string_view text) {
  // Folding can lengthen text (ß folds to ss), so the buffer starts with slack; on overflow it is
  // resized to the length ICU reports and the fold retried.
  std::u16string out(text.size() + 8, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t n = u_strFoldCase(out.data(), static_cast<std::int32_t>(out.size()), text.data(),
                                         static_cast<std::int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(n));
      continue;
    }
    // Any other failure returns the text unfolded.
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
}

// Tab, line feed, vertical tab, form feed and carriage return count as spaces, as does anything
// ICU calls white space.
bool IsWideSpace(char16_t c) { return (c >= 0x09 && c <= 0x0D) || u_isUWhiteSpace(c); }

namespace {

// Windows-1252: bytes 0x80-0x9F carry typographic characters; the rest of
// the upper half is Latin-1. Undefined positions map to themselves.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Cp1252ToWide(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
}

bool WideToCp1252(char16_t c, char& out) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    out = static_cast<char>(c);
    return true;
  }
  // A character outside ASCII and Latin-1 is looked up in the table, and its byte is its position
  // there plus 0x80.
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == c) {
      out = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace platform

using platform::WideLength;

int lstrlen(LPCWSTR text) { return static_cast<int>(WideLength(text)); }

LPWSTR lstrcpy(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  // move rather than copy allows the two strings to overlap, and the terminator is copied too.
  std::char_traits<char16_t>::move(dst, src, WideLength(src) + 1);
  return dst;
}

LPWSTR lstrcpyn(LPWSTR dst, LPCWSTR src, int capacity) {
  if (dst == nullptr || src == nullptr || capacity <= 0) return nullptr;
  // The copy is cut to capacity - 1 characters and always terminated.
  platform::CopyWide(dst, static_cast<std::size_t>(capacity), platform::WideView(src));
  return dst;
}

LPWSTR lstrcat(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  // src goes in at dst's terminator, so dst needs room for both strings.
  std::char_traits<char16_t>::move(dst + WideLength(dst), src, WideLength(src) + 1);
  return dst;
}

int lstrcmp(LPCWSTR a, LPCWSTR b) {
  const int r = platform::WideView(a).compare(platform::WideView(b));
  // The result is reduced to -1, 0 or 1, and a null string compares as empty.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpi(LPCWSTR a, LPCWSTR b) {
  const int r = platform::CompareWideNoCase(platform::WideView(a), platform::WideView(b));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR in, int cbIn, LPWSTR out, int cchOut) {
  if (in == nullptr || cchOut < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means a terminated string whose terminator is converted too, so "abc" with
  // cbIn -1 counts 4.
  const std::size_t inLength = cbIn < 0 ? std::char_traits<char>::length(in) + 1 : static_cast<std::size_t>(cbIn);
  std::u16string text;
  if (codePage == CP_UTF8) {
    text = platform::Utf8ToUtf16(std::string_view(in, inLength));
  } else {
    text.reserve(inLength);
    for (std::size_t i = 0; i < inLength; ++i) text += platform::Cp1252ToWide(static_cast<unsigned char>(in[i]));
  }
  // cchOut 0 asks only for the length needed.
  if (cchOut == 0) return static_cast<int>(text.size());
  // Output is all or nothing: a buffer too small gets nothing and 0 is returned.
  if (out == nullptr || text.size() > static_cast<std::size_t>(cchOut)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  return static_cast<int>(text.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR in, int cchIn, LPSTR out, int cbOut, LPCSTR defaultChar,
                        LPBOOL usedDefault) {
  if (in == nullptr || cbOut < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t inLength = cchIn < 0 ? WideLength(in) + 1 : static_cast<std::size_t>(cchIn);
  std::string text;
  // usedDefault starts false and turns true once any character had no byte.
  if (usedDefault != nullptr) *usedDefault = FALSE;
  if (codePage == CP_UTF8) {
    text = platform::Utf16ToUtf8(std::u16string_view(in, inLength));
  } else {
    text.reserve(inLength);
    for (std::size_t i = 0; i < inLength; ++i) {
      char c = 0;
      if (!platform::WideToCp1252(in[i], c)) {
        // A character with no Windows-1252 byte becomes the first byte of defaultChar, or '?'.
        c = defaultChar != nullptr ? *defaultChar : '?';
        if (usedDefault != nullptr) *usedDefault = TRUE;
      }
      text += c;
    }
  }
  if (cbOut == 0) return static_cast<int>(text.size());
  if (out == nullptr || text.size() > static_cast<std::size_t>(cbOut)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  return static_cast<int>(text.size());
}
