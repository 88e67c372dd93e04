/*
 * Turns a resource script into a list of compiled resources. ParseText tokenizes the whole script,
 * and ParseStatements walks tokens_ through pos_, sending each keyword to a parser that reads its
 * block, encodes it and passes it to Add, which refuses a second resource with the same type and
 * name. Directives fill symbols_, both from the script and from headers read by IncludeHeader with
 * file_ and folder_ swapped, so later expressions can use those names. Strings and menu bar
 * references are only gathered while parsing; Finish, run after the last statement, groups the
 * strings into blocks and checks each menu bar against its menu. Fail keeps the first problem in
 * problem_ and returns false, which unwinds every caller.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <utility>

namespace rc {
namespace {

// Checked against the number of headers already read, before the lookup, so once 256 are held even
// a repeated include fails.
constexpr std::size_t kMaxHeaders = 256;
// Deeper nesting is refused by the platform's menu reader, and parentheses
// nested further than anyone writes would only cost stack.
constexpr int kMaxMenuDepth = 16;
// Bounds the recursion through ParseUnary and parenthesised ParsePrimary; for example, 65 nested
// '(' fail.
constexpr int kMaxExpressionDepth = 64;

// Maps a word after `language` to the number ParseLanguage stores. Localize turns that number into
// an id offset, so french (12) moves id 5 to 12005.
struct LanguageName {
  const char* name;
  int language;
};
// The suite's languages, by the primary language ids that name them.
constexpr LanguageName kLanguages[] = {{"english", 9},  {"catalan", 3}, {"chinese", 4}, {"german", 7},
                                       {"spanish", 10}, {"french", 12}, {"italian", 16}};

// Control class words map to numbered class ids written into the dialog. Any other class must be
// given as a name in quotes.
struct ClassAtom {
  const char* name;
  std::uint16_t atom;
};
constexpr ClassAtom kClassAtoms[] = {{"button", 0x80},  {"edit", 0x81},      {"static", 0x82},
                                     {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85}};

struct MenuFlag {
  const char* name;
  std::uint16_t flag;
};
// Bits ORed into an item's flags. EncodeMenu adds the popup bit (0x10) and end bit (0x80), which
// none of these use.
constexpr MenuFlag kMenuFlags[] = {{"grayed", 0x1},        {"disabled", 0x2},   {"checked", 0x8},
                                   {"menubarbreak", 0x20}, {"menubreak", 0x40}, {"help", 0x4000}};

// Each string token was validated by the lexer, and a concatenation of valid UTF-8 is valid too,
// so the result can be ignored.
std::u16string ToWide(const std::string& utf8) {
  std::u16string wide;
  Utf8ToUtf16(utf8, wide);  // the lexer has checked the encoding
  return wide;
}

// The directive lines of a C or C++ header: comments and string literals
// are skipped so that only real `#` lines are seen.
std::vector<std::pair<int, std::string>> HeaderDirectives(std::string_view text) {
  // Pairs of the line where the logical line began and the text after '#'.
  std::vector<std::pair<int, std::string>> directives;
  std::string line;
  int lineNumber = 1;
  int lineStart = 1;
  bool inBlock = false;
  std::size_t i = 0;
  // Emits the line only when its first non-blank character is '#'; leading blanks are skipped.
  auto flush = [&] {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] == '#') directives.emplace_back(lineStart, line.substr(first + 1));
    line.clear();
  };
  while (i < text.size()) {
    const char c = text[i];
    if (inBlock) {
      if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
        inBlock = false;
        line += ' ';
        i += 2;
        continue;
      }
      if (c == '\n') ++lineNumber;
      ++i;
      continue;
    }
    // A block comment becomes one space and may span lines without ending the logical line, so a
    // directive after it keeps the earlier start line.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      inBlock = true;
      i += 2;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // A backslash directly before '\n' joins the lines, and the directive keeps the line of its
    // first part.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++lineNumber;
      i += 2;
      continue;
    }
    // Quoted text is copied with its escapes, so comment markers or quotes inside it are not acted
    // on. An unclosed quote stops at the end of its line.
    if (c == '"' || c == '\'') {
      line += c;
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < text.size()) line += text[i++];
        line += text[i++];
      }
      if (i < text.size() && text[i] == c) line += text[i++];
      continue;
    }
    if (c == '\n') {
      flush();
      ++lineNumber;
      lineStart = lineNumber;
      ++i;
      continue;
    }
    line += c;
    ++i;
  }
  // The last line may lack a '\n'.
  flush();
  return directives;
}

}  // namespace

ScriptParser::ScriptParser(SourceLoader& loader, std::vector<std::filesystem::path> includeDirs)
    : loader_(loader), includeDirs_(std::move(includeDirs)) {}

Outcome<std::vector<Resource>> ScriptParser::ParseFile(const std::filesystem::path& path) {
  const auto text = loader_.Read(path);
  if (!text) return {std::nullopt, Diagnostic{{path.string(), 0}, "cannot read the resource script"}};
  return ParseText(*text, path.string(), path.parent_path());
}

// Resets the token state and runs Finish only after the whole script has parsed. The collected
// resources are moved out on success.
Outcome<std::vector<Resource>> ScriptParser::ParseText(std::string_view text, const std::string& name,
                                                       const std::filesystem::path& folder) {
  file_ = name;
  folder_ = folder;
  auto tokens = Tokenize(text, name);
  if (!tokens) return {std::nullopt, tokens.problem};
  tokens_ = std::move(*tokens.value);
  pos_ = 0;
  if (!ParseStatements(false) || !Finish()) return {std::nullopt, problem_};
  return {std::move(resources_), std::nullopt};
}

// ---- Tokens ---------------------------------------------------------------

bool ScriptParser::PeekWord(std::string_view word) const {
  // Keywords match case-sensitively, so `RCDATA` and lower-case words such as `dialog` must be
  // written exactly so.
  return Peek().kind == TokenKind::Identifier && Peek().text == word;
}

bool ScriptParser::PeekPunct(char c) const { return Peek().kind == TokenKind::Punct && Peek().text[0] == c; }

// Only the first problem is kept, so failures reported while the call chain unwinds do not replace
// it. A line of 0 means the current token's line.
bool ScriptParser::Fail(const std::string& message, int line) {
  if (!problem_) problem_ = Diagnostic{{file_, line != 0 ? line : Peek().line}, message};
  return false;
}

// Used in messages; a string's content is not shown.
std::string ScriptParser::Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::Identifier:
      return "'" + token.text + "'";
    case TokenKind::Number:
      return "the number " + token.text;
    case TokenKind::String:
      return "a string";
    case TokenKind::Punct:
      return "'" + token.text + "'";
    case TokenKind::Directive:
      return "a # directive";
    case TokenKind::End:
      return "the end of the file";
  }
  return "something else";
}

// Consumes the token only when it matches.
bool ScriptParser::Expect(char punct, std::string_view what) {
  if (!PeekPunct(punct)) return Fail("expected " + std::string(what) + ", found " + Describe(Peek()));
  Next();
  return true;
}

bool ScriptParser::ExpectWord(std::string& word, std::string_view what) {
  if (Peek().kind != TokenKind::Identifier)
    return Fail("expected " + std::string(what) + ", found " + Describe(Peek()));
  word = Next().text;
  return true;
}

// ---- Values ---------------------------------------------------------------

bool ScriptParser::ParseExpr(std::int64_t& value) {
  // Precedence from lowest to highest is '|', then '+' and '-', then '*', then unary. For example,
  // 1 | 2 + 3 is 1 | 5 = 5.
  if (!ParseSum(value)) return false;
  while (PeekPunct('|')) {
    Next();
    std::int64_t right = 0;
    if (!ParseSum(right)) return false;
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) | static_cast<std::uint64_t>(right));
  }
  return true;
}

// After each step the value must stay within ±0xffffffff; for example, 0xffffffff + 1 fails.
bool ScriptParser::ParseSum(std::int64_t& value) {
  if (!ParseProduct(value)) return false;
  while (PeekPunct('+') || PeekPunct('-')) {
    const char op = Next().text[0];
    std::int64_t right = 0;
    if (!ParseProduct(right)) return false;
    value = op == '+' ? value + right : value - right;
    if (value > 0xffffffffll || value < -0xffffffffll) return Fail("the value is too large");
  }
  return true;
}

bool ScriptParser::ParseProduct(std::int64_t& value) {
  if (!ParseUnary(value)) return false;
  while (PeekPunct('*')) {
    Next();
    std::int64_t right = 0;
    if (!ParseUnary(right)) return false;
    // The pre-check keeps the 64-bit multiply from overflowing. For example, 0x10000 * 0x10000:
    // 65536 exceeds 0xffffffff / 65536 = 65535, so it fails before multiplying.
    if (right != 0 && (value > 0xffffffffll / std::max<std::int64_t>(right, 1) || right > 0xffffffffll ||
                       value < -0xffffffffll || right < -0xffffffffll)) {
      return Fail("the value is too large");
    }
    value *= right;
    if (value > 0xffffffffll || value < -0xffffffffll) return Fail("the value is too large");
  }
  return true;
}

// The depth counter also bounds chains such as `- - - 1`, which recurse without parentheses.
bool ScriptParser::ParseUnary(std::int64_t& value) {
  if (!PeekPunct('-') && !PeekPunct('~')) return ParsePrimary(value);
  const bool negate = Next().text[0] == '-';
  if (++expressionDepth_ > kMaxExpressionDepth) return Fail("the expression nests too deep");
  const bool ok = ParseUnary(value);
  --expressionDepth_;
  if (!ok) return false;
  // '-' negates in 64 bits. '~' flips the low 32 bits and gives a non-negative result, so ~0 is
  // 0xffffffff and ~1 is 0xfffffffe.
  value = negate ? -value : static_cast<std::int64_t>(~static_cast<std::uint32_t>(value));
  return true;
}

bool ScriptParser::ParsePrimary(std::int64_t& value) {
  const Token& token = Peek();
  if (token.kind == TokenKind::Number) {
    value = Next().number;
    return true;
  }
  if (token.kind == TokenKind::Identifier) {
    // Names come only from #define lines in the script or in headers read before this point.
    const auto known = symbols_.Lookup(token.text);
    if (!known) return Fail("unknown name '" + token.text + "' (define it with #define or in an included header)");
    Next();
    value = *known;
    return true;
  }
  if (PeekPunct('(')) {
    Next();
    if (++expressionDepth_ > kMaxExpressionDepth) return Fail("the expression nests too deep");
    const bool ok = ParseExpr(value);
    --expressionDepth_;
    return ok && Expect(')', "')'");
  }
  return Fail("expected a number, found " + Describe(token));
}

// The line is taken before parsing, so the message points at where the value began even if the
// expression runs on.
bool ScriptParser::ParseRange(std::int64_t& value, std::int64_t low, std::int64_t high, std::string_view what) {
  const int line = Peek().line;
  if (!ParseExpr(value)) return false;
  if (value < low || value > high) {
    return Fail(std::string(what) + " must be between " + std::to_string(low) + " and " + std::to_string(high) +
                    ", not " + std::to_string(value),
                line);
  }
  return true;
}

bool ScriptParser::ParseU16(std::uint16_t& value, std::string_view what, std::int64_t low) {
  std::int64_t v = 0;
  if (!ParseRange(v, low, 0xffff, what)) return false;
  // A low bound below 0 lets negatives wrap here; for example, a control id of -1 becomes 65535.
  value = static_cast<std::uint16_t>(v);
  return true;
}

bool ScriptParser::ParseI16(std::int16_t& value, std::string_view what) {
  std::int64_t v = 0;
  if (!ParseRange(v, -32768, 32767, what)) return false;
  value = static_cast<std::int16_t>(v);
  return true;
}

// A style is a list of values joined by '|'; `not X` takes X's bits away
// from what came before (the caller's defaults included).
bool ScriptParser::ParseStyle(std::uint32_t& value) {
  // Terms between '|' are read with ParseSum because this loop itself handles '|'. `not` binds to
  // one unary term, so `not A | B` removes A and then adds B.
  while (true) {
    const bool remove = PeekWord("not");
    if (remove) Next();
    std::int64_t term = 0;
    const int line = Peek().line;
    if (!(remove ? ParseUnary(term) : ParseSum(term))) return false;
    // Negative terms wrap into 32 bits, so -1 sets every bit.
    if (term < -0x80000000ll || term > 0xffffffffll) return Fail("a style must fit in 32 bits", line);
    const auto bits = static_cast<std::uint32_t>(term);
    value = remove ? value & ~bits : value | bits;
    if (!PeekPunct('|')) return true;
    Next();
  }
}

bool ScriptParser::ParseText(std::u16string& text, std::string_view what, bool joinAdjacent) {
  if (Peek().kind != TokenKind::String)
    return Fail("expected " + std::string(what) + " in quotes, found " + Describe(Peek()));
  std::string utf8 = Next().text;
  while (joinAdjacent && Peek().kind == TokenKind::String) utf8 += Next().text;
  // With joinAdjacent, consecutive quoted strings join before conversion, so "ab" "cd" reads as
  // "abcd".
  text = ToWide(utf8);
  // The limit is counted in UTF-16 units.
  if (text.size() > 0xfffe) return Fail(std::string(what) + " is too long");
  return true;
}

// A quoted name must be non-empty and free of NUL. Otherwise a number from 1 to 65535 is required,
// so 0 is refused.
bool ScriptParser::ParseName(ResourceId& name, std::string_view what) {
  if (Peek().kind == TokenKind::String) {
    const int line = Peek().line;
    std::u16string text;
    if (!ParseText(text, what)) return false;
    if (text.empty()) return Fail(std::string(what) + " cannot be an empty string", line);
    if (text.find(u'\0') != std::u16string::npos) return Fail(std::string(what) + " cannot contain a NUL", line);
    name = ResourceId::Name(std::move(text));
    return true;
  }
  std::uint16_t id = 0;
  if (!ParseU16(id, what, 1)) return false;
  name = ResourceId::Number(id);
  return true;
}

// Inside a language block a named resource is refused, because only numbers can be shifted by
// Localize.
bool ScriptParser::ParseLocalizedName(ResourceId& name, std::string_view what) {
  const int line = Peek().line;
  if (!ParseName(name, what)) return false;
  if (language_ == 0) return true;
  if (name.named) return Fail("only numbered resources are translated; " + name.Describe() + " has a name", line);
  return Localize(name.id, line);
}

// A translated resource lives at id + 1000 x language (English: + 0); ids
// above 1000 are never translated.
bool ScriptParser::Localize(std::uint16_t& id, int line) {
  // Examples: in French (12) id 5 becomes 12005, id 1000 becomes 13000 and id 1001 fails. English
  // (9) keeps every id unchanged.
  if (language_ == 0) return true;
  if (id > 1000) {
    return Fail("id " + std::to_string(id) +
                    " is above 1000; such ids are never translated, so define it outside the language block",
                line);
  }
  const int offset = language_ == 9 ? 0 : language_ * 1000;
  if (id + offset > 0xffff)
    return Fail("id " + std::to_string(id) + " in language " + std::to_string(language_) + " is beyond 65535", line);
  id = static_cast<std::uint16_t>(id + offset);
  return true;
}

// Paths resolve against folder_; by std::filesystem rules an absolute path replaces the folder.
bool ScriptParser::ReadFile(const std::string& relative, std::string& bytes, int line) {
  const std::filesystem::path path = folder_ / std::filesystem::path(relative);
  auto content = loader_.Read(path);
  if (!content) return Fail("cannot read the file \"" + relative + "\" (looked for " + path.string() + ")", line);
  bytes = std::move(*content);
  return true;
}

// ---- Directives -----------------------------------------------------------

bool ScriptParser::Directive(const Token& token, bool inHeader) {
  const std::string& text = token.text;
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return inHeader || Fail("an empty # directive", token.line);
  // Splitting at a quote or '<' as well as at blanks lets `#include"x.h"` and `#include<x.h>` be
  // read.
  std::size_t end = text.find_first_of(" \t\"<", at);
  const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  const std::string rest = end == std::string::npos ? std::string() : text.substr(end);
  if (word == "define") return Define(rest, token.line, inHeader);
  if (word == "include") {
    const std::size_t open = rest.find_first_not_of(" \t");
    if (open != std::string::npos && rest[open] == '<') return true;  // system headers hold no ids
    const std::size_t close = open == std::string::npos ? std::string::npos : rest.find('"', open + 1);
    if (open == std::string::npos || rest[open] != '"' || close == std::string::npos) {
      return Fail("#include needs a file name in quotes", token.line);
    }
    return IncludeHeader(rest.substr(open + 1, close - open - 1), token.line);
  }
  if (inHeader || word == "pragma") return true;
  return Fail("unknown directive #" + word + " (a script knows #define and #include)", token.line);
}

// `#define NAME value`: in a script the value must be a number; in a header
// shared with C++ code, definitions that are not numbers (strings, macros
// with parameters, casts) are left alone.
bool ScriptParser::Define(std::string_view text, int line, bool inHeader) {
  // The rest of the line is tokenized on its own, so its lines count from 1 and are replaced
  // below. In a header, every failure here ignores the definition instead of stopping.
  auto tokens = Tokenize(text, file_);
  if (!tokens) return inHeader || Fail(tokens.problem->message, line);
  std::vector<Token>& list = *tokens.value;
  for (Token& token : list) token.line = line;
  if (list.empty() || list[0].kind != TokenKind::Identifier) return inHeader || Fail("#define needs a name", line);
  const std::string name = list[0].text;
  // Tokenize ends every list with End, so a size of 2 means the name alone.
  if (list.size() == 2) return inHeader || Fail("#define " + name + " needs a value", line);  // only End follows
  // Only a '(' right after the name marks parameters: `#define F(x) ...` is refused while `#define
  // A (1 + 2)` is evaluated.
  if (list[1].kind == TokenKind::Punct && list[1].text == "(" && text.find(name + "(") != std::string_view::npos) {
    return inHeader || Fail("#define " + name + " takes parameters; a script only knows numbers", line);
  }
  // The expression parser reads tokens_ and pos_, so the script's tokens are set aside while the
  // value is parsed and then put back whatever the result.
  std::vector<Token> saved = std::move(tokens_);
  const std::size_t savedPos = pos_;
  tokens_.assign(list.begin() + 1, list.end());
  pos_ = 0;
  std::int64_t value = 0;
  const bool ok = ParseExpr(value) && Peek().kind == TokenKind::End;
  tokens_ = std::move(saved);
  pos_ = savedPos;
  if (!ok) {
    if (inHeader) {
      // ParseExpr may have recorded a problem; clearing it keeps an ignored header line from
      // surfacing later.
      problem_.reset();
      return true;
    }
    return Fail("#define " + name + " needs a numeric value", line);
  }
  // A name whose new value symbols_ refuses is an error even inside a header.
  if (!symbols_.Define(name, value)) return Fail(name + " is defined again with a different value", line);
  return true;
}

bool ScriptParser::IncludeHeader(const std::string& name, int line) {
  if (included_.size() >= kMaxHeaders) return Fail("too many #include files", line);
  std::filesystem::path found;
  // The including file's folder is searched first, then each include directory in order; the first
  // existing file wins.
  std::vector<std::filesystem::path> candidates{folder_ / name};
  for (const auto& dir : includeDirs_) candidates.push_back(dir / name);
  for (const auto& candidate : candidates) {
    if (loader_.Exists(candidate)) {
      // Normalizing makes spellings such as "a/../h.h" and "h.h" in one folder the same key in
      // included_.
      found = candidate.lexically_normal();
      break;
    }
  }
  if (found.empty()) return Fail("cannot find the header \"" + name + "\"", line);
  if (!included_.insert(found).second) return true;  // every header is read once
  const auto text = loader_.Read(found);
  if (!text) return Fail("cannot read the header \"" + name + "\"", line);
  // file_ and folder_ are switched so that messages name the header and nested includes resolve
  // beside it. Both are restored whether the header succeeds or fails.
  const std::string savedFile = file_;
  const std::filesystem::path savedFolder = folder_;
  file_ = found.string();
  folder_ = found.parent_path();
  bool ok = true;
  // Only directive lines of a header are read; any other C or C++ in it is ignored.
  for (const auto& [number, directive] : HeaderDirectives(*text)) {
    if (!Directive(Token{TokenKind::Directive, directive, 0, number}, true)) {
      ok = false;
      break;
    }
  }
  file_ = savedFile;
  folder_ = savedFolder;
  return ok;
}

// ---- Statements -----------------------------------------------------------

bool ScriptParser::ParseStatements(bool inLanguage) {
  // Inside a language block, '}' ends the block and the end of the file is an error; at top level
  // the end of the file ends parsing.
  while (true) {
    if (Peek().kind == TokenKind::End) return !inLanguage || Fail("the language block is not closed");
    if (inLanguage && PeekPunct('}')) {
      Next();
      return true;
    }
    if (Peek().kind == TokenKind::Directive) {
      if (!Directive(Next(), false)) return false;
      continue;
    }
    if (!ParseStatement(inLanguage)) return false;
  }
}

bool ScriptParser::ParseStatement(bool inLanguage) {
  const int line = Peek().line;
  std::string word;
  if (!ExpectWord(word, "a resource keyword")) return false;
  if (word == "language") {
    if (inLanguage) return Fail("language blocks do not nest", line);
    return ParseLanguage();
  }
  if (word == "strings") return ParseStrings();
  if (word == "string") return ParseOneString(line);
  if (word == "dialog") return ParseDialog(line);
  if (word == "menu") return ParseMenu(line);
  if (word == "menubar") return ParseMenuBar(line);
  // Kinds that can be translated are handled above; these kinds are refused inside a language
  // block before they are parsed.
  static const std::set<std::string> kUntranslated{"accelerators", "bitmap", "icon", "data", "version"};
  if (inLanguage && kUntranslated.count(word) != 0) {
    return Fail(
        word + " resources are not translated; only strings, dialogs, menus and menu bars belong in a language block",
        line);
  }
  if (word == "accelerators") return ParseAccelerators(line);
  if (word == "bitmap") return ParseBitmap(line);
  if (word == "icon") return ParseIcon(line);
  if (word == "data") return ParseData(line);
  if (word == "version") return ParseVersion(line);
  return Fail(
      "unknown resource kind '" + word +
          "' (expected strings, string, dialog, menu, menubar, accelerators, bitmap, icon, data, version or language)",
      line);
}

bool ScriptParser::ParseLanguage() {
  int language = 0;
  if (Peek().kind == TokenKind::Identifier) {
    for (const LanguageName& known : kLanguages) {
      // The names are distinct, so at most one entry matches.
      if (Peek().text == known.name) language = known.language;
    }
  }
  if (language != 0) {
    Next();
  } else {
    std::int64_t value = 0;
    // An identifier that is neither a language word nor a defined name gets a message listing the
    // language words, not the generic unknown-name message.
    if (Peek().kind == TokenKind::Identifier && !symbols_.Lookup(Peek().text)) {
      return Fail("unknown language '" + Peek().text +
                  "' (english, catalan, chinese, german, spanish, french, italian or a number)");
    }
    if (!ParseRange(value, 1, 64, "a language")) return false;
    language = static_cast<int>(value);
  }
  if (!Expect('{', "'{' after the language")) return false;
  // language_ is set only for the block's statements and cleared afterwards even when they fail,
  // so no shift leaks past the block.
  language_ = language;
  const bool ok = ParseStatements(true);
  language_ = 0;
  return ok;
}

bool ScriptParser::ParseOneString(int line) {
  std::uint16_t id = 0;
  const int idLine = Peek().line;
  // The id is shifted before the duplicate check, so the same id in two languages gives two
  // entries.
  if (!ParseU16(id, "a string id") || !Localize(id, idLine)) return false;
  std::u16string text;
  if (!ParseText(text, "the string", true)) return false;
  // A duplicate message points at the first definition's file and line.
  if (!strings_.emplace(id, StringEntry{std::move(text), Here(line)}).second) {
    const Location& first = strings_[id].where;
    return Fail("string " + std::to_string(id) + " is defined twice; the first is at " + first.file + ":" +
                    std::to_string(first.line),
                line);
  }
  return true;
}

bool ScriptParser::ParseStrings() {
  if (!Expect('{', "'{' to open the string table")) return false;
  while (!PeekPunct('}')) {
    if (Peek().kind == TokenKind::End) return Fail("the string table is not closed");
    if (!ParseOneString(Peek().line)) return false;
  }
  Next();
  return true;
}

// Properties may come in any order and a later one replaces an earlier one, except that controls
// accumulate. A rect is required.
bool ScriptParser::ParseDialog(int line) {
  ResourceId name;
  if (!ParseLocalizedName(name, "a dialog id") || !Expect('{', "'{' to open the dialog")) return false;
  DialogDefinition dialog;
  // These defaults apply only until a `style` line replaces them.
  dialog.style = 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u;  // popup, caption, system menu, modal frame
  bool haveRect = false;
  while (!PeekPunct('}')) {
    const int propertyLine = Peek().line;
    std::string word;
    if (!ExpectWord(word, "a dialog property or a control")) return false;
    if (word == "caption") {
      if (!ParseText(dialog.caption, "the caption")) return false;
    } else if (word == "rect") {
      if (!ParseI16(dialog.x, "x") || !ParseI16(dialog.y, "y") || !ParseI16(dialog.cx, "the width") ||
          !ParseI16(dialog.cy, "the height")) {
        return false;
      }
      haveRect = true;
    } else if (word == "style") {
      // `style` starts from 0, so `not` cannot remove the defaults. `exstyle` below adds to
      // whatever value the definition already holds.
      dialog.style = 0;
      if (!ParseStyle(dialog.style)) return false;
    } else if (word == "exstyle") {
      if (!ParseStyle(dialog.exStyle)) return false;
    } else if (word == "font") {
      std::u16string face;
      std::uint16_t points = 0;
      if (!ParseText(face, "the font name") || !ParseU16(points, "the point size", 1)) return false;
      // A later font line replaces the earlier one.
      dialog.font.emplace(points, std::move(face));
    } else if (word == "class") {
      std::u16string windowClass;
      if (!ParseText(windowClass, "the class name")) return false;
      dialog.windowClass = ResourceId::Name(std::move(windowClass));
    } else if (word == "menu") {
      ResourceId menu;
      if (!ParseName(menu, "a menu id")) return false;
      dialog.menu = menu;
    } else if (word == "control") {
      if (!ParseControl(dialog, propertyLine)) return false;
    } else {
      return Fail(
          "unknown dialog property '" + word + "' (caption, rect, style, exstyle, font, class, menu or control)",
          propertyLine);
    }
    // The loop condition alone would pass the end of the file to ExpectWord, so reaching End after
    // a property is reported with the dialog's opening line.
    if (Peek().kind == TokenKind::End)
      return Fail("the dialog that starts at line " + std::to_string(line) + " is not closed");
  }
  Next();
  if (!haveRect) return Fail("the dialog needs a rect (x y width height in dialog units)", line);
  // The control count is stored in 16 bits.
  if (dialog.controls.size() > 0xffff) return Fail("the dialog has too many controls", line);
  return Add({ResourceId::Number(types::kDialog), name, EncodeDialog(dialog), Here(line)});
}

// control ID CLASS TEXT X Y WIDTH HEIGHT [style S] [exstyle E], on one line.
bool ScriptParser::ParseControl(DialogDefinition& dialog, int line) {
  // The line passed in is the `control` keyword's line, and OnLine limits the trailing options to
  // it. Anything else on that line except '}' is an error, so each control begins a new line.
  DialogControl control;
  control.style = 0x40000000u | 0x10000000u;  // child, visible
  // A low bound of -1 allows -1, which is stored as 65535.
  if (!ParseU16(control.id, "a control id", -1)) return false;
  if (Peek().kind == TokenKind::String) {
    std::u16string name;
    if (!ParseText(name, "the class name")) return false;
    control.windowClass = ResourceId::Name(std::move(name));
  } else {
    std::string word;
    if (!ExpectWord(word, "a control class")) return false;
    const auto atom = std::find_if(std::begin(kClassAtoms), std::end(kClassAtoms),
                                   [&](const ClassAtom& known) { return word == known.name; });
    if (atom == std::end(kClassAtoms)) {
      return Fail("unknown control class '" + word +
                      "' (button, edit, static, listbox, scrollbar, combobox or a name in quotes)",
                  line);
    }
    control.windowClass = ResourceId::Number(atom->atom);
  }
  if (Peek().kind == TokenKind::String) {
    std::u16string text;
    if (!ParseText(text, "the control text")) return false;
    control.text = ResourceId::Name(std::move(text));
  } else {
    std::uint16_t ordinal = 0;
    if (!ParseU16(ordinal, "the control's resource id")) return false;
    control.text = ResourceId::Number(ordinal);
  }
  if (!ParseI16(control.x, "x") || !ParseI16(control.y, "y") || !ParseI16(control.cx, "the width") ||
      !ParseI16(control.cy, "the height")) {
    return false;
  }
  // Several style and exstyle clauses may follow, and each adds to the value already held.
  while (OnLine(line) && (PeekWord("style") || PeekWord("exstyle"))) {
    const bool extended = Next().text == "exstyle";
    if (!ParseStyle(extended ? control.exStyle : control.style)) return false;
  }
  if (OnLine(line) && !PeekPunct('}')) return Fail("unexpected " + Describe(Peek()) + " after the control");
  dialog.controls.push_back(std::move(control));
  return true;
}

bool ScriptParser::ParseMenu(int line) {
  ResourceId name;
  if (!ParseLocalizedName(name, "a menu id") || !Expect('{', "'{' to open the menu")) return false;
  std::vector<MenuItemDefinition> items;
  if (!ParseMenuItems(items)) return false;
  // Only numbered menus record which top-level items are popups. Finish uses this to check menu
  // bars, which name menus by number in the same localized id space.
  if (!name.named) {
    std::vector<bool> popups;
    for (const MenuItemDefinition& item : items) popups.push_back(item.popup);
    menuPopups_[name.id] = std::move(popups);
  }
  return Add({ResourceId::Number(types::kMenu), name, EncodeMenu(items), Here(line)});
}

// Items up to and including the closing brace.
bool ScriptParser::ParseMenuItems(std::vector<MenuItemDefinition>& items) {
  // The opening line is taken before the items, so an unclosed or empty menu is reported where the
  // list began.
  const int openLine = Peek().line;
  while (!PeekPunct('}')) {
    if (Peek().kind == TokenKind::End)
      return Fail("the menu that opens at line " + std::to_string(openLine) + " is not closed");
    const int line = Peek().line;
    std::string word;
    if (!ExpectWord(word, "popup, item or separator")) return false;
    MenuItemDefinition item;
    // A separator takes no text, id or flags.
    if (word == "separator") {
      item.separator = true;
      items.push_back(std::move(item));
      continue;
    }
    if (word != "popup" && word != "item")
      return Fail("unknown menu entry '" + word + "' (popup, item or separator)", line);
    item.popup = word == "popup";
    if (!ParseText(item.text, "the item text")) return false;
    if (!item.popup && !ParseU16(item.id, "a command id")) return false;
    // Flags are read only from the item's own line, and any word there must be a known flag.
    while (OnLine(line) && Peek().kind == TokenKind::Identifier) {
      const auto flag = std::find_if(std::begin(kMenuFlags), std::end(kMenuFlags),
                                     [&](const MenuFlag& known) { return Peek().text == known.name; });
      if (flag == std::end(kMenuFlags)) {
        return Fail("unknown menu flag '" + Peek().text +
                    "' (grayed, disabled, checked, menubreak, menubarbreak or help)");
      }
      item.flags |= flag->flag;
      Next();
    }
    // menuDepth_ counts nesting across recursive calls and is decremented before any failure is
    // returned.
    if (item.popup) {
      if (++menuDepth_ > kMaxMenuDepth)
        return Fail("popups nest deeper than " + std::to_string(kMaxMenuDepth) + " levels", line);
      const bool ok = Expect('{', "'{' to open the popup") && ParseMenuItems(item.children);
      --menuDepth_;
      if (!ok) return false;
    } else if (OnLine(line) && !PeekPunct('}')) {
      return Fail("unexpected " + Describe(Peek()) + " after the menu item");
    }
    items.push_back(std::move(item));
  }
  Next();
  // An empty popup fails here too, because each popup's children are parsed by this same function.
  if (items.empty()) return Fail("a menu needs at least one item", openLine);
  return true;
}

// menubar ID [menu MENU] { button "text" [command ID] [popup N] [disabled] [checked] }
bool ScriptParser::ParseMenuBar(int line) {
  // The bar's own id and the menu it names are both shifted by Localize, so inside a language
  // block they match the menu defined in that same block.
  ResourceId name;
  if (!ParseLocalizedName(name, "a menu bar id")) return false;
  if (name.named) return Fail("a menu bar needs a numbered id", line);
  std::uint16_t menuId = 0;
  if (PeekWord("menu")) {
    Next();
    const int menuLine = Peek().line;
    if (!ParseU16(menuId, "a menu id", 1) || !Localize(menuId, menuLine)) return false;
  }
  if (!Expect('{', "'{' to open the menu bar")) return false;
  std::vector<MenuBarButton> buttons;
  std::vector<std::int16_t> popups;
  while (!PeekPunct('}')) {
    if (Peek().kind == TokenKind::End)
      return Fail("the menu bar that starts at line " + std::to_string(line) + " is not closed");
    const int buttonLine = Peek().line;
    std::string word;
    if (!ExpectWord(word, "button")) return false;
    if (word != "button") return Fail("a menu bar holds buttons, not '" + word + "'", buttonLine);
    MenuBarButton button;
    if (!ParseText(button.text, "the button text")) return false;
    // A button must carry a command or a popup index; `disabled` and `checked` alone are not
    // enough.
    bool acts = false;
    while (OnLine(buttonLine) && Peek().kind == TokenKind::Identifier) {
      const std::string option = Next().text;
      if (option == "command") {
        if (!ParseU16(button.command, "a command id")) return false;
        acts = true;
      } else if (option == "popup") {
        std::int64_t index = 0;
        if (!ParseRange(index, 0, 255, "a popup index")) return false;
        button.popup = static_cast<std::int16_t>(index);
        acts = true;
      } else if (option == "disabled") {
        button.flags |= 1;
      } else if (option == "checked") {
        button.flags |= 2;
      } else {
        return Fail("unknown button option '" + option + "' (command, popup, disabled or checked)", buttonLine);
      }
    }
    if (!acts) return Fail("a menu bar button needs a command or a popup", buttonLine);
    // A popup index needs a menu to index into. Its range is checked in Finish, because the menu
    // may be defined later in the script.
    if (button.popup >= 0 && menuId == 0)
      return Fail("a button opens a popup, but the menu bar names no menu", buttonLine);
    popups.push_back(button.popup);
    buttons.push_back(std::move(button));
  }
  Next();
  if (buttons.empty()) return Fail("a menu bar needs at least one button", line);
  // Only bars that name a menu are queued for Finish; each bar is stored as RCDATA.
  if (menuId != 0) menuBars_.push_back({menuId, std::move(popups), Here(line)});
  return Add({ResourceId::Number(types::kRcData), name, EncodeMenuBar(menuId, buttons), Here(line)});
}

// accelerators ID { key KEY COMMAND [ctrl] [shift] [alt] [char] [noinvert] }
bool ScriptParser::ParseAccelerators(int line) {
  ResourceId name;
  if (!ParseName(name, "an accelerator table id") || !Expect('{', "'{' to open the accelerator table")) return false;
  std::vector<AcceleratorDefinition> entries;
  while (!PeekPunct('}')) {
    if (Peek().kind == TokenKind::End)
      return Fail("the accelerator table that starts at line " + std::to_string(line) + " is not closed");
    const int keyLine = Peek().line;
    std::string word;
    if (!ExpectWord(word, "key")) return false;
    if (word != "key") return Fail("an accelerator table holds keys, not '" + word + "'", keyLine);
    std::u16string character;
    std::uint16_t key = 0;
    // A key is either one quoted character or a numeric code of at least 1.
    if (Peek().kind == TokenKind::String) {
      if (!ParseText(character, "the key") || character.size() != 1)
        return Fail("a key in quotes is one character", keyLine);
    } else if (!ParseU16(key, "a key code", 1)) {
      return false;
    }
    AcceleratorDefinition entry;
    // The flag bits are ctrl 0x08, shift 0x04, alt 0x10 and noinvert 0x02. `char` clears 0x1 so
    // the key is read as a character.
    entry.flags = 0x1;  // a virtual key unless `char`
    if (!ParseU16(entry.command, "a command id")) return false;
    while (OnLine(keyLine) && Peek().kind == TokenKind::Identifier) {
      const std::string flag = Next().text;
      if (flag == "ctrl") {
        entry.flags |= 0x08;
      } else if (flag == "shift") {
        entry.flags |= 0x04;
      } else if (flag == "alt") {
        entry.flags |= 0x10;
      } else if (flag == "noinvert") {
        entry.flags |= 0x02;
      } else if (flag == "char") {
        entry.flags &= static_cast<std::uint16_t>(~0x1);
      } else {
        return Fail("unknown key flag '" + flag + "' (ctrl, shift, alt, char or noinvert)", keyLine);
      }
    }
    // With a virtual key, "a" becomes 'A' (0x41) and digits stay as they are; with `char` the
    // quoted character is stored unchanged.
    if (!character.empty()) {
      char16_t c = character[0];
      if (entry.flags & 0x1) {
        // Virtual keys of letters are the capitals; other characters have
        // no single key, so they must be named by their VK_ code.
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
          return Fail("only letters and digits can be written as keys in quotes; use a VK_ code or `char`", keyLine);
        }
      }
      key = c;
    }
    entry.key = key;
    entries.push_back(entry);
  }
  Next();
  if (entries.empty()) return Fail("an accelerator table needs at least one key", line);
  return Add({ResourceId::Number(types::kAccelerator), name, EncodeAccelerators(entries), Here(line)});
}

// The file is stored byte for byte. SniffImage only checks that it begins like a PNG or BMP.
bool ScriptParser::ParseBitmap(int line) {
  ResourceId name;
  std::u16string file;
  if (!ParseName(name, "a bitmap id")) return false;
  if (Peek().kind != TokenKind::String) return Fail("expected the bitmap's file in quotes, found " + Describe(Peek()));
  const std::string path = Next().text;
  std::string bytes;
  if (!ReadFile(path, bytes, line)) return false;
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!SniffImage(view)) return Fail("\"" + path + "\" is not a PNG or BMP file", line);
  return Add(
      {ResourceId::Number(types::kBitmap), name, std::vector<std::uint8_t>(view.begin(), view.end()), Here(line)});
}

// icon ID "file" or icon ID { "file16" "file32" ... }: every image becomes
// an RT_ICON resource and the group lists them with their sizes.
bool ScriptParser::ParseIcon(int line) {
  // Each image is added as its own icon resource with the next id from nextIconId_, which is
  // shared by every icon in the script, so images of different groups never share an id. The group
  // resource that lists them is added last.
  ResourceId name;
  if (!ParseName(name, "an icon id")) return false;
  std::vector<std::string> files;
  if (PeekPunct('{')) {
    Next();
    while (!PeekPunct('}')) {
      if (Peek().kind != TokenKind::String) return Fail("expected an image file in quotes, found " + Describe(Peek()));
      files.push_back(Next().text);
    }
    Next();
  } else if (Peek().kind == TokenKind::String) {
    files.push_back(Next().text);
  } else {
    return Fail("expected the icon's image file in quotes, found " + Describe(Peek()));
  }
  // An empty pair of braces reaches here and fails.
  if (files.empty()) return Fail("an icon needs at least one image", line);
  std::vector<IconImage> images;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadFile(file, bytes, line)) return false;
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const auto info = SniffImage(view);
    if (!info) return Fail("\"" + file + "\" is not a PNG or BMP file", line);
    // A side of exactly 256 pixels is allowed; EncodeIconGroup writes it as 0.
    if (info->width > 256 || info->height > 256)
      return Fail("\"" + file + "\" is larger than 256 pixels, too large for an icon", line);
    for (const IconImage& other : images) {
      if (other.info.width == info->width && other.info.height == info->height) {
        return Fail("the icon has two images of " + std::to_string(info->width) + "x" + std::to_string(info->height),
                    line);
      }
    }
    if (nextIconId_ == 0xffff) return Fail("too many icon images", line);
    const std::uint16_t id = nextIconId_++;
    // The group entry records the whole file's byte size.
    images.push_back({*info, static_cast<std::uint32_t>(bytes.size()), id});
    if (!Add({ResourceId::Number(types::kIcon), ResourceId::Number(id),
              std::vector<std::uint8_t>(view.begin(), view.end()), Here(line)})) {
      return false;
    }
  }
  return Add({ResourceId::Number(types::kGroupIcon), name, EncodeIconGroup(images), Here(line)});
}

// data TYPE ID "file" or data TYPE ID { bytes }; TYPE is a name in quotes,
// RCDATA or a number.
bool ScriptParser::ParseData(int line) {
  // `RCDATA` is the numbered data type; any other type goes through ParseName, so it is a quoted
  // name or a number.
  ResourceId type;
  if (PeekWord("RCDATA")) {
    Next();
    type = ResourceId::Number(types::kRcData);
  } else if (!ParseName(type, "a resource type")) {
    return false;
  }
  ResourceId name;
  if (!ParseName(name, "a resource id")) return false;
  std::vector<std::uint8_t> data;
  if (Peek().kind == TokenKind::String) {
    const std::string path = Next().text;
    std::string bytes;
    if (!ReadFile(path, bytes, line)) return false;
    data.assign(bytes.begin(), bytes.end());
    // The type name is compared without case, so "png" is checked as well.
    if (type.SameAs(ResourceId::Name(u"PNG")) && !(SniffImage(data) && SniffImage(data)->png)) {
      return Fail("\"" + path + "\" is stored as a PNG resource but is not a PNG file", line);
    }
  } else {
    if (!Expect('{', "a file in quotes or '{' with the bytes")) return false;
    while (!PeekPunct('}')) {
      if (Peek().kind == TokenKind::End)
        return Fail("the data that starts at line " + std::to_string(line) + " is not closed");
      if (Peek().kind == TokenKind::String) {
        // String bytes are stored as UTF-8 without a terminator.
        const std::string& text = Next().text;
        data.insert(data.end(), text.begin(), text.end());
      } else if (PeekWord("wide")) {
        Next();
        std::u16string text;
        if (!ParseText(text, "the wide text")) return false;
        // Each UTF-16 unit is stored low byte first.
        for (char16_t c : text) {
          data.push_back(static_cast<std::uint8_t>(c));
          data.push_back(static_cast<std::uint8_t>(c >> 8));
        }
      } else if (PeekWord("word") || PeekWord("dword")) {
        const bool wide = Next().text == "dword";
        std::int64_t value = 0;
        // Negative values are stored in two's complement; for example, word -1 gives FF FF.
        if (!ParseRange(value, wide ? -0x80000000ll : -0x8000, wide ? 0xffffffffll : 0xffff,
                        wide ? "a dword" : "a word")) {
          return false;
        }
        // Low byte first: dword 0x01020304 gives 04 03 02 01.
        for (int i = 0; i < (wide ? 4 : 2); ++i) data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
      } else {
        std::int64_t value = 0;
        // -128 to 255 lets a byte be written signed or unsigned; -1 gives 0xFF.
        if (!ParseRange(value, -128, 255, "a byte")) return false;
        data.push_back(static_cast<std::uint8_t>(value));
      }
    }
    Next();
  }
  return Add({type, name, std::move(data), Here(line)});
}

// The id may be left out, in which case the resource is numbered 1. It is not shifted by language.
bool ScriptParser::ParseVersion(int line) {
  ResourceId name = ResourceId::Number(1);
  if (!PeekPunct('{') && !ParseName(name, "a version id")) return false;
  if (!Expect('{', "'{' to open the version information")) return false;
  VersionDefinition version;
  // Commas between the four parts are optional, so "1,2,3,4" and "1 2 3 4" both read.
  auto parseQuad = [&](std::array<std::uint16_t, 4>& quad) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && PeekPunct(',')) Next();
      if (!ParseU16(quad[static_cast<std::size_t>(i)], "a version part")) return false;
    }
    return true;
  };
  while (!PeekPunct('}')) {
    if (Peek().kind == TokenKind::End)
      return Fail("the version information that starts at line " + std::to_string(line) + " is not closed");
    const int entryLine = Peek().line;
    std::string word;
    if (!ExpectWord(word, "a version entry")) return false;
    if (word == "fileversion") {
      if (!parseQuad(version.fileVersion)) return false;
    } else if (word == "productversion") {
      if (!parseQuad(version.productVersion)) return false;
    } else if (word == "filetype") {
      // `app` is stored as 1 and `dll` as 2; any other file type is given as a number.
      if (PeekWord("app") || PeekWord("dll")) {
        version.fileType = Next().text == "app" ? 1 : 2;
      } else {
        std::int64_t value = 0;
        if (!ParseRange(value, 0, 0xffffffffll, "a file type")) return false;
        version.fileType = static_cast<std::uint32_t>(value);
      }
    } else if (word == "translation") {
      if (!ParseU16(version.language, "a language id")) return false;
      if (PeekPunct(',')) Next();
      if (!ParseU16(version.codePage, "a code page")) return false;
    } else if (word == "value") {
      std::u16string key;
      std::u16string value;
      if (!ParseText(key, "the value's name") || !ParseText(value, "the value")) return false;
      // Values are kept in script order, and repeated names are not merged.
      if (key.empty()) return Fail("a version value needs a name", entryLine);
      version.values.emplace_back(std::move(key), std::move(value));
    } else {
      return Fail("unknown version entry '" + word + "' (fileversion, productversion, filetype, translation or value)",
                  entryLine);
    }
  }
  Next();
  return Add({ResourceId::Number(types::kVersion), name, EncodeVersion(version), Here(line)});
}

// ---- Results --------------------------------------------------------------

bool ScriptParser::Add(Resource resource) {
  // Types and names compare through SameAs, so the names "Logo" and "LOGO" collide. Each call
  // scans every earlier resource.
  for (const Resource& other : resources_) {
    if (other.type.SameAs(resource.type) && other.name.SameAs(resource.name)) {
      return Fail("resource " + resource.name.Describe() + " of type " + resource.type.Describe() +
                      " is defined twice; the first is at " + other.where.file + ":" + std::to_string(other.where.line),
                  resource.where.line);
    }
  }
  // The size is limited to 0x7fffffff bytes.
  if (resource.data.size() > 0x7fffffff) return Fail("the resource is too large", resource.where.line);
  resources_.push_back(std::move(resource));
  return true;
}

// Strings go into blocks of 16; menu bars are checked against their menus.
bool ScriptParser::Finish() {
  // Strings can only be grouped once all are known, which is why this runs after the last
  // statement.
  std::map<std::uint16_t, std::pair<StringBlock, Location>> blocks;
  for (auto& [id, entry] : strings_) {
    // The block number is id / 16 + 1 and the slot is id % 16; for example, id 37 goes to block 3,
    // slot 5. Slots that are never filled stay empty.
    const auto block = static_cast<std::uint16_t>((id >> 4) + 1);
    auto [it, added] = blocks.try_emplace(block);
    if (added) it->second.second = entry.where;
    it->second.first[id & 15] = std::move(entry.text);
  }
  // file_ is set to each block's source so that a failure in Add names the right file.
  for (auto& [block, content] : blocks) {
    file_ = content.second.file;
    if (!Add({ResourceId::Number(types::kString), ResourceId::Number(block), EncodeStringBlock(content.first),
              content.second})) {
      return false;
    }
  }
  // A bar's menu must be a numbered menu from this script. Each non-negative popup index must fall
  // within its top-level items and land on a popup; for menu items [item, popup], index 1 passes
  // and index 0 fails.
  for (const PendingMenuBar& bar : menuBars_) {
    file_ = bar.where.file;
    const auto menu = menuPopups_.find(bar.menuId);
    if (menu == menuPopups_.end()) {
      return Fail("the menu bar refers to menu " + std::to_string(bar.menuId) + ", which this script does not define",
                  bar.where.line);
    }
    for (const std::int16_t popup : bar.popups) {
      if (popup < 0) continue;
      if (static_cast<std::size_t>(popup) >= menu->second.size() || !menu->second[static_cast<std::size_t>(popup)]) {
        return Fail("the menu bar opens popup " + std::to_string(popup) + " of menu " + std::to_string(bar.menuId) +
                        ", which has no popup there",
                    bar.where.line);
      }
    }
  }
  return true;
}

}  // namespace rc
