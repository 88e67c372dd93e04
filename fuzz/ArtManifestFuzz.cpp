// Picture manifests are edited by people: any bytes must either parse or
// fail with a problem located on a line, and whatever parses must describe
// pictures that cut into whole frames at both resolutions, with unique
// names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = art::Manifest::Parse(text, "pictures.txt");
  if (!manifest) {
    const art::Problem& problem = manifest.problem();
    if (problem.file != "pictures.txt" || problem.line < 1 || problem.message.empty()) std::abort();
    return 0;
  }
  for (const art::PictureSpec& spec : manifest->Pictures()) {
    const art::Size high = spec.SizeAt(art::Resolution::High);
    if (spec.size.width < 1 || spec.size.height < 1 || high.width < spec.size.width || high.height < spec.size.height) {
      std::abort();
    }
    if (!spec.frames.Divides(spec.size) || !spec.frames.Divides(high) || spec.frames.Count() < 1) std::abort();
    if (manifest->Find(spec.name) != &spec || spec.line < 1) std::abort();
  }
  return 0;
}
