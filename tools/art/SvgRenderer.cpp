/*
 * Builds an rsvg-convert argument vector, runs it through RunProgram and decodes its standard
 * output as PNG, turning a non-zero status into a problem that quotes the first line of its error
 * text.
 */
#include "SvgRenderer.h"

#include <vector>

#include "PngCodec.h"
#include "Subprocess.h"

namespace art {

namespace {

// rsvg-convert's complaint, on one line.
std::string FirstLine(const std::string& text) {
  // With no newline, find gives npos and the whole text is kept.
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line.empty() ? "no message" : line;
}

}  // namespace

Result<RgbaRaster> SvgRenderer::Render(const std::filesystem::path& svg, std::optional<Size> size) const {
  std::vector<std::string> arguments = {program_, "--format", "png"};
  if (size) {
    // For example a size of 32x64 adds --width 32 --height 64 before the file name.
    arguments.insert(arguments.end(),
                     {"--width", std::to_string(size->width), "--height", std::to_string(size->height)});
  }
  // "--" keeps a file name that starts with '-' from being read as an option.
  arguments.insert(arguments.end(), {"--", svg.string()});

  auto run = RunProgram(arguments);
  if (!run) return run.problem();
  if (run->exitStatus != 0) {
    return MakeProblem(program_ + " could not draw it (status " + std::to_string(run->exitStatus) +
                       "): " + FirstLine(run->errors));
  }
  auto drawn = DecodePng(run->output);
  if (!drawn) return MakeProblem(program_ + " gave no usable picture: " + drawn.problem().message);
  return drawn;
}

}  // namespace art
