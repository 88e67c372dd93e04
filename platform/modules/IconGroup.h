#pragma once
// Icons: an RT_GROUP_ICON resource lists the images of one icon, each an
// RT_ICON resource holding a PNG or BMP file. The group is a 6-byte
// directory (0, 1, count) and 14-byte entries: width and height (0 for
// 256), colour count, 0, planes, bit count, the image's size in bytes and
// its RT_ICON id.

#include <span>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

struct IconGroupEntry {
  int width = 0;
  int height = 0;
  WORD bitCount = 0;
  DWORD size = 0;
  WORD id = 0;
};

Result<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> bytes);

// The image to draw at width x height: the exact size, else the smallest
// larger one, else the largest. Null for an empty group.
const IconGroupEntry* ChooseIcon(std::span<const IconGroupEntry> entries, int width, int height);

}  // namespace platform
