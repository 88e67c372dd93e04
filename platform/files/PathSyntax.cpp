/*
 * Checks the written form of device paths and splits them into components. SplitDevicePath first
 * refuses bad paths as a whole: empty, too long, relative or network. It then splits on either
 * separator kind and runs CheckName over each component, turning the first problem found into an
 * error code with a message from Describe. IsValidDeviceName applies the same name check to a
 * single name, and QuotePath renders paths for those messages.
 */
#include "files/PathSyntax.h"

#include <unicode/utf16.h>

#include "platform/Types.h"
#include "platform/WideText.h"

namespace platform {
namespace {

enum class NameProblem { None, Control, Reserved, Wildcard, Surrogate, Dots, TooLong, Separator };

bool IsReservedCharacter(char16_t c) { return c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|'; }

// The first offending character decides the problem. Dots and length are judged only after the
// whole name has passed, so "a|.." reports Reserved rather than Dots.
NameProblem CheckName(std::u16string_view name, bool wildcardsAllowed) {
  bool onlyDots = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c != u'.') onlyDots = false;
    // This range includes NUL, so a name with an embedded NUL is refused here.
    if (c < 0x20) return NameProblem::Control;
    if (IsPathSeparator(c)) return NameProblem::Separator;
    if (IsReservedCharacter(c)) return NameProblem::Reserved;
    if ((c == u'*' || c == u'?') && !wildcardsAllowed) return NameProblem::Wildcard;
    // A lead unit must be followed by a trail unit, and the pair is stepped over as one character.
    // A trail unit met on its own is unpaired.
    if (U16_IS_LEAD(c)) {
      if (i + 1 >= name.size() || !U16_IS_TRAIL(name[i + 1])) return NameProblem::Surrogate;
      ++i;
    } else if (U16_IS_TRAIL(c)) {
      return NameProblem::Surrogate;
    }
  }
  // Covers ".", ".." and any longer run such as "...".
  if (onlyDots) return NameProblem::Dots;
  // Measured in UTF-8 bytes, as the host stores names: 86 three-byte characters make 258 bytes and
  // fail.
  if (Utf16ToUtf8(name).size() > kMaxHostNameBytes) return NameProblem::TooLong;
  return NameProblem::None;
}

const char* Describe(NameProblem problem) {
  switch (problem) {
    case NameProblem::Control:
      return "holds a control character";
    case NameProblem::Reserved:
      return "holds one of the characters < > : \" |";
    case NameProblem::Wildcard:
      return "holds a wildcard where none is allowed";
    case NameProblem::Surrogate:
      return "holds an unpaired surrogate";
    case NameProblem::Dots:
      return "has a component of dots only ('.' and '..' are not allowed)";
    case NameProblem::TooLong:
      return "has a name longer than 255 bytes";
    case NameProblem::Separator:
      return "holds a separator inside a name";
    case NameProblem::None:
      break;
  }
  return "is valid";
}

}  // namespace

std::string QuotePath(std::u16string_view path) {
  std::u16string shown(path);
  for (char16_t& c : shown) {
    // Only units below 0x20 are replaced; everything else is shown as given.
    if (c < 0x20) c = u'?';
  }
  return "\"" + Utf16ToUtf8(shown) + "\"";
}

bool IsValidDeviceName(std::u16string_view name) {
  // The empty check comes first because CheckName would call an empty name dots-only.
  return !name.empty() && CheckName(name, false) == NameProblem::None;
}

Result<std::vector<std::u16string>> SplitDevicePath(std::u16string_view path, Wildcards wildcards) {
  if (path.empty()) return MakeError(ERROR_PATH_NOT_FOUND, "the device path is empty");
  // A path must fit, with its terminator, in the MAX_PATH buffers that the
  // handheld's programs keep paths in.
  if (path.size() >= MAX_PATH) {
    return MakeError(ERROR_FILENAME_EXCED_RANGE, "the device path is " + std::to_string(path.size()) +
                                                     " characters long; the limit is " + std::to_string(MAX_PATH - 1));
  }
  if (!IsPathSeparator(path.front())) {
    return MakeError(ERROR_INVALID_NAME,
                     "the device path " + QuotePath(path) + " is not absolute (it must start with \\)");
  }
  // Only a leading double separator means a network share; doubled separators further on are
  // skipped by the split below.
  if (path.size() > 1 && IsPathSeparator(path[1])) {
    return MakeError(ERROR_INVALID_NAME,
                     "the device path " + QuotePath(path) + " names a network share, which the device has none of");
  }
  std::vector<std::u16string> components;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    // Empty runs between separators are dropped, so "\WINDOWS\\GG_Battery.bmp\" gives two
    // components and "\" gives none.
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // Wildcards pass only in the last component, and only when the caller asked for them.
    const NameProblem problem = CheckName(components[i], last && wildcards == Wildcards::InLastComponent);
    // A name that is too long shares its error code with a path that is too long.
    if (problem == NameProblem::TooLong) {
      return MakeError(ERROR_FILENAME_EXCED_RANGE, "the device path " + QuotePath(path) + " " + Describe(problem));
    }
    if (problem != NameProblem::None) {
      return MakeError(ERROR_INVALID_NAME, "the device path " + QuotePath(path) + " " + Describe(problem));
    }
  }
  return components;
}

}  // namespace platform
