#pragma once
// Lays a help document out in lines of a given width: words wrap at spaces,
// headings get a larger line, list items are indented by depth and carry
// their bullet or number. The layout knows where every block starts, which
// is where the viewer scrolls for a topic. Text is measured through a
// function so that the layout can be checked without a screen.

#include <functional>
#include <string>
#include <vector>

#include "peghelp/HelpDocument.h"

namespace platform::programs {

struct HelpStyle {
  bool bold = false;
  bool italic = false;
  int heading = 0;  // 0 for body text, else the heading level
  bool operator==(const HelpStyle&) const = default;
};

// Width in pixels of text drawn in style.
using HelpMeasure = std::function<int(std::u16string_view text, const HelpStyle& style)>;

struct HelpSegment {
  int x = 0;
  int width = 0;
  std::u16string text;
  HelpStyle style;
  std::u16string link;
};

struct HelpLine {
  int y = 0;
  int height = 0;
  std::vector<HelpSegment> segments;
};

class HelpLayout {
 public:
  static constexpr int kMargin = 4;
  static constexpr int kIndent = 14;  // per list depth

  // lineHeight(style) gives the height of a line of that style.
  HelpLayout(const HelpDocument& document, int width, const HelpMeasure& measure,
             const std::function<int(const HelpStyle&)>& lineHeight);

  const std::vector<HelpLine>& Lines() const { return lines_; }
  int Height() const { return height_; }
  // Top of block index in the layout; 0 for an index past the end.
  int BlockTop(std::size_t index) const { return index < blockTops_.size() ? blockTops_[index] : 0; }
  // The link under point (layout coordinates); empty when there is none.
  std::u16string LinkAt(int x, int y) const;

 private:
  std::vector<HelpLine> lines_;
  std::vector<int> blockTops_;
  int height_ = 0;
};

}  // namespace platform::programs
