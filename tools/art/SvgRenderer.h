#pragma once
// Rasterizes SVG drawings with rsvg-convert, run as a separate program from
// an argument vector, and reads back what it drew.

#include <filesystem>
#include <optional>
#include <string>

#include "PictureSpec.h"
#include "Raster.h"
#include "Result.h"

namespace art {

class SvgRenderer {
 public:
  // program: the rsvg-convert to run, a path or a name looked up in PATH.
  explicit SvgRenderer(std::string program) : program_(std::move(program)) {}

  // Draws svg at the size its width and height declare (CSS pixels, which
  // are 96-dpi pixels) or, given a size, stretched to exactly that size.
  // Background the drawing leaves empty comes back fully transparent. A
  // drawing rsvg-convert cannot read is a problem quoting its complaint.
  Result<RgbaRaster> Render(const std::filesystem::path& svg, std::optional<Size> size) const;

 private:
  std::string program_;
};

}  // namespace art
