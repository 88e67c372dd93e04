/*
 * Turns DrawText-style text and format flags into laid-out lines. The '&' prefixes are first
 * stripped into a parallel underline vector. The text is then split at line breaks unless
 * DT_SINGLELINE is set, and each paragraph is optionally word-wrapped to maxWidth. With
 * DT_END_ELLIPSIS, each over-wide line is cut and ended with three dots. Each line's text and
 * underlined stay the same length, and each width comes from ShapeText on the given font.
 */
#include "gdi/TextLayout.h"

#include "gdi/TextRenderer.h"
#include "platform/GdiTypes.h"

namespace platform {
namespace {

struct Marked {
  std::u16string text;
  // One flag per character of text.
  std::vector<bool> underlined;
};

// Takes the '&' prefixes out: "&x" underlines x and "&&" is one '&'.
Marked StripPrefixes(std::u16string_view text, bool prefixes) {
  Marked out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool underline = false;
    if (prefixes && text[i] == u'&') {
      // A trailing lone '&' is dropped. "&File&&" gives "File&" with only F underlined.
      if (i + 1 >= text.size()) break;
      ++i;
      underline = text[i] != u'&';
    }
    out.text.push_back(text[i]);
    out.underlined.push_back(underline);
  }
  return out;
}

int Width(const FontInstance& font, std::u16string_view text) { return ShapeText(font, text).Width(); }

LaidOutLine Slice(const Marked& source, std::size_t from, std::size_t to, const FontInstance& font) {
  LaidOutLine line;
  line.text = source.text.substr(from, to - from);
  line.underlined.assign(source.underlined.begin() + static_cast<std::ptrdiff_t>(from),
                         source.underlined.begin() + static_cast<std::ptrdiff_t>(to));
  line.width = Width(font, line.text);
  return line;
}

// Breaks one paragraph into lines no wider than maxWidth, at spaces; a word
// wider than the whole width keeps a line of its own.
void Wrap(const Marked& paragraph, const FontInstance& font, int maxWidth, std::vector<LaidOutLine>& lines) {
  const std::u16string& text = paragraph.text;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    // npos until the first word run is taken, so a line always gets at least one word even if it
    // is too wide.
    std::size_t lastFit = std::u16string::npos;
    while (end < text.size()) {
      // Each step takes the spaces before a word plus the word, so those spaces count toward the
      // width being tested.
      std::size_t wordEnd = end;
      while (wordEnd < text.size() && text[wordEnd] == u' ') ++wordEnd;
      while (wordEnd < text.size() && text[wordEnd] != u' ') ++wordEnd;
      if (Width(font, std::u16string_view(text).substr(start, wordEnd - start)) > maxWidth &&
          lastFit != std::u16string::npos) {
        break;
      }
      lastFit = wordEnd;
      end = wordEnd;
    }
    if (lastFit == std::u16string::npos) lastFit = text.size();
    lines.push_back(Slice(paragraph, start, lastFit, font));
    // Spaces at the break are skipped, so the next line starts at a word.
    start = lastFit;
    while (start < text.size() && text[start] == u' ') ++start;
  }
}

void Ellipsize(LaidOutLine& line, const FontInstance& font, int maxWidth) {
  if (line.width <= maxWidth) return;
  static constexpr std::u16string_view kEllipsis = u"...";
  // Characters are dropped from the end until the text plus "..." fits. If none fit, the line
  // becomes just "...", which may itself exceed maxWidth.
  while (!line.text.empty() && Width(font, line.text + std::u16string(kEllipsis)) > maxWidth) {
    line.text.pop_back();
    line.underlined.pop_back();
  }
  line.text += kEllipsis;
  // The added dots are not underlined.
  line.underlined.resize(line.text.size(), false);
  line.width = Width(font, line.text);
}

}  // namespace

std::vector<LaidOutLine> LayOutText(const FontInstance& font, const TextLayoutRequest& request) {
  const UINT format = request.format;
  const Marked marked = StripPrefixes(request.text, (format & DT_NOPREFIX) == 0);
  std::vector<LaidOutLine> lines;
  const bool single = (format & DT_SINGLELINE) != 0;
  std::size_t start = 0;
  // An empty text, or one ending in a break, still yields a final empty line: "a\n" gives "a" and
  // "".
  while (true) {
    std::size_t end = start;
    if (single) {
      end = marked.text.size();
    } else {
      while (end < marked.text.size() && marked.text[end] != u'\n' && marked.text[end] != u'\r') ++end;
    }
    Marked paragraph;
    for (std::size_t i = start; i < end; ++i) {
      // A single line shows no line breaks at all.
      if (marked.text[i] == u'\n' || marked.text[i] == u'\r') continue;
      paragraph.text.push_back(marked.text[i]);
      paragraph.underlined.push_back(marked.underlined[i]);
    }
    // Paragraphs that are empty, or not wrapped, become one line each at their full width.
    if ((format & DT_WORDBREAK) && !single && !paragraph.text.empty()) {
      Wrap(paragraph, font, request.maxWidth, lines);
    } else {
      lines.push_back(Slice(paragraph, 0, paragraph.text.size(), font));
    }
    if (end >= marked.text.size()) break;
    // "\r\n" is one break.
    start =
        end + ((marked.text[end] == u'\r' && end + 1 < marked.text.size() && marked.text[end + 1] == u'\n') ? 2 : 1);
  }
  // Ellipsis is applied after wrapping, to every line separately.
  if (format & DT_END_ELLIPSIS) {
    for (LaidOutLine& line : lines) Ellipsize(line, font, request.maxWidth);
  }
  return lines;
}

}  // namespace platform
