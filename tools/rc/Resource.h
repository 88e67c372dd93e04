#pragma once
// One compiled resource: its type, its name and its bytes, with the place
// in the script that defined it.

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostic.h"

namespace rc {

// A resource type or name: a number, or a string.
struct ResourceId {
  bool named = false;
  std::uint16_t id = 0;
  std::u16string name;

  static ResourceId Number(std::uint16_t id) { return {false, id, {}}; }
  static ResourceId Name(std::u16string name) { return {true, 0, std::move(name)}; }
  // Names compare without case (ASCII letters), as the platform looks them up.
  bool SameAs(const ResourceId& other) const;
  std::string Describe() const;
};

struct Resource {
  ResourceId type;
  ResourceId name;
  std::vector<std::uint8_t> data;
  Location where;
};

// The platform's numbered resource types.
namespace types {
inline constexpr std::uint16_t kBitmap = 2;
inline constexpr std::uint16_t kIcon = 3;
inline constexpr std::uint16_t kMenu = 4;
inline constexpr std::uint16_t kDialog = 5;
inline constexpr std::uint16_t kString = 6;
inline constexpr std::uint16_t kAccelerator = 9;
inline constexpr std::uint16_t kRcData = 10;
inline constexpr std::uint16_t kGroupIcon = 14;
inline constexpr std::uint16_t kVersion = 16;
}  // namespace types

}  // namespace rc
