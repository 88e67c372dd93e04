/*
 * Maps a key name to its virtual key: a case-folded lookup in a fixed table first, then a lone
 * letter or digit, then F1 through F12.
 */
#include "device/KeyNames.h"

#include <cctype>
#include <string>

#include "platform/VirtualKeys.h"

namespace platform::device {
namespace {

struct NamedKey {
  std::string_view name;
  BYTE key;
};

// Several names share one key (action, enter and return all give VK_RETURN). No two entries share
// a name, so order in the table does not change a result.
constexpr NamedKey kKeys[] = {
    {"app1", VK_APP1},      {"app2", VK_APP2},   {"app3", VK_APP3},     {"app4", VK_APP4},     {"up", VK_UP},
    {"down", VK_DOWN},      {"left", VK_LEFT},   {"right", VK_RIGHT},   {"action", VK_RETURN}, {"enter", VK_RETURN},
    {"return", VK_RETURN},  {"space", VK_SPACE}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},    {"back", VK_BACK},
    {"backspace", VK_BACK}, {"tab", VK_TAB},     {"delete", VK_DELETE}, {"shift", VK_SHIFT},   {"control", VK_CONTROL},
    {"ctrl", VK_CONTROL},   {"home", VK_HOME},   {"end", VK_END},
};

}  // namespace

std::optional<BYTE> VirtualKeyNamed(std::string_view name) {
  std::string lower;
  // The table holds lower-case names, so the input is folded once and compared exactly.
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const NamedKey& key : kKeys) {
    if (key.name == lower) return key.key;
  }
  // A lone letter or digit becomes the character itself in upper case: "q" gives 'Q' and "7" gives
  // '7'. A bare "f" ends here too, as 'F'.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
    return static_cast<BYTE>(std::toupper(static_cast<unsigned char>(lower[0])));
  }
  // "f7" gives 7 and then VK_F1 + 6. "f0", "f13" and "fx" give nothing.
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int number = 0;
    for (std::size_t i = 1; i < lower.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return std::nullopt;
      number = number * 10 + (lower[i] - '0');
    }
    if (number >= 1 && number <= 12) return static_cast<BYTE>(VK_F1 + number - 1);
  }
  return std::nullopt;
}

}  // namespace platform::device
