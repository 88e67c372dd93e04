/*
 * Decodes an icon group directory into entries and picks the image to draw at a given size.
 * ChooseIcon works on the output of ParseIconGroup, whose ids then name the RT_ICON resources to
 * load.
 */
#include "modules/IconGroup.h"

#include "modules/ByteReader.h"

namespace platform {

Result<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> bytes) {
  ByteReader reader(bytes);
  WORD reserved = 1, type = 0, count = 0;
  if (!reader.U16(reserved) || !reader.U16(type) || !reader.U16(count) || reserved != 0 || type != 1) {
    return MakeError(ERROR_INVALID_DATA, "icon group: bad header");
  }
  std::vector<IconGroupEntry> entries;
  for (WORD i = 0; i < count; ++i) {
    BYTE width = 0, height = 0, colours = 0, zero = 0;
    WORD planes = 0;
    IconGroupEntry entry;
    if (!reader.U8(width) || !reader.U8(height) || !reader.U8(colours) || !reader.U8(zero) || !reader.U16(planes) ||
        !reader.U16(entry.bitCount) || !reader.U32(entry.size) || !reader.U16(entry.id)) {
      return MakeError(ERROR_INVALID_DATA, "icon group: entry " + std::to_string(i) + " runs past the end");
    }
    // A stored 0 means 256, so widths and heights lie in 1..256.
    entry.width = width == 0 ? 256 : width;
    entry.height = height == 0 ? 256 : height;
    entries.push_back(entry);
  }
  return entries;
}

const IconGroupEntry* ChooseIcon(std::span<const IconGroupEntry> entries, int width, int height) {
  const IconGroupEntry* larger = nullptr;
  const IconGroupEntry* largest = nullptr;
  for (const IconGroupEntry& entry : entries) {
    if (entry.width == width && entry.height == height) return &entry;
    // An exact match wins at once. Otherwise larger keeps the narrowest entry covering both sizes,
    // and largest keeps the widest. With widths 16, 32 and 48, a request for 24 gets 32 and a
    // request for 64 gets 48.
    if (entry.width >= width && entry.height >= height && (larger == nullptr || entry.width < larger->width)) {
      larger = &entry;
    }
    if (largest == nullptr || entry.width > largest->width) largest = &entry;
  }
  return larger != nullptr ? larger : largest;
}

}  // namespace platform
