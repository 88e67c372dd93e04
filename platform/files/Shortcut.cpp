/*
 * Reads and writes the "<length>#<target>" text of a shortcut. ParseShortcut cleans the first
 * line, checks the length digits and the target, and splits the target into program and arguments.
 * FormatShortcut builds the text and parses it back, to make sure it reads again unchanged.
 */
#include "files/Shortcut.h"

#include "platform/WideText.h"

namespace platform {
namespace {

Error BadShortcut(const std::string& reason) { return MakeError(ERROR_INVALID_DATA, "not a shortcut file: " + reason); }

}  // namespace

Result<Shortcut> ParseShortcut(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Checked on the whole text, before the cut to the first line.
  if (text.find('\0') != std::string_view::npos) return BadShortcut("it holds a NUL byte");
  text = text.substr(0, text.find_first_of("\r\n"));
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) return BadShortcut("there is no '#' after the length");
  const std::string_view length = text.substr(0, hash);
  if (length.empty() || length.size() > 4 || length.find_first_not_of("0123456789") != std::string_view::npos) {
    return BadShortcut("the length before '#' is not a number of 1 to 4 digits");
  }
  std::string_view narrow = text.substr(hash + 1);
  while (!narrow.empty() && (narrow.back() == ' ' || narrow.back() == '\t')) narrow.remove_suffix(1);
  const std::u16string target = Utf8ToUtf16(narrow);
  // Converting back must give the same bytes; otherwise the text is refused as not UTF-8.
  if (Utf16ToUtf8(target) != narrow) return BadShortcut("the target is not UTF-8 text");
  if (target.empty()) return BadShortcut("the target is empty");
  if (target.size() >= MAX_PATH)
    return BadShortcut("the target is " + std::to_string(target.size()) + " characters long");
  for (char16_t c : target) {
    if (c < 0x20 || c == 0x7F) return BadShortcut("the target holds a control character");
  }
  Shortcut shortcut{target, {}, {}};
  if (target.front() == u'"') {
    const std::size_t close = target.find(u'"', 1);
    if (close == std::u16string::npos) return BadShortcut("the target's quote is not closed");
    if (close == 1) return BadShortcut("the quoted program is empty");
    // A closing quote must end the target or be followed by a space.
    if (close + 1 < target.size() && target[close + 1] != u' ')
      return BadShortcut("text follows the closing quote directly");
    shortcut.path = target.substr(1, close - 1);
    // For example "\"\a b.exe\" -x" gives program "\a b.exe" and arguments "-x". A closing quote
    // at the very end, or followed by a single space, leaves arguments empty.
    shortcut.arguments = close + 2 <= target.size() ? target.substr(close + 2) : u"";
  } else {
    const std::size_t space = target.find(u' ');
    shortcut.path = target.substr(0, space);
    // Without a space the whole target is the program and arguments stay empty.
    shortcut.arguments = space == std::u16string::npos ? u"" : target.substr(space + 1);
  }
  return shortcut;
}

Result<std::string> FormatShortcut(std::u16string_view target) {
  // The length counts UTF-16 units: "\Windows\calc.exe" gives "17#\Windows\calc.exe".
  const std::string text = std::to_string(target.size()) + "#" + Utf16ToUtf8(target);
  auto parsed = ParseShortcut(text);
  // A parse that succeeds yet differs can only come from trimmed trailing blanks, hence that
  // message.
  if (!parsed || parsed->target != target) {
    return MakeError(
        ERROR_INVALID_PARAMETER,
        "the target cannot be written: " + (parsed ? std::string("it has trailing blanks") : parsed.error().message));
  }
  return text;
}

}  // namespace platform
