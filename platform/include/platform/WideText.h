#pragma once
// Wide (UTF-16) text: the handheld's string calls and the conversions
// between its wide text and the host's UTF-8.

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace platform {

// UTF-8 -> UTF-16. Ill-formed input becomes U+FFFD, never an error.
std::u16string Utf8ToUtf16(std::string_view text);
// Whether text is well-formed UTF-8 (no stray, overlong or surrogate
// sequences), for input that must be refused rather than repaired.
bool IsUtf8(std::string_view text);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Length of a zero-terminated wide string; 0 for null.
std::size_t WideLength(const char16_t* text);
// A view of a zero-terminated wide string; empty for null.
std::u16string_view WideView(const char16_t* text);

// Copies text into dst (capacity in characters, terminator included),
// truncating when it does not fit. Returns false when it was truncated.
bool CopyWide(char16_t* dst, std::size_t capacity, std::u16string_view text);

// Case-insensitive comparison by Unicode simple case folding; <0, 0 or >0.
int CompareWideNoCase(std::u16string_view a, std::u16string_view b);
// Simple case folding, for keys that are compared without case.
std::u16string FoldCase(std::u16string_view text);

// The platform's white-space classification.
bool IsWideSpace(char16_t c);

}  // namespace platform

// The handheld's string calls, for zero-terminated wide text.
int lstrlen(LPCWSTR text);
LPWSTR lstrcpy(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcpyn(LPWSTR dst, LPCWSTR src, int capacity);
LPWSTR lstrcat(LPWSTR dst, LPCWSTR src);
int lstrcmp(LPCWSTR a, LPCWSTR b);
int lstrcmpi(LPCWSTR a, LPCWSTR b);

#define CP_ACP 0
#define CP_UTF8 65001

// CP_ACP is the handheld's Western single-byte code page (Windows-1252):
// one character per byte, as the suite's narrow<->wide conversions expect.
// cchIn/cbIn of -1 converts through the terminator. A zero output size
// returns the size needed. Returns 0 with ERROR_INSUFFICIENT_BUFFER when the
// output does not fit.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int cbIn, LPWSTR out, int cchOut);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR in, int cchIn, LPSTR out, int cbOut, LPCSTR defaultChar,
                        LPBOOL usedDefault);
