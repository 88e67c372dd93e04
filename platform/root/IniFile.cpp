/*
 * Parses settings text into Line records, each keeping the raw line together with its section, key
 * and value. Lookups use the parsed fields, while Serialize writes untouched lines back verbatim.
 * Load joins ReadSettingsFile, which reads only a regular file opened without following links,
 * with Parse, and prefixes parse errors with the path. Getters scan lines_ in file order with
 * ASCII case folding. Set and Remove edit lines_ in place, and an entry changed by Set loses its
 * raw text, so it is written back as key=value.
 */
#include "root/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/TextTrim.h"
#include "base/UniqueFd.h"

namespace platform {
namespace {

// Settings files are a few lines; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds only A to Z, so non-ASCII letters must match byte for byte.
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

}  // namespace

Result<IniFile> IniFile::Parse(std::string_view text) {
  IniFile ini;
  std::string section;
  // Counts from 1 for error messages.
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A last line without a newline is still parsed, and a final newline yields no extra empty
    // line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (raw.find('\0') != std::string_view::npos) {
      return MakeError(ERROR_INVALID_DATA, "line " + std::to_string(number) + ": contains a NUL byte");
    }
    const std::string_view line = TrimLine(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') {
      // Comments and blanks keep the current section, so they stay in place and Set can find where
      // a section ends.
      ini.lines_.push_back({section, "", "", std::string(raw)});
      continue;
    }
    if (line.front() == '[') {
      // Needs at least one character between the brackets; "[]" is rejected.
      if (line.back() != ']' || line.size() < 3) {
        return MakeError(ERROR_INVALID_DATA,
                         "line " + std::to_string(number) + ": a section header must look like [name]");
      }
      section = std::string(TrimLine(line.substr(1, line.size() - 2)));
      ini.lines_.push_back({section, "", "", std::string(raw)});
      continue;
    }
    const std::size_t eq = line.find('=');
    // Only the first '=' splits, so "a=b=c" has key a and value "b=c". An empty value such as
    // "locale=" is allowed; an empty key is not.
    if (eq == std::string_view::npos || TrimLine(line.substr(0, eq)).empty()) {
      return MakeError(ERROR_INVALID_DATA, "line " + std::to_string(number) + ": expected key=value, found \"" +
                                               std::string(line.substr(0, 60)) + "\"");
    }
    if (section.empty()) {
      return MakeError(ERROR_INVALID_DATA, "line " + std::to_string(number) + ": key=value before the first [section]");
    }
    // raw is kept so that Serialize reproduces the original spacing.
    ini.lines_.push_back({section, std::string(TrimLine(line.substr(0, eq))),
                          std::string(TrimLine(line.substr(eq + 1))), std::string(raw)});
  }
  return ini;
}

Result<std::string> ReadSettingsFile(const std::filesystem::path& path) {
  // Never through a link, never waiting on a FIFO or device: the file is
  // opened without following links and without blocking, and only a
  // regular file is read. The refusals name what is there and quote
  // nothing of it, since a link could point at anything.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.Valid()) {
    // O_NOFOLLOW makes open fail with ELOOP on a link, which is reported as a link.
    if (errno == ELOOP) return MakeError(ERROR_CANTREAD, path.string() + " is a symbolic link, not a regular file");
    return MakeError(ERROR_CANTREAD, "cannot read " + path.string() + ": " + std::strerror(errno));
  }
  std::string text;
  struct stat info {};
  // fstat checks the descriptor already opened, so the file checked is the one that is read.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    const char* kind = S_ISDIR(info.st_mode)    ? "a folder"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a device";
    return MakeError(ERROR_CANTREAD, path.string() + " is " + kind + ", not a regular file");
  }
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof(buffer));
    // A read interrupted by a signal is retried.
    if (got < 0 && errno == EINTR) continue;
    // The size is tested before each append, so reading stops with an error at the first read
    // after text has passed kMaxFileBytes.
    if (got < 0 || text.size() > kMaxFileBytes) {
      return MakeError(ERROR_CANTREAD, "cannot read " + path.string() + (got < 0 ? "" : ": it is too large"));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

Result<IniFile> IniFile::Load(const std::filesystem::path& path) {
  auto text = ReadSettingsFile(path);
  if (!text) return text.error();
  auto parsed = Parse(*text);
  if (!parsed) return MakeError(parsed.error().code, path.string() + " " + parsed.error().message);
  return parsed;
}

// For duplicate keys the first match wins; the key check skips headers, comments and blanks.
const IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) const {
  for (const Line& line : lines_) {
    if (!line.key.empty() && EqualNoCase(line.section, section) && EqualNoCase(line.key, key)) return &line;
  }
  return nullptr;
}

// A section with only a header or comments is not listed.
std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> sections;
  for (const Line& line : lines_) {
    if (line.key.empty()) continue;
    bool known = false;
    for (const std::string& section : sections) known = known || EqualNoCase(section, line.section);
    if (!known) sections.push_back(line.section);
  }
  return sections;
}

std::vector<std::pair<std::string, std::string>> IniFile::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const Line& line : lines_) {
    if (!line.key.empty() && EqualNoCase(line.section, section)) entries.emplace_back(line.key, line.value);
  }
  return entries;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const Line* line = Find(section, key);
  if (line == nullptr) return std::nullopt;
  return line->value;
}

std::string IniFile::GetOr(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Line* line = Find(section, key);
  // An empty value counts as missing here: "locale=" gives the fallback, while Get returns "".
  return line != nullptr && !line->value.empty() ? line->value : std::string(fallback);
}

long long IniFile::GetInt(std::string_view section, std::string_view key, long long fallback) const {
  const Line* line = Find(section, key);
  if (line == nullptr) return fallback;
  long long value = 0;
  const char* first = line->value.data();
  const char* last = first + line->value.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole value must parse: "96" gives 96, but "96dpi", "+96" or an out-of-range number gives
  // the fallback.
  return ec == std::errc() && ptr == last ? value : fallback;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  for (Line& line : lines_) {
    // Only the first duplicate changes; clearing raw makes Serialize write the entry as key=value.
    if (!line.key.empty() && EqualNoCase(line.section, section) && EqualNoCase(line.key, key)) {
      line.value = std::string(value);
      line.raw.clear();
      return;
    }
  }
  // Append after the last line of the section, or add the section.
  auto last = lines_.end();
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    // Only lines whose raw text is not blank count, so trailing blank lines stay after the new
    // entry, and entries added by Set are not counted.
    if (EqualNoCase(it->section, section) && !TrimLine(it->raw).empty()) last = it + 1;
  }
  // A new section is appended only when no line carries it at all.
  if (last == lines_.end() &&
      std::none_of(lines_.begin(), lines_.end(), [&](const Line& l) { return EqualNoCase(l.section, section); })) {
    lines_.push_back({std::string(section), "", "", "[" + std::string(section) + "]"});
    last = lines_.end();
  }
  lines_.insert(last, {std::string(section), std::string(key), std::string(value), ""});
}

void IniFile::Remove(std::string_view section, std::string_view key) {
  // Removes every matching entry, duplicates included.
  std::erase_if(lines_, [&](const Line& line) {
    return !line.key.empty() && EqualNoCase(line.section, section) && EqualNoCase(line.key, key);
  });
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Line& line : lines_) {
    // Every line gets a newline, so a file that lacked a final newline gains one.
    out += line.key.empty() || !line.raw.empty() ? line.raw : line.key + "=" + line.value;
    out += '\n';
  }
  return out;
}

}  // namespace platform
