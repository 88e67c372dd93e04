/*
 * Finds one string of a string table by walking its 16-string block entry by entry. Each entry is
 * a length word, that many UTF-16 units and a terminator. The result is a view into the block
 * itself.
 */
#include "modules/StringResource.h"

#include <cstring>

#include "modules/ByteReader.h"

namespace platform {

std::optional<std::u16string_view> FindString(const ResourceTable& table, UINT id) {
  // Ids above 0xffff, such as 70000, are refused before any block is looked up.
  if (id > 0xffff) return std::nullopt;
  constexpr WORD kStringType = 6;
  // Id 37 lies in block (37 >> 4) + 1 = 3, at index 37 & 15 = 5.
  const auto* block = table.Find(ResourceKey::Id(kStringType), ResourceKey::Id(static_cast<WORD>((id >> 4) + 1)));
  if (block == nullptr) return std::nullopt;
  ByteReader reader(block->data);
  for (UINT index = 0; index <= (id & 15); ++index) {
    WORD length = 0;
    // Each entry needs its text and its terminator unit within the block, which is 2 * length + 2
    // bytes.
    if (!reader.U16(length) || reader.Remaining() < 2u * length + 2u) return std::nullopt;
    if (index == (id & 15)) {
      if (length == 0) return std::nullopt;
      const BYTE* start = block->data.data() + reader.Position();
      // Text read in place must be aligned for char16_t and terminated.
      if (reinterpret_cast<std::uintptr_t>(start) % alignof(char16_t) != 0) return std::nullopt;
      WORD terminator = 1;
      std::memcpy(&terminator, start + 2u * length, sizeof terminator);
      if (terminator != 0) return std::nullopt;
      return std::u16string_view(reinterpret_cast<const char16_t*>(start), length);
    }
    if (!reader.Seek(reader.Position() + 2u * length + 2u)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
