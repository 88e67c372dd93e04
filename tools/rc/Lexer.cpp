/*
 * Turns script text into tokens in one pass, tracking the byte position and the current line. Run
 * dispatches on each character. Lines that begin with '#' are captured raw for the parser to
 * interpret. Numbers are range-checked to 32 bits, and quoted strings are decoded to UTF-8 and
 * then validated with Utf8ToUtf16. Tokenize builds a fresh Scanner for each call, and that Scanner
 * holds a reference to the caller's file name only for the duration of that call.
 */
#include "Lexer.h"

#include <cctype>

namespace rc {
namespace {

// Characters are cast to unsigned char because the <cctype> functions are undefined for negative
// values other than EOF.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Returns -1 for a non-hex character. ReadNumber also compares the result against the base, so 'a'
// (10) ends a decimal number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Scanner {
 public:
  Scanner(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // On success the token list ends with an End token, even for empty text; Define relies on this
  // when it counts tokens.
  Outcome<std::vector<Token>> Run() {
    std::vector<Token> tokens;
    // True until the first character on a line that is not blank or inside a comment, so a '#'
    // after leading spaces or a comment still starts a directive.
    bool lineStart = true;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        SkipLine();
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        if (!SkipBlockComment()) return Fail("a comment that starts here is never closed");
        continue;
      }
      // ReadDirective stops before the '\n', so the branch above counts the line and resets
      // lineStart.
      if (c == '#' && lineStart) {
        tokens.push_back(ReadDirective());
        continue;
      }
      lineStart = false;
      if (IsIdentStart(c)) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
        tokens.push_back({TokenKind::Identifier, std::string(text_.substr(start, pos_ - start)), 0, line_});
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
        Token token;
        if (!ReadNumber(token)) return Fail("\"" + token.text + "\" is not a number");
        tokens.push_back(std::move(token));
        continue;
      }
      if (c == '"') {
        Token token{TokenKind::String, "", 0, line_};
        if (auto problem = ReadString(token.text)) return Fail(*problem, token.line);
        tokens.push_back(std::move(token));
        continue;
      }
      // Each of these characters is a one-character Punct token, so the parser can test text[0]
      // alone.
      if (std::string_view("{}()|+-*~,=").find(c) != std::string_view::npos) {
        tokens.push_back({TokenKind::Punct, std::string(1, c), 0, line_});
        ++pos_;
        continue;
      }
      // Printable ASCII is quoted in the message; any other byte is reported as its decimal value.
      const unsigned char shown = static_cast<unsigned char>(c);
      return Fail(shown >= 0x20 && shown < 0x7f ? "unexpected character '" + std::string(1, c) + "'"
                                                : "unexpected byte " + std::to_string(shown));
    }
    tokens.push_back({TokenKind::End, "", 0, line_});
    return {std::move(tokens), std::nullopt};
  }

 private:
  // Returns '\0' past the end, so lookahead near the end of the text never indexes out of range.
  char Peek(std::size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  // A line of 0 means the line the scanner is on now.
  Outcome<std::vector<Token>> Fail(const std::string& message, int line = 0) const {
    return {std::nullopt, Diagnostic{{file_, line != 0 ? line : line_}, message}};
  }

  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  // On an unclosed comment line_ is set back to the opening line, so the error names the line
  // where the comment began.
  bool SkipBlockComment() {
    const int startLine = line_;
    pos_ += 2;
    while (pos_ + 1 < text_.size()) {
      if (text_[pos_] == '*' && text_[pos_ + 1] == '/') {
        pos_ += 2;
        return true;
      }
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    line_ = startLine;
    return false;
  }

  // A directive runs to the end of its line; a backslash before the line
  // break continues it, as in C. Comments inside it are dropped.
  Token ReadDirective() {
    // The token text excludes the '#'. A continuation or a block comment becomes one space, and
    // line_ still advances so that later tokens keep their true lines.
    Token token{TokenKind::Directive, "", 0, line_};
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      if (text_[pos_] == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'))) {
        pos_ += Peek(1) == '\r' ? 3 : 2;
        ++line_;
        token.text += ' ';
        continue;
      }
      if (text_[pos_] == '/' && Peek(1) == '/') {
        SkipLine();
        break;
      }
      if (text_[pos_] == '/' && Peek(1) == '*') {
        // An unclosed comment ends the directive at that point.
        if (!SkipBlockComment()) break;
        token.text += ' ';
        continue;
      }
      token.text += text_[pos_++];
    }
    return token;
  }

  // Decimal or 0x hexadecimal; C suffixes (u, l) are accepted and ignored
  // so that headers shared with C++ read as they are.
  bool ReadNumber(Token& token) {
    // Example: "0x1Fu" reads 31. "12ab" fails as trailing, "0x" fails as empty and "4294967296"
    // fails as overflow. Each failure still consumes the whole word, so token.text holds it for
    // the message.
    token = {TokenKind::Number, "", 0, line_};
    const std::size_t start = pos_;
    int base = 10;
    if (text_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      pos_ += 2;
    }
    const std::size_t digits = pos_;
    std::uint64_t value = 0;
    bool overflow = false;
    while (pos_ < text_.size()) {
      const int d = HexValue(text_[pos_]);
      if (d < 0 || d >= base) break;
      value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
      // The overflow flag stays set once raised, and further digits keep being consumed so that
      // the whole word ends up in the message.
      if (value > 0xffffffffull) overflow = true;
      ++pos_;
    }
    const bool empty = pos_ == digits;
    while (pos_ < text_.size() &&
           (text_[pos_] == 'u' || text_[pos_] == 'U' || text_[pos_] == 'l' || text_[pos_] == 'L'))
      ++pos_;
    // Identifier characters left after the digits and suffixes make the token not a number.
    const bool trailing = pos_ < text_.size() && IsIdentChar(text_[pos_]);
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    token.text = std::string(text_.substr(start, pos_ - start));
    // When the function returns true the value is within 0..0xffffffff, so this signed conversion
    // is exact.
    token.number = static_cast<std::int64_t>(value);
    return !empty && !trailing && !overflow;
  }

  // Reads a quoted string into UTF-8, decoding C escapes and \uXXXX.
  std::optional<std::string> ReadString(std::string& out) {
    // Returns a problem message or nullopt. A raw newline or the end of the text before the
    // closing quote is an error.
    ++pos_;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') return "a string that starts here is not closed on its line";
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return "a string that starts here is not closed on its line";
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '0':
          out += '\0';
          break;
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case '\'':
          out += '\'';
          break;
        case 'x':
        case 'u': {
          const int count = e == 'x' ? 2 : 4;
          char32_t code = 0;
          for (int i = 0; i < count; ++i) {
            const int d = pos_ < text_.size() ? HexValue(text_[pos_]) : -1;
            if (d < 0) return std::string("\\") + e + " needs " + std::to_string(count) + " hexadecimal digits";
            code = code * 16 + static_cast<char32_t>(d);
            ++pos_;
          }
          if (code >= 0xd800 && code <= 0xdfff) return "\\u cannot name a surrogate";
          AppendUtf8(out, code);
          break;
        }
        default:
          return std::string("unknown escape \\") + e;
      }
    }
    // Raw bytes copied from the script may be ill-formed, so the decoded text is checked by
    // converting it and discarding the result.
    std::u16string check;
    if (!Utf8ToUtf16(out, check)) return "the string is not valid UTF-8";
    return std::nullopt;
  }

  std::string_view text_;
  const std::string& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

// The Scanner borrows fileName by reference, which is sound because it does not outlive this call.
Outcome<std::vector<Token>> Tokenize(std::string_view text, const std::string& fileName) {
  return Scanner(text, fileName).Run();
}

// Example: 0xE9 gives 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9. The input range is not
// checked here.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The lead byte fixes how many continuation bytes follow. Each continuation byte contributes 6
// bits, and the output is cleared first.
bool Utf8ToUtf16(std::string_view text, std::u16string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    int extra = 0;
    if (b < 0x80) {
      code = b;
    } else if ((b & 0xe0) == 0xc0) {
      code = b & 0x1f;
      extra = 1;
    } else if ((b & 0xf0) == 0xe0) {
      code = b & 0x0f;
      extra = 2;
    } else if ((b & 0xf8) == 0xf0) {
      code = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // All extra continuation bytes must lie before the end of the text.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Rejects overlong forms (for example C0 80, which decodes to 0, below 0x80), values above
    // U+10FFFF and surrogate code points.
    const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
    // 0xF600, which gives 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xd800 + (code >> 10));
      out += static_cast<char16_t>(0xdc00 + (code & 0x3ff));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace rc
