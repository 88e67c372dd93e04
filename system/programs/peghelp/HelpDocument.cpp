/*
 * Turns help-file bytes into a HelpDocument of blocks made of styled runs, from a loose subset of
 * HTML. The input is capped, then decoded as strict UTF-8, or as Latin-1 when that fails.
 * ParseHelpDocument scans the text: it decodes entities, skips comments, declarations and script
 * or style content, and passes text and tags in order to Builder. Builder keeps state across those
 * calls: the open block, bold and italic nesting, the link and list stacks, the pre depth and
 * anchors waiting for a block. FindAnchor maps a topic to the index of its block.
 */
#include "peghelp/HelpDocument.h"

#include <algorithm>
#include <optional>

namespace platform::programs {

namespace {

// Strict UTF-8 to UTF-16; nullopt at the first malformed sequence.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  // UTF-16 never needs more code units than the UTF-8 input has bytes, so this one reserve is
  // enough.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    char32_t code = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      code = lead & 0x1F;
      length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      code = lead & 0x0F;
      length = 3;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      code = lead & 0x07;
      length = 4;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the input is malformed.
    if (i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    // For example, E0 80 80 builds code 0 from three bytes and is refused as overlong. A lead of
    // F4 can still exceed 0x10FFFF, so the range is checked as well.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return std::nullopt;
    // Code points above the BMP become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, which
    // gives D800+0x3D = D83D and DC00+0x200 = DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

// A single malformed sequence anywhere makes the whole input Latin-1, each byte becoming the code
// unit of the same value.
std::u16string DecodeHelpBytes(std::string_view bytes) {
  if (auto text = DecodeUtf8(bytes)) return std::move(*text);
  std::u16string latin;
  latin.reserve(bytes.size());
  for (char c : bytes) latin.push_back(static_cast<unsigned char>(c));
  return latin;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c == u':';
}
// Only ASCII letters are lowered; tag and attribute names are compared after this.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

void AppendCode(std::u16string& out, char32_t code) {
  // NUL, values past U+10FFFF and lone surrogates become U+FFFD, so "&#0;" and "&#xD800;" both
  // give the replacement character.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
  if (code >= 0x10000) {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

// Reads the entity at text[at] ('&'); appends what it stands for and
// returns the length it took, or 0 when it is no entity (the '&' is text).
std::size_t ReadEntity(std::u16string_view text, std::size_t at, std::u16string& out) {
  const std::size_t semicolon = text.find(u';', at);
  // The name between '&' and ';' may be at most nine characters, and "&;" is refused. In each
  // refused case the '&' is kept as text.
  if (semicolon == std::u16string_view::npos || semicolon - at > 10 || semicolon == at + 1) return 0;
  const std::u16string_view name = text.substr(at + 1, semicolon - at - 1);
  // The name is never empty here, because the semicolon lies at least two places after the '&'.
  if (name[0] == u'#') {
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    const std::u16string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    char32_t code = 0;
    for (char16_t c : digits) {
      int digit;
      if (c >= u'0' && c <= u'9') {
        digit = c - u'0';
      } else if (hex && Lower(c) >= u'a' && Lower(c) <= u'f') {
        digit = Lower(c) - u'a' + 10;
      } else {
        return 0;
      }
      // The clamp keeps the value at most 0x110000, so long digit strings cannot overflow;
      // AppendCode then turns the clamped value into U+FFFD.
      code = std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
    }
    AppendCode(out, code);
    return semicolon - at + 1;
  }
  static constexpr struct {
    std::u16string_view name;
    char16_t value;
  } kNamed[] = {{u"amp", u'&'},        {u"lt", u'<'},         {u"gt", u'>'},        {u"quot", u'"'},
                {u"apos", u'\''},      {u"nbsp", u'\u00A0'},  {u"copy", u'\u00A9'}, {u"reg", u'\u00AE'},
                {u"trade", u'\u2122'}, {u"mdash", u'\u2014'}, {u"ndash", u'\u2013'}};
  for (const auto& entity : kNamed) {
    // Names match case-sensitively, so "&AMP;" stays literal text.
    if (entity.name == name) {
      out.push_back(entity.value);
      return semicolon - at + 1;
    }
  }
  return 0;
}

// Used for attribute values; body text decodes its entities in ParseHelpDocument's own scan.
std::u16string DecodeEntities(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (const std::size_t taken = ReadEntity(text, i, out)) {
        // The minus one makes up for the loop's ++i.
        i += taken - 1;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

struct Tag {
  std::u16string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;  // names lower case

  // Returns the first attribute with that name; later duplicates are never seen.
  const std::u16string* Attribute(std::u16string_view attribute) const {
    for (const auto& [key, value] : attributes) {
      if (key == attribute) return &value;
    }
    return nullptr;
  }
};

// Reads the tag at text[at] ('<'); returns the position after its '>', or
// npos when there is no tag there (the '<' is text).
std::size_t ReadTag(std::u16string_view text, std::size_t at, Tag& tag) {
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) tag.name.push_back(Lower(text[i++]));
  // A '<' with no name after it, as in "< b" or "a < b", is not a tag.
  if (i == nameStart) return std::u16string_view::npos;
  while (i < text.size()) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == u'/')) ++i;
    // Input that ends inside a tag falls through to npos, and the '<' then counts as text.
    if (i >= text.size()) break;
    if (text[i] == u'>') return i + 1;
    std::u16string key;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/') {
      key.push_back(Lower(text[i++]));
    }
    if (key.empty()) {
      ++i;  // a stray character such as a lone quote
      continue;
    }
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::u16string value;
    if (i < text.size() && text[i] == u'=') {
      ++i;
      while (i < text.size() && IsSpace(text[i])) ++i;
      if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const char16_t quote = text[i++];
        const std::size_t end = text.find(quote, i);
        // An unclosed quote rejects the whole tag.
        if (end == std::u16string_view::npos) return std::u16string_view::npos;
        value = DecodeEntities(text.substr(i, end - i));
        i = end + 1;
      } else {
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != u'>') ++i;
        value = DecodeEntities(text.substr(start, i - start));
      }
    }
    // An attribute without '=' is kept with an empty value.
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return std::u16string_view::npos;
}

// Receives text and tags in document order and builds the block list.
class Builder {
 public:
  HelpDocument Finish() {
    CloseBlock();
    // Anchors seen after the last block get a block with no runs, so FindAnchor can still find
    // them.
    if (!pendingAnchors_.empty()) {
      HelpBlock holder;
      holder.anchors = std::move(pendingAnchors_);
      document_.blocks.push_back(std::move(holder));
    }
    return std::move(document_);
  }

  void Text(std::u16string_view text) {
    for (char16_t c : text) {
      if (inTitle_) {
        // In the title, whitespace collapses to single spaces and leading whitespace is dropped;
        // Close trims the trailing space.
        if (!(IsSpace(c) && (document_.title.empty() || IsSpace(document_.title.back())))) {
          document_.title.push_back(IsSpace(c) ? u' ' : c);
        }
        continue;
      }
      // Inside pre, '\n' breaks the line and '\r' is dropped, while spaces and tabs go through as
      // characters.
      if (preDepth_ > 0 && (c == u'\n' || c == u'\r')) {
        if (c == u'\n') LineBreak();
        continue;
      }
      if (IsSpace(c) && preDepth_ == 0) {
        // Outside pre, any run of whitespace becomes one pending space, which is written only
        // before the next character on the same line.
        pendingSpace_ = true;
        continue;
      }
      Append(c);
    }
  }

  void Open(const Tag& tag) {
    // An id on any tag becomes an anchor. It attaches to the open block, or waits for the next
    // block when none is open.
    if (const std::u16string* id = tag.Attribute(u"id")) Anchor(*id);
    const std::u16string& name = tag.name;
    if (name == u"title") {
      inTitle_ = true;
    } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
      // The level comes from the digit, so h3 gives 3.
      StartBlock(HelpBlockKind::kHeading, name[1] - u'0', 0);
    } else if (name == u"p" || name == u"div" || name == u"blockquote" || name == u"tr" || name == u"table" ||
               name == u"dt" || name == u"dd" || name == u"hr" || name == u"center") {
      // These tags only end the current block; any text after them starts a new paragraph.
      CloseBlock();
    } else if (name == u"ul" || name == u"ol" || name == u"dl") {
      CloseBlock();
      lists_.push_back({name == u"ol", 0});
    } else if (name == u"li") {
      int number = 0;
      // Ordered lists number their items from 1, so the third li of an ol gets 3; unordered items
      // get 0.
      if (!lists_.empty() && lists_.back().ordered) number = ++lists_.back().counter;
      // The depth is clamped, so an li outside any list still gets depth 1.
      const int depth = std::clamp(static_cast<int>(lists_.size()), 1, kMaxHelpListDepth);
      StartBlock(HelpBlockKind::kListItem, depth, number);
    } else if (name == u"br") {
      LineBreak();
    } else if (name == u"pre") {
      CloseBlock();
      ++preDepth_;
    } else if (name == u"b" || name == u"strong") {
      ++bold_;
    } else if (name == u"i" || name == u"em") {
      ++italic_;
    } else if (name == u"a") {
      if (const std::u16string* anchor = tag.Attribute(u"name")) Anchor(*anchor);
      const std::u16string* href = tag.Attribute(u"href");
      // Every a pushes an entry, an empty one when it has no href, so each closing a pops its own
      // entry.
      links_.push_back(href != nullptr ? *href : std::u16string());
    }
  }

  // Unmatched closing tags change nothing, because each counter and stack is checked before it is
  // decremented or popped.
  void Close(const Tag& tag) {
    const std::u16string& name = tag.name;
    if (name == u"title") {
      inTitle_ = false;
      while (!document_.title.empty() && IsSpace(document_.title.back())) document_.title.pop_back();
    } else if ((name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') || name == u"p" ||
               name == u"div" || name == u"li" || name == u"blockquote" || name == u"tr" || name == u"table" ||
               name == u"dt" || name == u"dd" || name == u"center") {
      CloseBlock();
    } else if (name == u"ul" || name == u"ol" || name == u"dl") {
      CloseBlock();
      if (!lists_.empty()) lists_.pop_back();
    } else if (name == u"pre") {
      CloseBlock();
      if (preDepth_ > 0) --preDepth_;
    } else if (name == u"b" || name == u"strong") {
      if (bold_ > 0) --bold_;
    } else if (name == u"i" || name == u"em") {
      if (italic_ > 0) --italic_;
    } else if (name == u"a") {
      if (!links_.empty()) links_.pop_back();
    }
  }

 private:
  struct List {
    bool ordered;
    int counter;
  };

  void Anchor(const std::u16string& name) {
    if (name.empty()) return;
    if (open_) {
      document_.blocks.back().anchors.push_back(name);
    } else {
      pendingAnchors_.push_back(name);
    }
  }

  void StartBlock(HelpBlockKind kind, int level, int number) {
    CloseBlock();
    HelpBlock block;
    block.kind = kind;
    block.level = level;
    block.number = number;
    block.anchors = std::move(pendingAnchors_);
    // A moved-from vector is left in a valid but unspecified state, so it is cleared explicitly.
    pendingAnchors_.clear();
    document_.blocks.push_back(std::move(block));
    open_ = true;
    pendingSpace_ = false;
  }

  void CloseBlock() {
    if (!open_) return;
    open_ = false;
    pendingSpace_ = false;
    HelpBlock& block = document_.blocks.back();
    // Trailing line breaks and empty runs are dropped.
    while (!block.runs.empty() && (block.runs.back().text == u"\n" || block.runs.back().text.empty())) {
      block.runs.pop_back();
    }
    // An empty paragraph with no anchors is removed; empty headings and list items are kept.
    if (block.runs.empty() && block.anchors.empty() && block.kind == HelpBlockKind::kParagraph) {
      document_.blocks.pop_back();
    }
  }

  void LineBreak() {
    if (!open_) StartBlock(HelpBlockKind::kParagraph, 0, 0);
    document_.blocks.back().runs.push_back({u"\n", false, false, {}});
    pendingSpace_ = false;
  }

  void Append(char16_t c) {
    if (!open_) StartBlock(HelpBlockKind::kParagraph, 0, 0);
    HelpBlock& block = document_.blocks.back();
    const bool bold = bold_ > 0;
    const bool italic = italic_ > 0;
    const std::u16string link = links_.empty() ? std::u16string() : links_.back();
    // A line break always stands as its own run, so text after it starts a new run.
    const bool startOfLine = block.runs.empty() || block.runs.back().text == u"\n";
    if (block.runs.empty() || block.runs.back().text == u"\n" || block.runs.back().bold != bold ||
        block.runs.back().italic != italic || block.runs.back().link != link) {
      block.runs.push_back({{}, bold, italic, link});
    }
    // The pending space goes into the run that receives the next character. "a <b>b</b>" gives the
    // runs "a" and a bold " b".
    if (pendingSpace_ && !startOfLine) block.runs.back().text.push_back(u' ');
    pendingSpace_ = false;
    block.runs.back().text.push_back(c);
  }

  HelpDocument document_;
  // True while document_.blocks.back() is the block being filled.
  bool open_ = false;
  bool pendingSpace_ = false;
  bool inTitle_ = false;
  int bold_ = 0;
  int italic_ = 0;
  int preDepth_ = 0;
  // The innermost link's href applies to the text being added.
  std::vector<std::u16string> links_;
  std::vector<List> lists_;
  std::vector<std::u16string> pendingAnchors_;
};

// Where the raw text of a <script> or <style> element ends: after its
// closing tag, or at the end of the input.
std::size_t SkipRawText(std::u16string_view text, std::size_t from, std::u16string_view name) {
  // The closing tag's name matches in any case, so "</STYLE>" ends a style element. With no
  // closing tag the rest of the input is skipped.
  for (std::size_t i = text.find(u"</", from); i != std::u16string_view::npos; i = text.find(u"</", i + 2)) {
    std::size_t k = 0;
    while (k < name.size() && i + 2 + k < text.size() && Lower(text[i + 2 + k]) == name[k]) ++k;
    if (k == name.size()) {
      const std::size_t end = text.find(u'>', i);
      return end == std::u16string_view::npos ? text.size() : end + 1;
    }
  }
  return text.size();
}

}  // namespace

// The first block holding the topic wins; the comparison is case-sensitive, and npos means no
// block has it.
std::size_t HelpDocument::FindAnchor(std::u16string_view topic) const {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (const std::u16string& anchor : blocks[i].anchors) {
      if (anchor == topic) return i;
    }
  }
  return std::u16string::npos;
}

HelpDocument ParseHelpDocument(std::string_view bytes) {
  // The cap cuts the bytes before decoding, so a multi-byte character split at the cap makes
  // strict UTF-8 fail and the whole file is read as Latin-1.
  const std::u16string text = DecodeHelpBytes(bytes.substr(0, std::min(bytes.size(), kMaxHelpFileBytes)));
  const std::u16string_view view = text;
  Builder builder;
  std::u16string run;
  std::size_t i = 0;
  // Text gathers in run and is flushed before each tag, so Builder gets text and tags in document
  // order.
  const auto flushText = [&] {
    builder.Text(run);
    run.clear();
  };
  while (i < view.size()) {
    const char16_t c = view[i];
    if (c == u'&') {
      // Entities decode straight into the text, so "&lt;" never starts a tag, and "&nbsp;" gives
      // U+00A0, which IsSpace does not collapse.
      if (const std::size_t taken = ReadEntity(view, i, run)) {
        i += taken;
        continue;
      }
    } else if (c == u'<') {
      if (view.substr(i, 4) == u"<!--") {
        const std::size_t end = view.find(u"-->", i + 4);
        // An unterminated comment swallows the rest of the input.
        i = end == std::u16string_view::npos ? view.size() : end + 3;
        continue;
      }
      // Declarations such as <!DOCTYPE> and <?xml?> are skipped up to the next '>'.
      if (i + 1 < view.size() && (view[i + 1] == u'!' || view[i + 1] == u'?')) {
        const std::size_t end = view.find(u'>', i);
        i = end == std::u16string_view::npos ? view.size() : end + 1;
        continue;
      }
      Tag tag;
      const std::size_t end = ReadTag(view, i, tag);
      if (end != std::u16string_view::npos) {
        flushText();
        i = end;
        if (tag.closing) {
          builder.Close(tag);
        } else if (tag.name == u"script" || tag.name == u"style") {
          // The content of script and style is skipped, closing tag included, and Builder never
          // sees the opening tag, not even its id.
          i = SkipRawText(view, i, tag.name);
        } else {
          builder.Open(tag);
        }
        continue;
      }
    }
    // A '<' that starts no tag and a '&' that starts no entity stay as literal characters.
    run.push_back(c);
    ++i;
  }
  flushText();
  return builder.Finish();
}

}  // namespace platform::programs
