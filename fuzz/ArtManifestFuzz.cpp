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
  for (const art::PictureSpec& entry : manifest->Pictures()) {
    const art::Size high = entry.SizeAt(art::Resolution::High);
    if (entry.size.width < 1 || entry.size.height < 1 || high.width < entry.size.width ||
        high.height < entry.size.height) {
      std::abort();
    }
    if (!entry.frames.Divides(entry.size) || !entry.frames.Divides(high) || entry.frames.Count() < 1) std::abort();
    if (manifest->Find(entry.name) != &entry || entry.line < 1) std::abort();
  }
  return 0;
}
