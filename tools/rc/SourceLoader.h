#pragma once
// How the compiler reads the files a script names: the script, its
// headers and its images. The file loader reads the host's files and
// remembers each one for the build's dependency list; the fuzz target and
// the tests use loaders that serve files from memory.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc {

class SourceLoader {
 public:
  virtual ~SourceLoader() = default;
  // The bytes of a file, or nullopt when it cannot be read.
  virtual std::optional<std::string> Read(const std::filesystem::path& path) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
};

class FileLoader final : public SourceLoader {
 public:
  std::optional<std::string> Read(const std::filesystem::path& path) override;
  bool Exists(const std::filesystem::path& path) override;
  // Every file read so far, in the order first read.
  const std::vector<std::filesystem::path>& FilesRead() const { return read_; }

 private:
  std::vector<std::filesystem::path> read_;
};

class MemoryLoader final : public SourceLoader {
 public:
  void Add(const std::filesystem::path& path, std::string bytes) { files_[path.lexically_normal()] = std::move(bytes); }
  std::optional<std::string> Read(const std::filesystem::path& path) override;
  bool Exists(const std::filesystem::path& path) override { return files_.count(path.lexically_normal()) != 0; }

 private:
  std::map<std::filesystem::path, std::string> files_;
};

}  // namespace rc
