#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/RegistryText.h"
#include "registry/RootKeys.h"

namespace platform {
namespace {

// DEL (0x7F) counts as a control character and is escaped as well.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsLead(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrail(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends text as UTF-8, passing every code unit that cannot be written as
// it stands to escape(): control characters, unpaired surrogates and the
// characters the caller names.
template <class Escape>
void AppendText(std::string& out, std::u16string_view text, std::u16string_view special, Escape escape) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A valid surrogate pair is converted as one character and both of its units are consumed.
    if (IsLead(c) && i + 1 < text.size() && IsTrail(text[i + 1])) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (IsControl(c) || IsLead(c) || IsTrail(c) || special.find(c) != std::u16string_view::npos) {
      escape(out, c);
    } else {
      out += Utf16ToUtf8(text.substr(i, 1));
    }
  }
}

// Writes four uppercase digits, for example '%' as "0025". The parser accepts either case.
void AppendHex4(std::string& out, char16_t c) {
  char buffer[5];
  std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(c));
  out += buffer;
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  AppendText(out, text, u"\\\"", [](std::string& o, char16_t c) {
    switch (c) {
      case u'\\':
        o += "\\\\";
        break;
      case u'"':
        o += "\\\"";
        break;
      case u'\n':
        o += "\\n";
        break;
      case u'\r':
        o += "\\r";
        break;
      case u'\t':
        o += "\\t";
        break;
      default:
        o += "\\u";
        AppendHex4(o, c);
        break;
    }
  });
  out += '"';
}

// Writes lowercase pairs separated by single spaces. Empty data writes nothing, which reads back
// as zero bytes.
void AppendHexBytes(std::string& out, std::span<const std::uint8_t> data) {
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out += ' ';
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
  }
}

// The text of a string value when its bytes are exactly that text and one
// terminator, with no other NUL; otherwise the value is written as hex.
bool SingleString(std::span<const std::uint8_t> data, std::u16string& text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  text.assign(data.size() / 2, u'\0');
  std::memcpy(text.data(), data.data(), data.size());
  if (text.back() != u'\0') return false;
  text.pop_back();
  return text.find(u'\0') == std::u16string::npos;
}

// The strings of a multi-string value: each with its terminator, then one
// more terminator. Empty strings inside the list are kept as they are.
bool StringList(std::span<const std::uint8_t> data, std::vector<std::u16string>& list) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  std::u16string units(data.size() / 2, u'\0');
  std::memcpy(units.data(), data.data(), data.size());
  if (units.back() != u'\0') return false;
  units.pop_back();
  // The last string needs its own terminator as well. Without it, "a",0 fails here and is written
  // as hex(7).
  if (!units.empty() && units.back() != u'\0') return false;
  std::size_t start = 0;
  // units ends in a zero unit here, so find never returns npos inside the loop.
  while (start < units.size()) {
    const std::size_t end = units.find(u'\0', start);
    list.emplace_back(units.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string FormatKeyHeader(KeyId root, std::span<const std::u16string> parts) {
  std::string out = "[" + Utf16ToUtf8(RootName(root));
  for (const std::u16string& part : parts) {
    out += '\\';
    // In key names only '%' is named. Control characters and lone surrogates are also escaped as
    // %XXXX.
    AppendText(out, part, u"%", [](std::string& o, char16_t c) {
      o += '%';
      AppendHex4(o, c);
    });
  }
  out += ']';
  return out;
}

std::string FormatValueLine(const TextValue& value) {
  std::string out;
  // An empty name is the default value, written @ as the parser requires.
  if (value.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, value.name);
  }
  out += " = ";
  std::u16string text;
  std::vector<std::u16string> list;
  // The string forms are chosen only when SingleString or StringList accepts the bytes. Everything
  // else falls through to binary or hex(N).
  if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && SingleString(value.data, text)) {
    out += value.type == REG_SZ ? "sz:" : "expand_sz:";
    AppendQuoted(out, text);
  } else if (value.type == REG_MULTI_SZ && StringList(value.data, list)) {
    out += "multi_sz:";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ", ";
      AppendQuoted(out, list[i]);
    }
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    std::uint32_t number = 0;
    std::memcpy(&number, value.data.data(), 4);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08" PRIX32, number);
    out += "dword:";
    out += buffer;
  } else if (value.type == REG_BINARY) {
    out += "binary:";
    AppendHexBytes(out, value.data);
  } else {
    out += "hex(" + std::to_string(value.type) + "):";
    AppendHexBytes(out, value.data);
  }
  return out;
}

// Each key is preceded by a blank line, and every line, values included, ends with '\n'.
std::string FormatRegistryText(const RegistryDocument& document) {
  std::string out(kRegistryTextSignature);
  out += '\n';
  for (const TextKey& key : document.keys) {
    out += '\n';
    out += FormatKeyHeader(key.root, key.parts);
    out += '\n';
    for (const TextValue& value : key.values) {
      out += FormatValueLine(value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform
