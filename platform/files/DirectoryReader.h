#pragma once
// Reads the names in a host folder, owning its DIR*.

#include <dirent.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/Result.h"
#include "files/LinkAtEnd.h"

namespace platform {

class DirectoryReader {
 public:
  // Opens a folder; a symbolic link at its end only when link says so.
  static Result<DirectoryReader> Open(const std::filesystem::path& folder, LinkAtEnd link);

  // The next name, never "." or ".."; nothing at the end.
  std::optional<std::string> Next();

 private:
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  explicit DirectoryReader(DIR* dir) : dir_(dir) {}
  std::unique_ptr<DIR, Closer> dir_;
};

}  // namespace platform
