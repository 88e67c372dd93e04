#pragma once
// The registry's text format, written by `reg export` and read by
// `reg import`. It is line-based UTF-8:
//
//   Voltora registry export 1
//   ; comment lines start with a semicolon
//   [HKEY_CURRENT_USER\Software\Quillon]
//   @ = sz:"the default value"
//   "Count" = dword:0x0000002A
//   "Logo" = binary:89 50 4e 47
//   "Paths" = multi_sz:"\\Windows", "\\My Documents"
//   "Odd" = hex(1):41 00 42
//
// The first line names the format and its version. A header names a key
// by its root (long or short name) and path; the values below it belong to
// it. Each value line is a name (@ for the default value, otherwise a quoted
// string), '=', a type and ':' and the data. Types: sz, expand_sz and
// multi_sz hold text; dword a number (hex with 0x, or decimal); binary hex
// bytes; hex(N) the raw bytes of a value of type N. Any value whose bytes a
// text form would not give back exactly (a string without its terminator, a
// DWORD of another size) is written as hex(N), so an export reads back to the
// very same bytes.
//
// Quoted strings escape \\ \" \n \r \t and any other code unit as \uXXXX
// (control characters, unpaired surrogates). Key names cannot hold a
// backslash; in headers '%' and the characters strings would escape are
// written %XXXX.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "registry/RegistrySchema.h"

namespace platform {

inline constexpr std::string_view kRegistryTextSignature = "Voltora registry export 1";

struct TextValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const TextValue&) const = default;
};

struct TextKey {
  KeyId root = 0;
  std::vector<std::u16string> parts;  // the path below the root
  std::vector<TextValue> values;
  bool operator==(const TextKey&) const = default;
};

struct RegistryDocument {
  std::vector<TextKey> keys;
  bool operator==(const RegistryDocument&) const = default;
};

// "[HKEY_CURRENT_USER\Software\Quillon]"
std::string FormatKeyHeader(KeyId root, std::span<const std::u16string> parts);
// "\"Count\" = dword:0x0000002A"
std::string FormatValueLine(const TextValue& value);
// The whole document, signature first, a blank line before each key.
std::string FormatRegistryText(const RegistryDocument& document);

// The data of a dword and of a binary value on their own, for tools that take
// one value: "42" or "0x2A"; "0a ff 3c" or "0aff3c".
Result<std::uint32_t> ParseDwordText(std::string_view text);
Result<std::vector<std::uint8_t>> ParseHexText(std::string_view text);

// Reads a document. The first problem is an ERROR_INVALID_DATA whose message
// starts with "line N: ".
Result<RegistryDocument> ParseRegistryText(std::string_view text);

}  // namespace platform
