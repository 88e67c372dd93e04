#pragma once
// What one line of a picture manifest asks for: a picture of an exact pixel
// size, cut into equal frames, with a transparent key colour or none, drawn
// from one SVG source for the 96-dpi screens and, when asked, again for the
// high-resolution ones.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace art {

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
  std::string ToString() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
  // "#rrggbb", the way the manifest writes colours.
  std::string ToString() const;
};

// Frames are equal cells laid out in columns and rows, numbered along each
// row first. A strip of frames side by side has one row; a stacked strip has
// one column.
struct FrameGrid {
  int columns = 1;
  int rows = 1;

  bool operator==(const FrameGrid&) const = default;
  int Count() const { return columns * rows; }
  // Whether a picture of this size cuts into whole frames.
  bool Divides(Size size) const { return size.width % columns == 0 && size.height % rows == 0; }
  Size FrameSize(Size picture) const { return Size{picture.width / columns, picture.height / rows}; }
};

// The encodings the suite reads: device-independent bitmaps for LoadBitmap
// and PNG files for its image decoder. Both are written as 24-bit colour.
enum class PictureFormat { Bmp, Png };

// Which of a picture's two variants is meant.
enum class Resolution { Low, High };

struct PictureSpec {
  std::string name;
  // As written in the manifest, relative to the manifest's folder.
  std::filesystem::path source;
  PictureFormat format = PictureFormat::Png;
  // The whole picture at 96 dpi, all frames included.
  Size size;
  FrameGrid frames;
  // The colour that colour-keyed blits leave out; none for opaque pictures.
  std::optional<Rgb> key;
  // The whole picture on high-resolution screens, or none when the picture
  // has no such variant. Usually twice the 96-dpi size.
  std::optional<Size> highResSize;
  // The manifest line the picture was read from, for messages.
  int line = 0;

  Size SizeAt(Resolution resolution) const {
    return resolution == Resolution::High && highResSize ? *highResSize : size;
  }
};

const char* FormatExtension(PictureFormat format);

}  // namespace art
