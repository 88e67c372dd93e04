/*
 * Formats wide printf-style text. FormatWide walks the format once, parses each directive into a
 * Directive, takes arguments from the span in order and writes through a Sink that keeps counting
 * past its capacity. Numbers go to snprintf, and text and characters are widened here.
 * FormatWideString calls FormatWide twice, once to measure and once to fill. Missing arguments
 * read as 0, a null character or "(null)" instead of failing.
 */
#include "platform/WideFormat.h"

#include <cstdio>
#include <string>

#include "platform/WideText.h"

namespace platform {

// A double is truncated toward zero (-2.7 gives -2), and a pointer gives its address.
long long FormatArg::AsSigned() const {
  switch (kind_) {
    case Kind::Signed:
      return signed_;
    case Kind::Unsigned:
      return static_cast<long long>(unsigned_);
    case Kind::Double:
      return static_cast<long long>(double_);
    default:
      return static_cast<long long>(reinterpret_cast<std::intptr_t>(pointer_));
  }
}

// A signed value keeps its bits, so -1 gives 0xFFFFFFFFFFFFFFFF; a double goes through long long
// and wraps the same way.
unsigned long long FormatArg::AsUnsigned() const {
  switch (kind_) {
    case Kind::Signed:
      return static_cast<unsigned long long>(signed_);
    case Kind::Unsigned:
      return unsigned_;
    case Kind::Double:
      return static_cast<unsigned long long>(static_cast<long long>(double_));
    default:
      return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer_));
  }
}

// A pointer has no numeric reading here and gives 0.0.
double FormatArg::AsDouble() const {
  switch (kind_) {
    case Kind::Signed:
      return static_cast<double>(signed_);
    case Kind::Unsigned:
      return static_cast<double>(unsigned_);
    case Kind::Double:
      return double_;
    default:
      return 0.0;
  }
}

namespace {

// One parsed directive: its flags, width and precision (-1 meaning none was given), its length
// modifier and whether its text argument is narrow.
struct Directive {
  bool leftAlign = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zeroPad = false;
  int width = -1;
  int precision = -1;
  enum class Length { Default, Short, Long64 } length = Length::Default;
  bool narrowText = false;  // %S, %hs, %C, %hc: text given as narrow
};

// A bounded writer that keeps counting past the capacity, so the caller
// learns the length the whole output would have had.
class Sink {
 public:
  Sink(char16_t* dst, std::size_t capacity) : dst_(dst), capacity_(capacity) {}
  void Put(char16_t c) {
    // One cell is kept for the terminator: with capacity 4, characters fill cells 0 to 2 and any
    // more are only counted.
    if (dst_ != nullptr && length_ + 1 < capacity_) dst_[length_] = c;
    ++length_;
  }
  void Put(std::u16string_view text) {
    for (char16_t c : text) Put(c);
  }
  void PutPadded(std::u16string_view text, const Directive& directive) {
    // A width no larger than the text adds nothing, and a width of -1 counts as 0.
    const std::size_t width = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    if (!directive.leftAlign) Pad(pad);
    Put(text);
    if (directive.leftAlign) Pad(pad);
  }
  std::size_t Finish() {
    // After a cut the null goes into the last cell: 10 characters into capacity 4 leave 3 and a
    // null, and 10 is still returned.
    if (dst_ != nullptr && capacity_ > 0) dst_[length_ < capacity_ ? length_ : capacity_ - 1] = u'\0';
    return length_;
  }

 private:
  void Pad(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(u' ');
  }
  char16_t* dst_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// Numbers go through the C library on a narrow directive built from ours, so
// flags, widths and precisions behave exactly as printf defines them.
std::u16string FormatNumber(const Directive& directive, char conversion, const FormatArg& arg) {
  // The directive is rebuilt as narrow text, e.g. left align, width 6 and precision 2 give %-6.2,
  // and the conversion is added below.
  std::string fmt = "%";
  if (directive.leftAlign) fmt += '-';
  if (directive.plus) fmt += '+';
  if (directive.space) fmt += ' ';
  if (directive.alternate) fmt += '#';
  if (directive.zeroPad) fmt += '0';
  if (directive.width >= 0) fmt += std::to_string(directive.width);
  if (directive.precision >= 0) fmt += "." + std::to_string(directive.precision);
  char buffer[512];
  int n = 0;
  switch (conversion) {
    case 'd':
    case 'i': {
      long long v = arg.AsSigned();
      // With no modifier the value is cut to 32 bits and read as signed, so 0xFFFFFFFF prints as
      // -1; h cuts to 16 bits, and ll and I64 keep 64.
      if (directive.length == Directive::Length::Short) {
        v = static_cast<short>(v);
      } else if (directive.length == Directive::Length::Default) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(arg.AsUnsigned()));
      }
      // The value is passed as long long on every path, so lld matches it whatever the modifier.
      fmt += "lld";
      n = std::snprintf(buffer, sizeof buffer, fmt.c_str(), v);
      break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      unsigned long long v = arg.AsUnsigned();
      // The same widths apply unsigned, so with no modifier -1 prints as 4294967295 under %u.
      if (directive.length == Directive::Length::Short) {
        v = static_cast<unsigned short>(v);
      } else if (directive.length == Directive::Length::Default) {
        v = static_cast<std::uint32_t>(v);
      }
      fmt += "ll";
      fmt += conversion;
      n = std::snprintf(buffer, sizeof buffer, fmt.c_str(), v);
      break;
    }
    case 'p': {
      // %p keeps only the left-align flag and prints eight upper-case hex digits of the low 32
      // bits, e.g. 0x1234 as 00001234.
      fmt = directive.leftAlign ? "%-" : "%";
      fmt += "08llX";
      n = std::snprintf(buffer, sizeof buffer, fmt.c_str(),
                        static_cast<unsigned long long>(static_cast<std::uint32_t>(arg.AsUnsigned())));
      break;
    }
    default: {  // e E f g G
      fmt += conversion;
      // FormatWide's switch sends only e, E, f, g and G here, all read as double.
      n = std::snprintf(buffer, sizeof buffer, fmt.c_str(), arg.AsDouble());
      break;
    }
  }
  // An encoding error from snprintf gives empty text.
  if (n < 0) return {};
  // Longer output is cut to the 511 characters snprintf wrote into the buffer; each byte then
  // widens to one UTF-16 unit.
  const std::size_t len = static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
  return std::u16string(buffer, buffer + len);
}

// Precision limits the characters kept, so %.3s of "abcdef" gives "abc"; an argument holding no
// text gives "(null)".
std::u16string TextOf(const FormatArg& arg, int precision) {
  std::u16string text;
  if (arg.wide() != nullptr) {
    text = WideView(arg.wide());
  } else if (arg.narrow() != nullptr) {
    const char* s = arg.narrow();
    // Narrow text is in the handheld's code page: one character per byte.
    while (*s != '\0') {
      char16_t c = u'\0';
      // Each byte is converted alone, so one byte always yields one character.
      MultiByteToWideChar(CP_ACP, 0, s, 1, &c, 1);
      text += c;
      ++s;
    }
  } else {
    text = u"(null)";
  }
  if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
    text.resize(static_cast<std::size_t>(precision));
  return text;
}

}  // namespace

std::size_t FormatWide(char16_t* dst, std::size_t capacity, const char16_t* format, std::span<const FormatArg> args) {
  Sink out(dst, capacity);
  // A null format gives empty text, with dst terminated when it has room.
  if (format == nullptr) return out.Finish();
  std::size_t next = 0;
  // One argument is consumed per * and per conversion, left to right; once they run out, take
  // gives null.
  auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
  const char16_t* p = format;
  while (*p != u'\0') {
    if (*p != u'%') {
      out.Put(*p++);
      continue;
    }
    const char16_t* start = p++;
    // %% writes one percent sign and consumes no argument.
    if (*p == u'%') {
      out.Put(u'%');
      ++p;
      continue;
    }
    Directive directive;
    // Flags may come in any order and repeat; the first other character ends them.
    for (;; ++p) {
      if (*p == u'-')
        directive.leftAlign = true;
      else if (*p == u'+')
        directive.plus = true;
      else if (*p == u' ')
        directive.space = true;
      else if (*p == u'#')
        directive.alternate = true;
      else if (*p == u'0')
        directive.zeroPad = true;
      else
        break;
    }
    if (*p == u'*') {
      const FormatArg* a = take();
      // A negative * width means left align with its size, so -5 gives width 5 aligned left.
      directive.width = a != nullptr ? static_cast<int>(a->AsSigned()) : 0;
      if (directive.width < 0) {
        directive.leftAlign = true;
        directive.width = -directive.width;
      }
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        directive.width = (directive.width < 0 ? 0 : directive.width) * 10 + (*p++ - u'0');
        // Width and precision stop at 4096, so %99999d pads to 4096.
        if (directive.width > 4096) directive.width = 4096;
      }
    }
    if (*p == u'.') {
      ++p;
      directive.precision = 0;
      if (*p == u'*') {
        const FormatArg* a = take();
        directive.precision = a != nullptr ? static_cast<int>(a->AsSigned()) : 0;
        // A negative * precision counts as none given.
        if (directive.precision < 0) directive.precision = -1;
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          directive.precision = directive.precision * 10 + (*p++ - u'0');
          if (directive.precision > 4096) directive.precision = 4096;
        }
      }
    }
    // Length modifiers: h, l, ll, I64, w. On the handheld long is 32 bits.
    if (*p == u'h') {
      // h both shortens integers and marks %s and %c text as narrow.
      directive.length = Directive::Length::Short;
      directive.narrowText = true;
      ++p;
    } else if (*p == u'l') {
      ++p;
      if (*p == u'l') {
        directive.length = Directive::Length::Long64;
        ++p;
      }
    } else if (*p == u'w') {
      ++p;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      directive.length = Directive::Length::Long64;
      p += 3;
    }
    const char16_t conversion = *p;
    // A directive cut off by the end of the format is copied out as written, and formatting stops
    // there.
    if (conversion == u'\0') {
      out.Put(std::u16string_view(start));
      break;
    }
    ++p;
    switch (conversion) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o':
      case u'f':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'p': {
        const FormatArg* a = take();
        // A missing argument formats as 0.
        out.Put(FormatNumber(directive, static_cast<char>(conversion), a != nullptr ? *a : FormatArg(0)));
        break;
      }
      case u's':
      case u'S': {
        const FormatArg* a = take();
        // The argument's own kind, wide or narrow, decides how the text is read; narrowText plays
        // no part for %s and %S.
        out.PutPadded(a != nullptr ? TextOf(*a, directive.precision) : std::u16string(u"(null)"), directive);
        break;
      }
      case u'c':
      case u'C': {
        const FormatArg* a = take();
        char16_t c = a != nullptr ? static_cast<char16_t>(a->AsUnsigned()) : u'\0';
        // %C and %hc map the value's low byte through the code page; plain %c uses the 16-bit
        // value as it is.
        if (conversion == u'C' || directive.narrowText) {
          const char narrow = static_cast<char>(c);
          MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &c, 1);
        }
        out.PutPadded(std::u16string_view(&c, 1), directive);
        break;
      }
      default:
        // An unknown conversion is copied as it stands.
        out.Put(std::u16string_view(start, static_cast<std::size_t>(p - start)));
        break;
    }
  }
  return out.Finish();
}

std::u16string FormatWideString(const char16_t* format, std::span<const FormatArg> args) {
  // The first pass only measures: a null destination writes nothing, and the full length is
  // returned.
  const std::size_t n = FormatWide(nullptr, 0, format, args);
  std::u16string text(n, u'\0');
  // n + 1 leaves room for the terminator that Finish writes after the n characters.
  FormatWide(text.data(), n + 1, format, args);
  return text;
}

}  // namespace platform
