/*
 * Reads a text manifest of pictures, one per line, into PictureSpecs. Manifest::Parse splits the
 * text into lines, skips blank and '#' lines, and passes each line's fields to a fresh LineReader.
 * The reader checks the seven fields in order and then checks that both sizes divide into the
 * frames. Parse adds the file and line to any problem and rejects a name already used on an
 * earlier line. Load reads the whole file and hands it to Parse.
 */
#include "Manifest.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace art {

namespace {

constexpr std::size_t kFieldCount = 7;
constexpr int kMaxSide = 8192;
constexpr int kMaxFrames = 1024;
constexpr std::size_t kMaxNameLength = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Runs of spaces, tabs and carriage returns separate fields, so leading, trailing and repeated
// blanks yield no empty fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A whole number written with digits only, within [1, limit].
bool ParseCount(std::string_view text, int limit, int& out) {
  // At most six digits keeps the value within int before the range check, and the digit loop
  // rejects signs, which from_chars would not.
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > limit) return false;
  out = value;
  return true;
}

// Splits at the first 'x': "32x16" gives 32 and 16, while "x16" or "32x" fails because one side is
// empty.
bool ParsePair(std::string_view text, int limit, int& first, int& second) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseCount(text.substr(0, x), limit, first) && ParseCount(text.substr(x + 1), limit, second);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Words the frame layout for the error message that CheckFrames raises.
std::string DescribeFrames(FrameGrid grid) {
  if (grid.Count() == 1) return "1 frame";
  if (grid.rows == 1) return std::to_string(grid.columns) + " frames side by side";
  if (grid.columns == 1) return std::to_string(grid.rows) + " stacked frames";
  return "a grid of " + std::to_string(grid.columns) + " columns and " + std::to_string(grid.rows) + " rows";
}

// Reads the fields of one picture line; problems carry no location yet.
class LineReader {
 public:
  // The line number is kept in the spec, so a later duplicate name can point back to it.
  explicit LineReader(int line) { spec_.line = line; }

  Result<PictureSpec> Read(const std::vector<std::string_view>& fields) {
    if (fields.size() != kFieldCount) {
      return MakeProblem("expected 7 fields (name source format size frames key hires), found " +
                         std::to_string(fields.size()));
    }
    // In field order, as the high-resolution size is read against the size.
    Result<void> done = ReadName(fields[0]);
    if (done) done = ReadSource(fields[1]);
    if (done) done = ReadFormat(fields[2]);
    if (done) done = ReadSize(fields[3]);
    if (done) done = ReadFrames(fields[4]);
    if (done) done = ReadKey(fields[5]);
    if (done) done = ReadHighRes(fields[6]);
    if (!done) return done.problem();
    // Runs only once every field has been read, as it needs both the size and the high-resolution
    // size.
    if (auto fits = CheckFrames(); !fits) return fits.problem();
    return spec_;
  }

 private:
  Result<void> ReadName(std::string_view text) {
    // The loop checks every character even after a failure; valid stays false once it is false.
    bool valid = !text.empty() && text.size() <= kMaxNameLength && text[0] != '-';
    for (char c : text) {
      const bool allowed =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      valid = valid && allowed;
    }
    if (!valid) {
      return MakeProblem("name " + Quoted(text) + ": use up to 64 letters, digits, '-' and '_', not starting with '-'");
    }
    spec_.name = text;
    return {};
  }

  Result<void> ReadSource(std::string_view text) {
    const std::filesystem::path path{std::string(text)};
    // An .svg extension is required; "art.SVG" fails, because the comparison is case-sensitive.
    if (path.is_absolute()) return MakeProblem("source " + Quoted(text) + ": give a path relative to the manifest");
    if (path.extension() != ".svg") return MakeProblem("source " + Quoted(text) + ": an .svg drawing is expected");
    spec_.source = path;
    return {};
  }

  Result<void> ReadFormat(std::string_view text) {
    if (text == "bmp") {
      spec_.format = PictureFormat::Bmp;
    } else if (text == "png") {
      spec_.format = PictureFormat::Png;
    } else {
      return MakeProblem("format " + Quoted(text) + ": bmp or png");
    }
    return {};
  }

  Result<void> ReadSize(std::string_view text) {
    if (!ParsePair(text, kMaxSide, spec_.size.width, spec_.size.height)) {
      return MakeProblem("size " + Quoted(text) + ": WIDTHxHEIGHT in pixels at 96 dpi, each 1 to 8192");
    }
    return {};
  }

  Result<void> ReadFrames(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view count = text.substr(0, colon);
    // With no colon the whole text is the count and the layout is empty; "1" then means one frame,
    // while a bare "3" is rejected.
    const std::string_view layout = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    int columns = 0;
    int rows = 0;
    int frames = 0;
    bool valid = false;
    if (layout == "grid") {
      // Each side is at most 1024, so the product cannot overflow before it is compared with the
      // 1024-frame limit.
      valid = ParsePair(count, kMaxFrames, columns, rows) && columns * rows <= kMaxFrames;
    } else if (ParseCount(count, kMaxFrames, frames)) {
      // The empty-layout case needs both no colon and a count of 1, so "1:" with an empty layout
      // after the colon still fails.
      if (layout == "across" || (layout.empty() && colon == std::string_view::npos && frames == 1)) {
        columns = frames;
        rows = 1;
        valid = true;
      } else if (layout == "stacked") {
        columns = 1;
        rows = frames;
        valid = true;
      }
    }
    if (!valid) {
      return MakeProblem("frames " + Quoted(text) +
                         ": 1, N:across (side by side), N:stacked or COLUMNSxROWS:grid, at most 1024 frames");
    }
    spec_.frames = FrameGrid{columns, rows};
    return {};
  }

  Result<void> ReadKey(std::string_view text) {
    if (text == "none") {
      spec_.key.reset();
      return {};
    }
    int digits[6] = {};
    // Exactly '#' and six hex digits of either case; "#FF00FF" gives red 255, green 0, blue 255.
    bool valid = text.size() == 7 && text[0] == '#';
    for (std::size_t i = 0; valid && i < 6; ++i) {
      digits[i] = HexDigit(text[i + 1]);
      valid = digits[i] >= 0;
    }
    if (!valid) return MakeProblem("key " + Quoted(text) + ": a colour #rrggbb, or none");
    spec_.key = Rgb{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                    static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                    static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
    return {};
  }

  Result<void> ReadHighRes(std::string_view text) {
    if (text == "-") {
      spec_.highResSize.reset();
      return {};
    }
    if (text == "2x") {
      // Doubling is refused past half the side limit: a width of 4097 would make 8194.
      if (spec_.size.width > kMaxSide / 2 || spec_.size.height > kMaxSide / 2) {
        return MakeProblem("hires '2x': twice " + spec_.size.ToString() + " is larger than 8192 pixels");
      }
      spec_.highResSize = Size{spec_.size.width * 2, spec_.size.height * 2};
      return {};
    }
    Size high;
    if (!ParsePair(text, kMaxSide, high.width, high.height)) {
      return MakeProblem("hires " + Quoted(text) + ": 2x, WIDTHxHEIGHT in pixels, or - for none");
    }
    // An explicit high-resolution size may have a different aspect ratio, but neither side may be
    // smaller than the 96-dpi size.
    if (high.width < spec_.size.width || high.height < spec_.size.height) {
      return MakeProblem("hires " + Quoted(text) + ": smaller than the 96-dpi size " + spec_.size.ToString());
    }
    spec_.highResSize = high;
    return {};
  }

  Result<void> CheckFrames() const {
    // Checks the 96-dpi size and then the size SizeAt reports for Resolution::High, so the message
    // names whichever fails first.
    for (Size size : {spec_.size, spec_.SizeAt(Resolution::High)}) {
      if (!spec_.frames.Divides(size)) {
        const char* which = size == spec_.size ? "size " : "high-resolution size ";
        return MakeProblem(which + size.ToString() + " does not cut into " + DescribeFrames(spec_.frames) +
                           " of whole pixels");
      }
    }
    return {};
  }

  PictureSpec spec_;
};

}  // namespace

Result<Manifest> Manifest::Parse(std::string_view text, std::string fileName) {
  Manifest manifest;
  manifest.fileName_ = std::move(fileName);
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read; afterwards the text is empty and the loop ends.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;

    const std::vector<std::string_view> fields = SplitFields(line);
    // A line is a comment when its first field starts with '#'; a key field such as "#ff00ff" in a
    // later position is unaffected.
    if (fields.empty() || fields[0][0] == '#') continue;
    // The build's CMake side keeps manifest lines in CMake lists, which
    // split on ';' and group on brackets; no field needs them.
    if (line.find_first_of(";[]") != std::string_view::npos) {
      // The check runs on the raw line, so even a ';' inside a field rejects the line before its
      // fields are read.
      return Problem{manifest.fileName_, lineNumber, "';', '[' and ']' cannot be used in a picture line"};
    }
    auto spec = LineReader(lineNumber).Read(fields);
    // LineReader's problems carry no location; Locate attaches the file name and line number here.
    if (!spec) return Locate(spec.problem(), manifest.fileName_, lineNumber);
    // The duplicate check runs against the pictures accepted so far, so the message names the
    // first line that used the name.
    if (const PictureSpec* earlier = manifest.Find(spec->name)) {
      return Problem{manifest.fileName_, lineNumber,
                     "name " + Quoted(spec->name) + " is already used on line " + std::to_string(earlier->line)};
    }
    manifest.pictures_.push_back(std::move(spec).value());
  }
  return manifest;
}

Result<Manifest> Manifest::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Problem{path.string(), 0, "cannot read the manifest"};
  std::ostringstream text;
  // The file is read in binary mode, so a '\r' before each newline stays in the line; SplitFields
  // treats it as a blank.
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

// Linear search in manifest order; returns a pointer into pictures_, which stays valid only until
// pictures_ grows.
const PictureSpec* Manifest::Find(std::string_view name) const {
  for (const PictureSpec& picture : pictures_) {
    if (picture.name == name) return &picture;
  }
  return nullptr;
}

}  // namespace art
