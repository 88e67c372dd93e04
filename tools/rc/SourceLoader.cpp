/*
 * Reads script inputs either from the host's file system, recording the absolute, normalized path
 * of each file it reads successfully in first-read order, or from an in-memory map keyed by
 * normalized path.
 */
#include "SourceLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace rc {

std::optional<std::string> FileLoader::Read(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  const auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
  // The linear search keeps the list free of duplicates, so a header included twice is listed
  // once.
  if (std::find(read_.begin(), read_.end(), absolute) == read_.end()) read_.push_back(absolute);
  return bytes;
}

bool FileLoader::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> MemoryLoader::Read(const std::filesystem::path& path) {
  const auto it = files_.find(path.lexically_normal());
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

}  // namespace rc
