/*
 * Reads the registry text format into a RegistryDocument. ParseRegistryText splits the input at
 * each '\n', rejects lines holding a NUL byte or bad UTF-8, trims them, skips blank and ';' lines,
 * and requires the signature before anything else. It then hands lines starting with '[' to
 * ParseHeader and all other lines to ParseValue, adding each value to the key of the nearest
 * header above it. LineReader walks one line left to right and skips spaces and tabs before each
 * token; ParseValue, ParseDwordText and ParseHexText are all built on it. Helpers report
 * ERROR_INVALID_DATA, and the document reader puts the line number in front of their message.
 */
#include <unicode/utf8.h>

#include <charconv>
#include <cstring>
#include <string>

#include "base/TextTrim.h"
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/KeyPath.h"
#include "registry/RegistryText.h"
#include "registry/RootKeys.h"

namespace platform {
namespace {

Error Problem(std::string message) { return MakeError(ERROR_INVALID_DATA, std::move(message)); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for anything that is not a hex digit, so callers test for a negative result; upper
// and lower case are both accepted.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at the start of text, as one UTF-16 code unit.
bool ReadHex4(std::string_view text, char16_t& unit) {
  if (text.size() < 4) return false;
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexDigit(text[static_cast<std::size_t>(i)]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  unit = static_cast<char16_t>(value);
  return true;
}

// Reads one value line, left to right.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // Also consumes trailing blanks, so a line that ends in spaces counts as ended.
  bool AtEnd() {
    SkipBlanks();
    return text_.empty();
  }
  // Leaves the text untouched when the character does not match, so callers can try one
  // alternative after another.
  bool Take(char c) {
    SkipBlanks();
    if (text_.empty() || text_.front() != c) return false;
    text_.remove_prefix(1);
    return true;
  }
  // Returns '\0' at the end of the text, which matches none of the characters the callers compare
  // it against.
  char Peek() {
    SkipBlanks();
    return text_.empty() ? '\0' : text_.front();
  }
  // A word of letters and underscores, such as a type name.
  std::string_view Word() {
    SkipBlanks();
    std::size_t n = 0;
    while (n < text_.size() && ((text_[n] >= 'a' && text_[n] <= 'z') || text_[n] == '_')) ++n;
    const std::string_view word = text_.substr(0, n);
    text_.remove_prefix(n);
    return word;
  }

  Result<std::u16string> Quoted() {
    if (!Take('"')) return Problem("expected a quoted string");
    std::u16string out;
    std::size_t literal = 0;  // bytes of plain text not yet converted
    auto flush = [&] {
      out += Utf8ToUtf16(text_.substr(0, literal));
      text_.remove_prefix(literal);
      literal = 0;
    };
    while (true) {
      if (literal >= text_.size()) return Problem("a quoted string is not closed");
      const char c = text_[literal];
      if (c == '"') {
        flush();
        text_.remove_prefix(1);
        return out;
      }
      if (c != '\\') {
        ++literal;
        continue;
      }
      flush();
      // After flush, text_ starts at the backslash, so fewer than two bytes means nothing follows
      // it.
      if (text_.size() < 2) return Problem("a quoted string ends with a lone backslash");
      const char escaped = text_[1];
      text_.remove_prefix(2);
      switch (escaped) {
        case '\\':
          out += u'\\';
          break;
        case '"':
          out += u'"';
          break;
        case 'n':
          out += u'\n';
          break;
        case 'r':
          out += u'\r';
          break;
        case 't':
          out += u'\t';
          break;
        case 'u': {
          char16_t unit = 0;
          if (!ReadHex4(text_, unit)) return Problem("\\u must be followed by four hex digits");
          out += unit;
          text_.remove_prefix(4);
          break;
        }
        default:
          return Problem(std::string("unknown escape \\") + escaped + " in a quoted string");
      }
    }
  }

  // Takes "0x" or "0X" as hex only when more text follows it. So "0x2A" is 42, while a bare "0x"
  // reads as 0 and leaves "x" behind for the caller to reject. from_chars takes no sign or blanks,
  // so "-1" and "0x 2A" both fail, and a value above 0xFFFFFFFF is reported as out of range.
  Result<std::uint32_t> Number() {
    SkipBlanks();
    std::uint32_t value = 0;
    int base = 10;
    if (text_.size() > 2 && text_[0] == '0' && (text_[1] == 'x' || text_[1] == 'X')) {
      base = 16;
      text_.remove_prefix(2);
    }
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value, base);
    if (error == std::errc::result_out_of_range) return Problem("the number does not fit in 32 bits");
    if (error != std::errc() || end == text_.data()) return Problem("expected a number");
    text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
    return value;
  }

  // Byte pairs may be separated by blanks or run together, because AtEnd skips blanks between
  // pairs. A blank inside a pair, an odd digit count or a non-hex character fails. Empty input
  // gives zero bytes.
  Result<std::vector<std::uint8_t>> HexBytes() {
    std::vector<std::uint8_t> bytes;
    while (!AtEnd()) {
      const int high = HexDigit(text_.front());
      const int low = text_.size() > 1 ? HexDigit(text_[1]) : -1;
      if (high < 0 || low < 0) return Problem("binary data must be pairs of hex digits, such as 0a ff 3c");
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
      text_.remove_prefix(2);
    }
    return bytes;
  }

 private:
  void SkipBlanks() {
    while (!text_.empty() && IsBlank(text_.front())) text_.remove_prefix(1);
  }
  std::string_view text_;
};

// Copies the UTF-16 units in native byte order and adds one zero unit as a terminator. For
// example, "ab" becomes 6 bytes.
std::vector<std::uint8_t> StringBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes(text.size() * 2 + 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

// Accepts exactly: a name, '=', a type word, ':', the data, and nothing after the data.
Result<TextValue> ParseValue(std::string_view line) {
  LineReader reader(line);
  TextValue value;
  // '@' is the only spelling of the default value, since an explicit "" is rejected below. This
  // matches the writer, which emits @ for an empty name.
  if (reader.Take('@')) {
    value.name.clear();
  } else if (reader.Peek() == '"') {
    auto name = reader.Quoted();
    if (!name) return name.error();
    if (name->empty()) return Problem("the default value is written @, not \"\"");
    if (name->find(u'\0') != std::u16string::npos) return Problem("a value name cannot contain U+0000");
    value.name = std::move(name.value());
    if (auto checked = CheckValueName(value.name); !checked) return Problem(checked.error().message);
  } else {
    return Problem("expected a [key] header, a value (\"name\" = type:data or @ = type:data) or a ; comment");
  }
  if (!reader.Take('=')) return Problem("expected '=' after the value name");
  const std::string_view type = reader.Word();
  // Any 32-bit type number is accepted. The data is then read by the final branch as hex bytes,
  // whatever N is.
  if (type == "hex") {
    if (!reader.Take('(')) return Problem("hex must give its type number, as in hex(7):");
    auto number = reader.Number();
    if (!number) return number.error();
    if (!reader.Take(')')) return Problem("expected ')' after the type number");
    value.type = *number;
  } else if (type == "sz") {
    value.type = REG_SZ;
  } else if (type == "expand_sz") {
    value.type = REG_EXPAND_SZ;
  } else if (type == "multi_sz") {
    value.type = REG_MULTI_SZ;
  } else if (type == "dword") {
    value.type = REG_DWORD;
  } else if (type == "binary") {
    value.type = REG_BINARY;
  } else {
    return Problem("unknown value type \"" + std::string(type) +
                   "\"; use sz, expand_sz, multi_sz, dword, binary or hex(N)");
  }
  if (!reader.Take(':')) return Problem("expected ':' after the value type");

  // type still points at the word taken from the line, so comparing it again chooses how the data
  // is read.
  if (type == "sz" || type == "expand_sz") {
    auto text = reader.Quoted();
    if (!text) return text.error();
    value.data = StringBytes(*text);
  } else if (type == "multi_sz") {
    std::u16string units;
    bool first = true;
    // Each string gets its own terminator, and StringBytes adds the final one. For example,
    // "\\Windows", "\\My Documents" becomes \Windows, 0, \My Documents, 0, 0. Nothing after ':'
    // gives a single zero unit (2 bytes), which the writer turns back into an empty list.
    while (!reader.AtEnd()) {
      // A trailing comma fails in Quoted with "expected a quoted string".
      if (!first && !reader.Take(',')) return Problem("strings of a multi_sz value are separated by commas");
      first = false;
      auto text = reader.Quoted();
      if (!text) return text.error();
      units += *text;
      units += u'\0';
    }
    value.data = StringBytes(units);
  } else if (type == "dword") {
    auto number = reader.Number();
    if (!number) return number.error();
    value.data.resize(4);
    // Stores the number in native byte order, the same order FormatValueLine reads it back in.
    std::memcpy(value.data.data(), &*number, 4);
  } else {
    auto bytes = reader.HexBytes();
    if (!bytes) return bytes.error();
    value.data = std::move(bytes.value());
  }
  if (!reader.AtEnd()) return Problem("unexpected text after the value");
  return value;
}

// The caller has already seen the leading '['. The root is the text up to the first backslash. The
// rest is decoded, with %XXXX turned into a single code unit and everything else read as UTF-8,
// and then split into parts by SplitKeyPath.
Result<TextKey> ParseHeader(std::string_view line) {
  if (line.size() < 2 || line.back() != ']') return Problem("a key header must end with ]");
  const std::string_view path = line.substr(1, line.size() - 2);
  const std::size_t rootEnd = path.find('\\');
  const std::string rootName(path.substr(0, rootEnd));
  const auto root = RootByName(Utf8ToUtf16(rootName));
  if (!root) {
    return Problem("\"" + rootName +
                   "\" is not a root key; use HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
  }
  TextKey key;
  key.root = *root;
  // A header with no backslash, such as "[HKCU]", names the root itself and has no parts.
  if (rootEnd == std::string_view::npos) return key;
  std::u16string rest;
  std::string_view text = path.substr(rootEnd + 1);
  // For example, "A%0025B" decodes to "A%B".
  while (!text.empty()) {
    const std::size_t percent = text.find('%');
    rest += Utf8ToUtf16(text.substr(0, percent));
    if (percent == std::string_view::npos) break;
    char16_t unit = 0;
    if (!ReadHex4(text.substr(percent + 1), unit)) {
      return Problem("'%' in a key name must be followed by four hex digits (write % itself as %0025)");
    }
    // A decoded backslash would otherwise be taken as a path separator by SplitKeyPath.
    if (unit == u'\\' || unit == u'\0') return Problem("a key name cannot contain a backslash or U+0000");
    rest += unit;
    // Skips the '%' and its four hex digits.
    text.remove_prefix(percent + 5);
  }
  auto parts = SplitKeyPath(rest);
  if (!parts) return Problem(parts.error().message);
  if (parts->empty()) return Problem("a key header must not end with a backslash");
  // "[HKCU\Software\]" reaches this line with rest ending in a backslash.
  if (rest.back() == u'\\') return Problem("a key header must not end with a backslash");
  for (std::u16string_view part : *parts) key.parts.emplace_back(part);
  return key;
}

}  // namespace

// Blanks around the number are allowed. Any error from Number is passed on unchanged.
Result<std::uint32_t> ParseDwordText(std::string_view text) {
  LineReader reader(text);
  auto number = reader.Number();
  if (number && !reader.AtEnd()) return Problem("unexpected text after the number");
  return number;
}

// Accepts both forms, "0a ff 3c" and "0aff3c", and also trailing blanks.
Result<std::vector<std::uint8_t>> ParseHexText(std::string_view text) { return LineReader(text).HexBytes(); }

// Lines are counted whether or not they are blank or comments, so N in "line N: " is the line's
// position in the file. A final '\n' adds no extra line, because the loop stops once the text is
// empty.
Result<RegistryDocument> ParseRegistryText(std::string_view text) {
  RegistryDocument document;
  bool signatureSeen = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Replaces the helper's error with a new ERROR_INVALID_DATA whose message carries the line
    // number.
    auto fail = [&](const Error& error) {
      return MakeError(ERROR_INVALID_DATA, "line " + std::to_string(number) + ": " + error.message);
    };
    if (raw.find('\0') != std::string_view::npos) return fail(Problem("the line contains a NUL byte"));
    if (!IsUtf8(raw)) return fail(Problem("the line is not valid UTF-8 text"));
    const std::string_view line = TrimLine(raw);
    // ';' starts a comment only at the start of a trimmed line. A ';' after a value is reported as
    // unexpected text.
    if (line.empty() || line.front() == ';') continue;
    // Comments and blank lines may come before the signature, but any other line there fails.
    if (!signatureSeen) {
      if (line != kRegistryTextSignature) {
        return fail(Problem("a registry file starts with the line \"" + std::string(kRegistryTextSignature) + "\""));
      }
      signatureSeen = true;
      continue;
    }
    if (line.front() == '[') {
      auto key = ParseHeader(line);
      if (!key) return fail(key.error());
      document.keys.push_back(std::move(key.value()));
      continue;
    }
    // The value is parsed before checking for a header, so a malformed line above the first header
    // reports its own problem.
    auto value = ParseValue(line);
    if (!value) return fail(value.error());
    if (document.keys.empty()) return fail(Problem("a value needs a [key] header above it"));
    // Values belong to the most recent header. A key whose header appears twice gives two separate
    // TextKey entries.
    document.keys.back().values.push_back(std::move(value.value()));
  }
  if (!signatureSeen) {
    return MakeError(ERROR_INVALID_DATA,
                     "line 1: a registry file starts with the line \"" + std::string(kRegistryTextSignature) + "\"");
  }
  return document;
}

}  // namespace platform
