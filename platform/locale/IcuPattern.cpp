#include "locale/IcuPattern.h"

#include <vector>

namespace platform {
namespace {

bool IsPatternLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t PlainSpace(char16_t c) { return (c == 0x00A0 || c == 0x202F) ? u' ' : c; }

// The picture field for an ICU field, as letter and count; letter 0 when
// the picture has no such field.
PictureToken PictureField(char16_t letter, std::size_t count, PictureKind kind) {
  const bool date = kind == PictureKind::Date;
  switch (letter) {
    case u'G':
      return date ? PictureToken{u'g', 2, {}} : PictureToken{};
    case u'y':
    case u'Y':
    case u'u':
    case u'r':
      return date ? PictureToken{u'y', count == 2 ? 2u : 4u, {}} : PictureToken{};
    case u'M':
    case u'L':
      if (!date) return {};
      if (count <= 2) return {u'M', count, {}};
      return {u'M', count == 4 ? 4u : 3u, {}};
    case u'd':
      return date ? PictureToken{u'd', count == 1 ? 1u : 2u, {}} : PictureToken{};
    case u'E':
    case u'c':
    case u'e':
      // One or two e's or c's are a weekday number, which pictures lack.
      if (!date || (letter != u'E' && count <= 2)) return {};
      return {u'd', count == 4 ? 4u : 3u, {}};
    case u'h':
    case u'K':
      return date ? PictureToken{} : PictureToken{u'h', count == 1 ? 1u : 2u, {}};
    case u'H':
    case u'k':
      return date ? PictureToken{} : PictureToken{u'H', count == 1 ? 1u : 2u, {}};
    case u'm':
    case u's':
      return date ? PictureToken{} : PictureToken{letter, count == 1 ? 1u : 2u, {}};
    case u'a':
    case u'b':
    case u'B':
      return date ? PictureToken{} : PictureToken{u't', 2, {}};
    default:
      return {};
  }
}

}  // namespace

std::u16string PictureFromIcuPattern(std::u16string_view pattern, PictureKind kind) {
  // Fields the picture cannot show become placeholders (letter '?') until
  // RemoveFields takes them out with their separators.
  constexpr char16_t kUnshown = u'?';
  std::vector<PictureToken> tokens = TokenizeQuoted(pattern, IsPatternLetter);
  for (PictureToken& token : tokens) {
    if (token.field == 0) {
      for (char16_t& c : token.text) c = PlainSpace(c);
      continue;
    }
    token = PictureField(token.field, token.count, kind);
    if (token.field == 0) token = {kUnshown, 1, {}};
  }
  tokens = RemoveFields(std::move(tokens), [](const PictureToken& t) { return t.field == kUnshown; });
  return WritePicture(tokens);
}

}  // namespace platform
