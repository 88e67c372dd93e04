/*
 * Reads small sysfs and procfs text files and parses them. ReadSmallHostFile gets the raw text,
 * ReadAttribute keeps the trimmed first line, and ReadIntAttribute parses that with ParseInteger;
 * every failure along the way becomes an empty optional.
 */
#include "sensors/HostText.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "base/UniqueFd.h"

namespace platform {

std::optional<std::string> ReadSmallHostFile(const std::filesystem::path& path) {
  constexpr std::size_t kLimit = 64 * 1024;
  // O_NONBLOCK makes a read that would wait fail instead, and the file then counts as unreadable.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  // Reads in 4 KB chunks until end of file or until at least 64 KB are held. The last chunk can
  // overshoot, so 63 KB plus 4 KB is cut back to 64 KB below.
  while (text.size() < kLimit) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.size() > kLimit) text.resize(kLimit);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string> ReadAttribute(const std::filesystem::path& path) {
  auto text = ReadSmallHostFile(path);
  if (!text) return std::nullopt;
  std::string_view line(*text);
  // Without a newline, find gives npos and substr keeps the whole text.
  line = line.substr(0, line.find('\n'));
  return std::string(TrimBlanks(line));
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = TrimBlanks(text);
  // from_chars rejects a leading plus, so it is dropped first. "+42" gives 42, while "12abc", "+",
  // an empty text and out-of-range values give nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ReadIntAttribute(const std::filesystem::path& path) {
  auto text = ReadAttribute(path);
  if (!text) return std::nullopt;
  return ParseInteger(*text);
}

}  // namespace platform
