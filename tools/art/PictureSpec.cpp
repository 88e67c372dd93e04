/*
 * Turns colours and formats back into their manifest spellings.
 */
#include "PictureSpec.h"

#include <cstdio>

namespace art {

std::string Rgb::ToString() const {
  char text[8];
  // Eight bytes hold '#', six hex digits and the terminator.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  return text;
}

const char* FormatExtension(PictureFormat format) { return format == PictureFormat::Bmp ? "bmp" : "png"; }

}  // namespace art
