#pragma once
// DrawText's layout: prefixes, line breaks, word wrapping, ellipses and the
// alignment of lines in a rectangle.

#include <string>
#include <string_view>
#include <vector>

#include "gdi/FontEngine.h"

namespace platform {

struct LaidOutLine {
  std::u16string text;
  std::vector<bool> underlined;  // one per UTF-16 unit of text: a prefixed character
  int width = 0;
};

struct TextLayoutRequest {
  std::u16string_view text;
  UINT format = 0;   // DT_ flags
  int maxWidth = 0;  // the rectangle's width, for DT_WORDBREAK and DT_END_ELLIPSIS
};

std::vector<LaidOutLine> LayOutText(const FontInstance& font, const TextLayoutRequest& request);

}  // namespace platform
