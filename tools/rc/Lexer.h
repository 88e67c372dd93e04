#pragma once
// Splits a resource script into tokens. Lines that start with '#' are
// directives and come out whole, so that the parser can read #define and
// #include lines the way a C preprocessor would. Everything else is free
// form: identifiers, numbers, quoted strings and single punctuation
// characters, each with the line it started on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct, Directive, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, punctuation, directive line, or decoded UTF-8 string
  std::int64_t number = 0;
  int line = 0;
};

// Tokenizes text; a bad character, an unterminated string or comment, an
// unknown escape or ill-formed UTF-8 is a problem naming its line.
Outcome<std::vector<Token>> Tokenize(std::string_view text, const std::string& fileName);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-8 to UTF-16; false when text is not well-formed UTF-8.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);

}  // namespace rc
