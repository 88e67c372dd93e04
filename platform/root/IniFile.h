#pragma once
// A small INI reader and writer for device.ini: [sections] of key=value
// lines, ';' or '#' comments. Lookups ignore case; writing keeps every line
// that was not changed as it was read (its order, comments, blanks and
// spacing), so a program that changes one setting leaves the owner's file
// otherwise alone.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Result.h"

namespace platform {

// The text of a settings file, read as a plain file only: opened without
// following links and without blocking, and refused (ERROR_CANTREAD, naming
// what is there and quoting nothing of it) when it is a link, a FIFO, a
// folder or a device, or larger than 1 MB.
Result<std::string> ReadSettingsFile(const std::filesystem::path& path);

class IniFile {
 public:
  // Parses text; a line that is neither a section, a key=value pair, a
  // comment nor blank is an error naming its line number.
  static Result<IniFile> Parse(std::string_view text);
  static Result<IniFile> Load(const std::filesystem::path& path);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetOr(std::string_view section, std::string_view key, std::string_view fallback) const;
  // An integer value, or fallback when missing or not a whole number.
  long long GetInt(std::string_view section, std::string_view key, long long fallback) const;

  // The sections that hold entries, in the order they first appear.
  std::vector<std::string> Sections() const;
  // The key=value entries of section, in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // Changes the first entry of key (written again as key=value), or adds it
  // after the section's last line, or adds the section at the end.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of key in section.
  void Remove(std::string_view section, std::string_view key);
  // The lines, each ended by a newline.
  std::string Serialize() const;

 private:
  struct Line {
    std::string section;  // the section this line belongs to
    std::string key;      // empty for comments, blanks and headers
    std::string value;
    std::string raw;  // the line as read; empty for an entry written by Set
  };
  const Line* Find(std::string_view section, std::string_view key) const;
  std::vector<Line> lines_;
};

}  // namespace platform
