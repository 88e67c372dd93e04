/*
 * Checks the parser, address parsing and layout. Parse cases compare Describe's one-line-per-block
 * text with an expected string, so each case shows how markup maps to blocks, runs and anchors.
 * Layout tests use FixedLayout's 6-pixel characters and 10- or 20-pixel lines, so every position
 * can be worked out by hand.
 */
#include "peghelp/HelpDocument.h"

#include <gtest/gtest.h>

#include "peghelp/HelpAddress.h"
#include "peghelp/HelpLayout.h"
#include "platform/WideText.h"

namespace platform::programs {
namespace {

// A document in a short readable form: one line per block, "h2:", "p:",
// "li1.3:" (depth 1, number 3) or "li2:" before its runs; runs in brackets
// with b, i and ->href flags; anchors as @name.
std::string Describe(const HelpDocument& document) {
  std::string out;
  for (const HelpBlock& block : document.blocks) {
    switch (block.kind) {
      case HelpBlockKind::kHeading:
        out += "h" + std::to_string(block.level) + ":";
        break;
      case HelpBlockKind::kListItem:
        // Ordered items add their number, as in 'li2.1:'; bullets read 'li2:'.
        out += "li" + std::to_string(block.level) + (block.number ? "." + std::to_string(block.number) : "") + ":";
        break;
      case HelpBlockKind::kParagraph:
        out += "p:";
        break;
    }
    for (const std::u16string& anchor : block.anchors) out += "@" + Utf16ToUtf8(anchor);
    for (const HelpRun& run : block.runs) {
      out += "[" + Utf16ToUtf8(run.text);
      if (run.bold) out += "|b";
      if (run.italic) out += "|i";
      if (!run.link.empty()) out += "|->" + Utf16ToUtf8(run.link);
      out += "]";
    }
    out += "\n";
  }
  return out;
}

// name becomes the test's name, html is the parser input, and blocks is Describe's expected
// output.
struct ParseCase {
  const char* name;
  std::string html;
  std::string blocks;
};

class HelpParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HelpParseTest, Blocks) { EXPECT_EQ(Describe(ParseHelpDocument(GetParam().html)), GetParam().blocks); }

// Whitespace collapses and trims, and a space between runs starts the following run and takes its
// styles. An anchor before a heading lands on the heading, while one at the end gets an empty
// paragraph. A nested ordered list numbers from 1. Unknown entities stay literal, while &#0; and
// out-of-range references are both replaced. An unmatched '<' or a tag with an unclosed quote
// stays text. A byte that is not UTF-8 is read as Latin-1 and comes back re-encoded as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpParseTest,
    ::testing::Values(ParseCase{"Headings", "<H1>Top</H1><h3 id=s>Sub  title</h3>", "h1:[Top]\nh3:@s[Sub title]\n"},
                      ParseCase{"ParagraphsCollapseSpace", "<p>  one\n  two </p><p>three", "p:[one two]\np:[three]\n"},
                      ParseCase{"BoldItalicNest", "<p>a <b>bold <i>both</i></b> <em>it</em></p>",
                                "p:[a][ bold|b][ both|b|i][ it|i]\n"},
                      ParseCase{"LinksAndAnchors",
                                "<a name=\"Main_Contents\"></a><h2>Contents</h2><p>See <a href=\"#Gauge\">gauge</a>.",
                                "h2:@Main_Contents[Contents]\np:[See][ gauge|->#Gauge][.]\n"},
                      ParseCase{"Lists", "<ul><li>a<li>b<ol><li>c</li><li>d</li></ol></ul>",
                                "li1:[a]\nli1:[b]\nli2.1:[c]\nli2.2:[d]\n"},
                      ParseCase{"Entities", "<p>&lt;x&gt; &amp; &#65;&#x42; &bogus; &#0; &#x110000;</p>",
                                "p:[<x> & AB &bogus; \xEF\xBF\xBD \xEF\xBF\xBD]\n"},
                      ParseCase{"LineBreaks", "<p>one<br>two<br/></p>", "p:[one][\n][two]\n"},
                      ParseCase{
                          "ScriptsStylesCommentsDropped",
                          "<!DOCTYPE html><style>p{}</style><script>if(a<b)x()</script><!-- <p>no</p> --><p>yes</p>",
                          "p:[yes]\n"},
                      ParseCase{"BrokenMarkupIsText", "<p>a < b <3 and <", "p:[a < b <3 and <]\n"},
                      ParseCase{"UnclosedQuoteIsText", "<p>x <a href=\"y>z</p>", "p:[x <a href=\"y>z]\n"},
                      ParseCase{"AnchorAtEnd", "<p>x</p><a name=end></a>", "p:[x]\np:@end\n"},
                      ParseCase{"StrayClosingTags", "</b></i></a></ul></p>text", "p:[text]\n"},
                      ParseCase{"Latin1Fallback", "<p>caf\xE9</p>", "p:[caf\xC3\xA9]\n"},
                      ParseCase{"Utf8", "<p>caf\xC3\xA9 \xF0\x9F\x94\x8B</p>", "p:[caf\xC3\xA9 \xF0\x9F\x94\x8B]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whitespace in the title collapses and trims; B sits on block 1, and lookup is case-sensitive.
TEST(HelpDocumentTest, TitleAndAnchorLookup) {
  const HelpDocument document =
      ParseHelpDocument("<html><head><title> Gauge\n help </title></head><body><h1 id=A>a</h1><p id=B>b</p>");
  EXPECT_EQ(document.title, u"Gauge help");
  EXPECT_EQ(document.FindAnchor(u"B"), 1u);
  EXPECT_EQ(document.FindAnchor(u"b"), std::u16string::npos);
}

// Fifty nested lists still give one item, at depth kMaxHelpListDepth.
TEST(HelpDocumentTest, DeepListsAreCappedInDepth) {
  std::string html;
  for (int i = 0; i < 50; ++i) html += "<ul>";
  html += "<li>deep";
  const HelpDocument document = ParseHelpDocument(html);
  ASSERT_EQ(document.blocks.size(), 1u);
  EXPECT_EQ(document.blocks[0].level, kMaxHelpListDepth);
}

struct AddressCase {
  const char16_t* text;
  const char16_t* file;
  const char16_t* topic;
};

class HelpAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HelpAddressTest, Parses) {
  const HelpAddress address = ParseHelpAddress(GetParam().text);
  EXPECT_EQ(address.file, GetParam().file);
  EXPECT_EQ(address.topic, GetParam().topic);
}

// 'file:' is dropped in any case, quotes are stripped, only the first '#' splits off the topic,
// and '#Topic' names no file.
INSTANTIATE_TEST_SUITE_P(Addresses, HelpAddressTest,
                         ::testing::Values(AddressCase{u"file:gghelp.htp#Main_Contents", u"gghelp.htp",
                                                       u"Main_Contents"},
                                           AddressCase{u"\"FILE:gghelp.htp\"", u"gghelp.htp", u""},
                                           AddressCase{u"\\Windows\\x.htp#a#b", u"\\Windows\\x.htp", u"a#b"},
                                           AddressCase{u"#Topic", u"", u"Topic"}));

// Every character is 6 pixels wide, every line 10 high.
HelpLayout FixedLayout(const HelpDocument& document, int width) {
  return HelpLayout(
      document, width, [](std::u16string_view text, const HelpStyle&) { return 6 * static_cast<int>(text.size()); },
      [](const HelpStyle& style) { return style.heading ? 20 : 10; });
}

TEST(HelpLayoutTest, WrapsAtWordsWithinTheWidth) {
  const HelpDocument document = ParseHelpDocument("<p>aaaa bbbb cccc dddd</p>");
  // Room for 10 characters between the margins: "aaaa bbbb " fits.
  const HelpLayout layout = FixedLayout(document, 2 * HelpLayout::kMargin + 60);
  ASSERT_EQ(layout.Lines().size(), 2u);
  for (const HelpLine& line : layout.Lines()) {
    // The bound is the 60-pixel text area plus one character of slack.
    for (const HelpSegment& segment : line.segments) EXPECT_LE(segment.x + segment.width, 4 + 60 + 6);
  }
  EXPECT_EQ(layout.Lines()[1].y, layout.Lines()[0].y + 10);
}

TEST(HelpLayoutTest, BlocksStartBelowEachOtherAndLinksAreFound) {
  const HelpDocument document = ParseHelpDocument("<h1>Title</h1><ul><li><a href=\"#x\">go</a></li></ul><p id=x>x</p>");
  const HelpLayout layout = FixedLayout(document, 200);
  EXPECT_LT(layout.BlockTop(0), layout.BlockTop(1));
  EXPECT_LT(layout.BlockTop(1), layout.BlockTop(2));
  // The h1's 20-pixel line plus the 6-pixel heading gap.
  EXPECT_EQ(layout.BlockTop(1) - layout.BlockTop(0), 20 + 6);
  // The item's text is indented past its bullet.
  const int itemY = layout.BlockTop(1);
  // Item text starts at 4+14=18, so x 19 falls inside 'go'.
  EXPECT_EQ(layout.LinkAt(HelpLayout::kMargin + HelpLayout::kIndent + 1, itemY + 1), u"#x");
  // The bullet spans 6 to 18, so x 1 lies left of everything on the line.
  EXPECT_EQ(layout.LinkAt(1, itemY + 1), u"");
  // The last paragraph's 10-pixel line lies within the height.
  EXPECT_GE(layout.Height(), layout.BlockTop(2) + 10);
}

}  // namespace
}  // namespace platform::programs
