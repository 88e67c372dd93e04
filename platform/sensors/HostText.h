#pragma once
// Small readers for the host's sysfs and procfs text files. A missing or
// unreadable file is simply absent: sensors fall back to their defaults.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's text (at most 64 KB; sysfs and procfs files are small), or
// nothing when it cannot be read.
std::optional<std::string> ReadSmallHostFile(const std::filesystem::path& path);
// The first line of a sysfs attribute, trimmed.
std::optional<std::string> ReadAttribute(const std::filesystem::path& path);
// A decimal integer attribute; nothing when absent or not a number.
std::optional<std::int64_t> ReadIntAttribute(const std::filesystem::path& path);
// A decimal integer, with surrounding blanks allowed.
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace platform
