/*
 * Checks VirtualKeyNamed against a table: names ignore case, F1 to F12 map onto consecutive keys
 * from VK_F1, one letter or digit maps to its upper-case character, and F13, empty or suffixed
 * names give nothing.
 */
#include "device/KeyNames.h"

#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"

namespace platform::device {
namespace {

TEST(KeyNames, NamesMapToTheHandheldsKeys) {
  struct Case {
    const char* name;
    std::optional<BYTE> key;
  } cases[] = {
      {"App1", VK_APP1},  {"app4", VK_APP4},       {"Up", VK_UP},        {"ACTION", VK_RETURN}, {"a", 'A'},
      {"7", '7'},         {"F1", VK_F1},           {"f12", VK_F1 + 11},  {"F13", std::nullopt}, {"F", 'F'},
      {"", std::nullopt}, {"App5x", std::nullopt}, {"Fx", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyNamed(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace platform::device
