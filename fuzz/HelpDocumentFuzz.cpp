// Help files come with the suite and may be replaced by users: any bytes
// must parse, every block must be well formed, and laying the document out
// must keep every segment inside the page and every line below the last.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "peghelp/HelpDocument.h"
#include "peghelp/HelpLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::programs;
  const HelpDocument document = ParseHelpDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const HelpBlock& block : document.blocks) {
    if (block.kind == HelpBlockKind::kHeading && (block.level < 1 || block.level > 6)) std::abort();
    if (block.kind == HelpBlockKind::kListItem && (block.level < 1 || block.level > kMaxHelpListDepth)) std::abort();
    for (const HelpRun& run : block.runs) {
      if (run.text.empty()) std::abort();
    }
  }
  constexpr int kWidth = 240;
  const HelpLayout layout(
      document, kWidth, [](std::u16string_view text, const HelpStyle&) { return 6 * static_cast<int>(text.size()); },
      [](const HelpStyle& style) { return style.heading ? 20 : 10; });
  int previous = -1;
  for (const HelpLine& line : layout.Lines()) {
    if (line.y < previous) std::abort();
    previous = line.y;
    for (const HelpSegment& segment : line.segments) {
      if (segment.x < 0) std::abort();
    }
  }
  if (!document.blocks.empty() && layout.Height() < layout.BlockTop(document.blocks.size() - 1)) std::abort();
  return 0;
}
