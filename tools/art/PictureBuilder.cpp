/*
 * Turns one manifest entry into its encoded variants: Build checks the source file once, then
 * calls BuildVariant for the low variant and, when highResSize is set, the high one, rewrapping
 * each variant's problem with the manifest name, entry line, source and variant name. BuildVariant
 * renders through the shared renderer, checks the size, flattens against the key, checks frames of
 * keyed pictures and encodes; VariantPath picks where each result is written.
 */
#include "PictureBuilder.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "BmpWriter.h"
#include "Flatten.h"
#include "FrameCheck.h"
#include "PngCodec.h"

namespace art {

namespace {

constexpr int kLowDpi = 96;
constexpr int kHighDpi = 192;

std::string VariantName(const PictureSpec& entry, Resolution resolution) {
  if (resolution == Resolution::Low) return "at 96 dpi";
  return "at high resolution (" + entry.SizeAt(Resolution::High).ToString() + ")";
}

}  // namespace

// For example outDir "out", name "arrow-strip" and Bmp at Low give out/lo/arrow-strip.bmp.
std::filesystem::path VariantPath(const std::filesystem::path& outDir, const PictureSpec& entry,
                                  Resolution resolution) {
  const char* folder = resolution == Resolution::Low ? "lo" : "hi";
  return outDir / folder / (entry.name + "." + FormatExtension(entry.format));
}

Result<std::vector<PictureVariant>> PictureBuilder::Build(const PictureSpec& entry) const {
  std::error_code error;
  const std::filesystem::path source = artFolder_ / entry.source;
  if (!std::filesystem::is_regular_file(source, error)) {
    return Problem{manifestName_, entry.line,
                   "source '" + entry.source.string() + "' of '" + entry.name + "' does not exist (looked for " +
                       source.string() + ")"};
  }
  // Lettering would be drawn with whatever fonts the build machine has, so
  // the same source could give different pictures on two machines.
  std::ifstream in(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A plain substring search, so any "<text" anywhere in the file counts.
  if (text.find("<text") != std::string::npos) {
    return Problem{manifestName_, entry.line,
                   entry.source.string() + " has a <text> element; turn its lettering into paths"};
  }

  std::vector<PictureVariant> variants;
  for (Resolution resolution : {Resolution::Low, Resolution::High}) {
    // Order is Low then High; the first failing variant ends the build and drops variants already
    // made.
    if (resolution == Resolution::High && !entry.highResSize) continue;
    auto variant = BuildVariant(entry, resolution);
    if (!variant) {
      return Problem{manifestName_, entry.line,
                     entry.source.string() + " " + VariantName(entry, resolution) + ": " + variant.problem().message};
    }
    variants.push_back(std::move(variant).value());
  }
  return variants;
}

Result<PictureVariant> PictureBuilder::BuildVariant(const PictureSpec& entry, Resolution resolution) const {
  // The 96-dpi picture is drawn at the drawing's own size, so a drawing
  // whose canvas disagrees with the manifest is caught instead of being
  // silently stretched; the high-resolution one is scaled to its size.
  const Size wanted = entry.SizeAt(resolution);
  // For a 16x32 entry with highResSize 32x64, Low renders unscaled and must come back 16x32, while
  // High is requested at 32x64.
  const std::optional<Size> requested = resolution == Resolution::Low ? std::nullopt : std::optional<Size>(wanted);
  auto drawn = renderer_.Render(artFolder_ / entry.source, requested);
  if (!drawn) return drawn.problem();
  if (drawn->GetSize() != wanted) {
    return MakeProblem("the drawing is " + drawn->GetSize().ToString() + " pixels but the manifest asks for " +
                       wanted.ToString() + "; make the drawing's width and height match");
  }

  auto picture = Flatten(*drawn, entry.key);
  if (!picture) return picture.problem();
  // Frames are checked against the key colour only; opaque pictures skip the check.
  if (entry.key) {
    if (auto framed = CheckFramesDrawn(*picture, entry.frames, *entry.key); !framed) return framed.problem();
  }

  PictureVariant variant;
  variant.resolution = resolution;
  if (entry.format == PictureFormat::Bmp) {
    // The dpi written into the bitmap is 96 for Low and 192 for High.
    variant.file = EncodeBmp(*picture, resolution == Resolution::Low ? kLowDpi : kHighDpi);
  } else {
    auto png = EncodePng(*picture);
    if (!png) return png.problem();
    variant.file = std::move(png).value();
  }
  // Moved only after encoding, which reads *picture.
  variant.picture = std::move(picture).value();
  return variant;
}

}  // namespace art
