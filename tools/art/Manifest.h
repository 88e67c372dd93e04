#pragma once
// A picture manifest: one line per picture of a picture library,
//
//   # name       source          format  size   frames     key      hires
//   arrow-strip  arrow-strip.svg bmp     16x32  2:stacked  #ff00ff  2x
//
// with seven fields separated by blanks:
//   name    letters, digits, '-' and '_'; names the output files
//   source  the SVG drawing, relative to the manifest's folder
//   format  bmp or png
//   size    WIDTHxHEIGHT of the whole picture at 96 dpi, every frame included
//   frames  1, N:across (side by side), N:stacked, or CxR:grid (C columns,
//           R rows, numbered along each row)
//   key     #rrggbb, the transparent colour of colour-keyed blits, or none
//   hires   2x (twice the size), WIDTHxHEIGHT, or - for no high-resolution
//           variant
// Lines whose first non-blank character is '#' are comments; a colour's '#'
// further along a line is not. Picture lines cannot hold ';', '[' or ']'.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "PictureSpec.h"
#include "Result.h"

namespace art {

class Manifest {
 public:
  // Reads every line and checks each field, that the sizes cut into whole
  // frames at both resolutions and that names are unique. The first bad
  // line is the problem, located at fileName and its line number.
  static Result<Manifest> Parse(std::string_view text, std::string fileName);
  static Result<Manifest> Load(const std::filesystem::path& path);

  const std::string& FileName() const { return fileName_; }
  const std::vector<PictureSpec>& Pictures() const { return pictures_; }
  // The picture of that name, or null; the pointer lives as long as this.
  const PictureSpec* Find(std::string_view name) const;

 private:
  std::string fileName_;
  std::vector<PictureSpec> pictures_;
};

}  // namespace art
