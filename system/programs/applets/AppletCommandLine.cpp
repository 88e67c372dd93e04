/*
 * Turns a control panel command line into a library path, an applet index and an optional tab. The
 * line is split at every comma, more than three parts are refused, and each part is trimmed before
 * use.
 */
#include "applets/AppletCommandLine.h"

#include <vector>

namespace platform::programs {

namespace {

std::u16string_view Trim(std::u16string_view text) {
  // Quotes are stripped along with blanks, but only at the ends, so "\"cplmain.cpl\" " becomes
  // cplmain.cpl.
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'"'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'"')) text.remove_suffix(1);
  return text;
}

std::optional<int> SmallNumber(std::u16string_view text) {
  text = Trim(text);
  // At most four digits and no sign, so "99999" and "-1" both fail and the value stays between 0
  // and 9999 without overflow.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

std::u16string AppletLibraryPath(std::u16string_view name) {
  if (!name.empty() && (name.front() == u'\\' || name.front() == u'/')) return std::u16string(name);
  return u"\\Windows\\" + std::u16string(name);
}

std::optional<AppletCommandLine> ParseAppletCommandLine(std::u16string_view line) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(u',', start);
    // A trailing comma yields an empty last part, so "a.cpl," fails on its empty index.
    parts.push_back(line.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() > 3) return std::nullopt;
  const std::u16string_view library = Trim(parts[0]);
  if (library.empty()) return std::nullopt;
  AppletCommandLine result;
  result.library = AppletLibraryPath(library);
  if (parts.size() >= 2) {
    const auto index = SmallNumber(parts[1]);
    if (!index) return std::nullopt;
    result.index = *index;
  }
  if (parts.size() == 3) result.tab = std::u16string(Trim(parts[2]));
  return result;
}

}  // namespace platform::programs
