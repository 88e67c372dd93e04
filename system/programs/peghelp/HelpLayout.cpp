/*
 * Turns a parsed document into positioned lines for a given width. The constructor walks the
 * blocks, records each block's top, and feeds each run's words to a LineBuilder. The LineBuilder
 * shares the constructor's running y, so line positions, block tops and the total height all come
 * from one value. List items get a hanging marker, and each block ends with a break and a gap.
 * LinkAt hit-tests the finished lines.
 */
#include "peghelp/HelpLayout.h"

#include <algorithm>

namespace platform::programs {

namespace {

// Lines open lazily: the first Place or Mark pushes one at y with height 0, and each segment then
// raises that height to its style's line height.
class LineBuilder {
 public:
  LineBuilder(std::vector<HelpLine>& lines, int& y, int left, int right,
              const std::function<int(const HelpStyle&)>& lineHeight)
      : lines_(lines), y_(y), left_(left), right_(right), lineHeight_(lineHeight) {
    x_ = left_;
  }

  int X() const { return x_; }
  int Left() const { return left_; }
  int Right() const { return right_; }

  // Merges into the previous segment when style and link match and that segment ends exactly at
  // the pen, so 'aaaa ' then 'bbbb ' in 6-pixel characters become one segment 60 wide.
  void Place(std::u16string text, int width, const HelpStyle& style, const std::u16string& link) {
    if (!open_) {
      lines_.push_back({y_, 0, {}});
      open_ = true;
    }
    HelpLine& line = lines_.back();
    line.height = std::max(line.height, lineHeight_(style));
    if (!line.segments.empty() && line.segments.back().style == style && line.segments.back().link == link &&
        line.segments.back().x + line.segments.back().width == x_) {
      line.segments.back().text += text;
      line.segments.back().width += width;
    } else {
      line.segments.push_back({x_, width, std::move(text), style, link});
    }
    x_ += width;
  }

  // Puts a segment at x without moving the pen, opening the line.
  void Mark(int x, int width, std::u16string text, const HelpStyle& style) {
    if (!open_) {
      lines_.push_back({y_, 0, {}});
      open_ = true;
    }
    lines_.back().height = std::max(lines_.back().height, lineHeight_(style));
    lines_.back().segments.push_back({x, width, std::move(text), style, {}});
  }

  // With no open line an empty one of style's height is pushed first, so a break on an empty line,
  // or a block with no text, still takes vertical space.
  void Break(const HelpStyle& style) {
    if (!open_) {
      lines_.push_back({y_, lineHeight_(style), {}});
    }
    y_ = lines_.back().y + lines_.back().height;
    open_ = false;
    x_ = left_;
  }

 private:
  std::vector<HelpLine>& lines_;
  int& y_;
  int left_;
  int right_;
  const std::function<int(const HelpStyle&)>& lineHeight_;
  int x_;
  bool open_ = false;
};

// Splits text into words, each with the spaces that follow it.
std::vector<std::u16string_view> Words(std::u16string_view text) {
  std::vector<std::u16string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u' ', start);
    if (end == std::u16string_view::npos) {
      end = text.size();
    } else {
      // Leading spaces become a word of their own: ' bold' gives ' ' and 'bold'; empty text gives
      // no words.
      end = text.find_first_not_of(u' ', end);
      if (end == std::u16string_view::npos) end = text.size();
    }
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Digits are built from the right, so 12 gives '12. '; a number of 0 or less gives the bullet.
std::u16string Marker(const HelpBlock& block) {
  if (block.number <= 0) return u"\u2022 ";
  std::u16string digits;
  for (int n = block.number; n > 0; n /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
  return digits + u". ";
}

}  // namespace

HelpLayout::HelpLayout(const HelpDocument& document, int width, const HelpMeasure& measure,
                       const std::function<int(const HelpStyle&)>& lineHeight) {
  int y = kMargin;
  const HelpStyle body;
  for (const HelpBlock& block : document.blocks) {
    blockTops_.push_back(y);
    const int depth = block.kind == HelpBlockKind::kListItem ? block.level : 0;
    const int left = kMargin + depth * kIndent;
    const int right = std::max(left + 1, width - kMargin);
    LineBuilder line(lines_, y, left, right, lineHeight);
    const int heading = block.kind == HelpBlockKind::kHeading ? block.level : 0;
    if (block.kind == HelpBlockKind::kListItem) {
      // The marker hangs in the indent to the left of the item's first line.
      const std::u16string marker = Marker(block);
      const int markerWidth = measure(marker, body);
      line.Mark(std::max(0, left - markerWidth), markerWidth, marker, body);
    }
    for (const HelpRun& run : block.runs) {
      const HelpStyle style{run.bold || heading > 0, run.italic, heading};
      if (run.text == u"\n") {
        line.Break(style);
        continue;
      }
      for (std::u16string_view word : Words(run.text)) {
        const int wordWidth = measure(word, style);
        // Wraps only once the pen has left the left edge, so a word wider than the line stays on a
        // line of its own and overflows. Trailing spaces count toward the width: from left 4 to
        // right 64, 'aaaa bbbb ' ends exactly at 64 and still fits.
        if (line.X() + wordWidth > line.Right() && line.X() > line.Left()) line.Break(style);
        line.Place(std::u16string(word), wordWidth, style, run.link);
      }
    }
    line.Break(HelpStyle{heading > 0, false, heading});
    // A heading with 20-pixel lines therefore puts the next block 26 below its own top.
    y += heading > 0 ? 6 : 4;
  }
  height_ = y + kMargin;
}

// Returns the link of the first segment whose half-open box holds the point; plain text and list
// markers give an empty link.
std::u16string HelpLayout::LinkAt(int x, int y) const {
  for (const HelpLine& line : lines_) {
    if (y < line.y || y >= line.y + line.height) continue;
    for (const HelpSegment& segment : line.segments) {
      if (x >= segment.x && x < segment.x + segment.width) return segment.link;
    }
  }
  return {};
}

}  // namespace platform::programs
