// voltora-art: draws the pictures of a picture manifest from their SVG
// sources, at 96 dpi and at high resolution, and writes them as the 24-bit
// BMP or PNG files the manifest asks for.
//
//   voltora-art --manifest FILE --out-dir DIR [--picture NAME]...
//               [--rsvg-convert PROGRAM]
//   voltora-art --manifest FILE --check
//
// Without --picture every picture of the manifest is made; the build names
// one picture per run so that only the pictures whose line or drawing
// changed are made again. --check reads the manifest and draws nothing.
// Problems are printed as "file:line: error: ..." and the exit status is 1;
// bad arguments give 2.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"
#include "OutputFile.h"
#include "PictureBuilder.h"
#include "SvgRenderer.h"

namespace {

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "voltora-art: %s\nusage: voltora-art --manifest FILE --out-dir DIR [--picture NAME]... "
               "[--rsvg-convert PROGRAM]\n       voltora-art --manifest FILE --check\n",
               problem.c_str());
  return 2;
}

int Fail(const art::Problem& problem) {
  std::fprintf(stderr, "%s\n", problem.Format().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path manifestPath;
  std::filesystem::path outDir;
  std::vector<std::string> names;
  std::string rsvgConvert = "rsvg-convert";
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--manifest" && hasValue) {
      manifestPath = argv[++i];
    } else if (arg == "--out-dir" && hasValue) {
      outDir = argv[++i];
    } else if (arg == "--picture" && hasValue) {
      names.emplace_back(argv[++i]);
    } else if (arg == "--rsvg-convert" && hasValue) {
      rsvgConvert = argv[++i];
    } else if (arg == "--check") {
      checkOnly = true;
    } else {
      return Usage("unexpected argument '" + arg + "'");
    }
  }
  if (manifestPath.empty()) return Usage("no --manifest given");
  if (!checkOnly && outDir.empty()) return Usage("no --out-dir given");

  auto manifest = art::Manifest::Load(manifestPath);
  if (!manifest) return Fail(manifest.problem());
  if (checkOnly) return 0;

  std::vector<const art::PictureSpec*> pictures;
  if (names.empty()) {
    for (const art::PictureSpec& spec : manifest->Pictures()) pictures.push_back(&spec);
  }
  for (const std::string& name : names) {
    const art::PictureSpec* spec = manifest->Find(name);
    if (!spec) return Fail(art::Problem{manifestPath.string(), 0, "no picture named '" + name + "'"});
    pictures.push_back(spec);
  }

  const art::SvgRenderer renderer(rsvgConvert);
  const art::PictureBuilder builder(renderer, manifestPath.parent_path(), manifestPath.string());
  for (const art::PictureSpec* spec : pictures) {
    auto variants = builder.Build(*spec);
    if (!variants) return Fail(variants.problem());
    for (const art::PictureVariant& variant : *variants) {
      auto written = art::WriteFileReplacing(art::VariantPath(outDir, *spec, variant.resolution), variant.file);
      if (!written) return Fail(written.problem());
    }
  }
  return 0;
}
