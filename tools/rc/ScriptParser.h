#pragma once
// Reads a resource script and turns every resource it defines into its
// binary form. The format is described in docs/architecture.md ("The
// resource script"); in short: one resource per block, one property or
// entry per line, `#define`/`#include` for shared ids, and `language`
// blocks whose ids are moved to id + 1000 x language.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"
#include "Encoders.h"
#include "Lexer.h"
#include "Resource.h"
#include "SourceLoader.h"
#include "Symbols.h"

namespace rc {

class ScriptParser {
 public:
  ScriptParser(SourceLoader& loader, std::vector<std::filesystem::path> includeDirs);

  // Parses the script at path (read through the loader). Relative paths in
  // it (headers, images) are taken from the script's folder; headers are
  // also looked for in the include folders.
  Outcome<std::vector<Resource>> ParseFile(const std::filesystem::path& path);
  // Parses script text; name is what problems are reported under.
  Outcome<std::vector<Resource>> ParseText(std::string_view text, const std::string& name,
                                           const std::filesystem::path& folder);

 private:
  struct StringEntry {
    std::u16string text;
    Location where;
  };
  struct PendingMenuBar {
    std::uint16_t menuId;
    std::vector<std::int16_t> popups;
    Location where;
  };

  // Tokens.
  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool PeekWord(std::string_view word) const;
  bool PeekPunct(char c) const;
  bool OnLine(int line) const { return Peek().kind != TokenKind::End && Peek().line == line; }
  bool Fail(const std::string& message, int line = 0);
  bool Expect(char punct, std::string_view what);
  bool ExpectWord(std::string& word, std::string_view what);
  static std::string Describe(const Token& token);
  Location Here(int line) const { return {file_, line}; }

  // Values.
  bool ParseExpr(std::int64_t& value);
  bool ParseSum(std::int64_t& value);
  bool ParseProduct(std::int64_t& value);
  bool ParseUnary(std::int64_t& value);
  bool ParsePrimary(std::int64_t& value);
  bool ParseRange(std::int64_t& value, std::int64_t low, std::int64_t high, std::string_view what);
  bool ParseU16(std::uint16_t& value, std::string_view what, std::int64_t low = 0);
  bool ParseI16(std::int16_t& value, std::string_view what);
  bool ParseStyle(std::uint32_t& value);
  // A quoted text; long strings may be written as adjacent pieces where
  // joinAdjacent allows it (string tables), never where two texts follow
  // each other (a control's class and text).
  bool ParseText(std::u16string& text, std::string_view what, bool joinAdjacent = false);
  bool ParseName(ResourceId& name, std::string_view what);
  bool ParseLocalizedName(ResourceId& name, std::string_view what);
  bool Localize(std::uint16_t& id, int line);
  bool ReadFile(const std::string& relative, std::string& bytes, int line);

  // Directives.
  bool Directive(const Token& token, bool inHeader);
  bool IncludeHeader(const std::string& name, int line);
  bool Define(std::string_view text, int line, bool inHeader);

  // Statements.
  bool ParseStatements(bool inLanguage);
  bool ParseStatement(bool inLanguage);
  bool ParseLanguage();
  bool ParseStrings();
  bool ParseOneString(int line);
  bool ParseDialog(int line);
  bool ParseControl(DialogDefinition& dialog, int line);
  bool ParseMenu(int line);
  bool ParseMenuItems(std::vector<MenuItemDefinition>& items);
  bool ParseMenuBar(int line);
  bool ParseAccelerators(int line);
  bool ParseBitmap(int line);
  bool ParseIcon(int line);
  bool ParseData(int line);
  bool ParseVersion(int line);

  bool Add(Resource resource);
  bool Finish();

  SourceLoader& loader_;
  std::vector<std::filesystem::path> includeDirs_;
  Symbols symbols_ = Symbols::WithBuiltins();
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string file_;
  std::filesystem::path folder_;
  int language_ = 0;
  int expressionDepth_ = 0;
  int menuDepth_ = 0;
  std::uint16_t nextIconId_ = 1;
  std::set<std::filesystem::path> included_;
  std::vector<Resource> resources_;
  std::map<std::uint16_t, StringEntry> strings_;
  std::map<std::uint16_t, std::vector<bool>> menuPopups_;
  std::vector<PendingMenuBar> menuBars_;
  std::optional<Diagnostic> problem_;
};

}  // namespace rc
