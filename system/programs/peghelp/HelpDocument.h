#pragma once
// A help file (.htp) as the help viewer shows it: an HTML document reduced
// to the subset the viewer renders. Headings, paragraphs and list items
// become blocks of styled runs; bold, italic and links are run styles; named
// anchors (<a name>, id attributes) mark the block where a topic starts.
// Everything else (scripts, styles, tables' structure, unknown tags) is
// dropped or read as plain text, so any input gives a document.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::programs {

struct HelpRun {
  std::u16string text;  // "\n" alone is a line break
  bool bold = false;
  bool italic = false;
  std::u16string link;  // the href, empty when the run is no link
};

enum class HelpBlockKind { kParagraph, kHeading, kListItem };

struct HelpBlock {
  HelpBlockKind kind = HelpBlockKind::kParagraph;
  int level = 0;   // heading level 1-6; list nesting depth (1 = outer) for items
  int number = 0;  // position in an ordered list, 0 for bullets and others
  std::vector<HelpRun> runs;
  std::vector<std::u16string> anchors;  // topics that start at this block
};

struct HelpDocument {
  std::u16string title;
  std::vector<HelpBlock> blocks;

  // The block where topic starts (without the leading '#', compared
  // exactly as HTML does), or npos when the document has no such anchor.
  std::size_t FindAnchor(std::u16string_view topic) const;
};

// Limits that keep a hostile file from costing more than a readable one.
inline constexpr std::size_t kMaxHelpFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxHelpListDepth = 8;

// Parses bytes of an .htp file (UTF-8; bytes that are not valid UTF-8 are
// read as Latin-1, as older help files are). Input beyond
// kMaxHelpFileBytes is ignored.
HelpDocument ParseHelpDocument(std::string_view bytes);

}  // namespace platform::programs
