/*
 * Splits a command line into the program's path and its arguments, trimming spaces and tabs from
 * the line and from the arguments. A leading quote takes the text up to the next quote. Otherwise
 * the path ends at the first space whose preceding text ends in .exe in any case, and failing that
 * it is the whole line or its first word.
 */
#include "kernel/ProgramCommand.h"

namespace platform {
namespace {

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

bool EndsWithExe(std::u16string_view text) {
  if (text.size() < 4) return false;
  // Lowers only ASCII A to Z, so ".EXE" and ".Exe" both match.
  std::u16string tail(text.substr(text.size() - 4));
  for (char16_t& c : tail) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return tail == u".exe";
}

}  // namespace

std::optional<ProgramCommand> SplitCommandLine(std::u16string_view line) {
  line = Trim(line);
  if (line.empty()) return std::nullopt;
  if (line.front() == u'"') {
    const auto close = line.find(u'"', 1);
    if (close == std::u16string_view::npos || close == 1) return std::nullopt;
    return ProgramCommand{std::u16string(line.substr(1, close - 1)), std::u16string(Trim(line.substr(close + 1)))};
  }
  // Trying each space in turn lets a path holding spaces split after the .exe, e.g. \Program
  // Files\App.exe -a into \Program Files\App.exe and -a.
  for (std::size_t end = line.find(u' '); end != std::u16string_view::npos; end = line.find(u' ', end + 1)) {
    if (EndsWithExe(line.substr(0, end))) {
      return ProgramCommand{std::u16string(line.substr(0, end)), std::u16string(Trim(line.substr(end + 1)))};
    }
  }
  if (EndsWithExe(line)) return ProgramCommand{std::u16string(line), u""};
  const auto space = line.find(u' ');
  if (space == std::u16string_view::npos) return ProgramCommand{std::u16string(line), u""};
  return ProgramCommand{std::u16string(line.substr(0, space)), std::u16string(Trim(line.substr(space + 1)))};
}

}  // namespace platform
