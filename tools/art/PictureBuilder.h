#pragma once
// Makes the finished files of one manifest line: the 96-dpi picture and,
// when the line asks for it, the high-resolution one, both drawn from the
// same SVG source and checked against the line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PictureSpec.h"
#include "Raster.h"
#include "Result.h"
#include "SvgRenderer.h"

namespace art {

struct PictureVariant {
  Resolution resolution = Resolution::Low;
  // The picture as checked, and its bytes in the line's format.
  RgbRaster picture;
  std::vector<std::uint8_t> file;
};

// Where a variant is written: <outDir>/lo/<name>.<ext> for 96 dpi and
// <outDir>/hi/<name>.<ext> for high resolution. Both variants keep one file
// name so that a library's resource script can name it once and be
// compiled against either folder.
std::filesystem::path VariantPath(const std::filesystem::path& outDir, const PictureSpec& spec, Resolution resolution);

class PictureBuilder {
 public:
  // artFolder: the folder the manifest's source paths are relative to.
  // manifestName: how problems name the manifest.
  // The renderer must outlive the builder.
  PictureBuilder(const SvgRenderer& renderer, std::filesystem::path artFolder, std::string manifestName)
      : renderer_(renderer), artFolder_(std::move(artFolder)), manifestName_(std::move(manifestName)) {}

  // Draws and checks every variant of spec: the source may hold no text
  // (it would depend on the fonts installed), the drawing's own size must be
  // the line's 96-dpi size, the key colour must stay pure, and each frame of
  // a keyed picture must have something drawn. Problems are located at the
  // picture's manifest line and name the source and the variant.
  Result<std::vector<PictureVariant>> Build(const PictureSpec& spec) const;

 private:
  Result<PictureVariant> BuildVariant(const PictureSpec& spec, Resolution resolution) const;

  const SvgRenderer& renderer_;
  std::filesystem::path artFolder_;
  std::string manifestName_;
};

}  // namespace art
