#pragma once
// A fixture folder standing in for the host's sysfs, procfs and /etc files,
// installed as the process's host paths for the life of a test.

#include <filesystem>
#include <memory>
#include <string_view>

#include "sensors/HostPaths.h"

namespace platform::testing {

class ScopedHostPaths {
 public:
  ScopedHostPaths();
  ~ScopedHostPaths();
  ScopedHostPaths(const ScopedHostPaths&) = delete;
  ScopedHostPaths& operator=(const ScopedHostPaths&) = delete;

  // Writes a file below the fixture folder (folders are made as needed).
  void Write(const std::filesystem::path& relative, std::string_view text) const;
  const std::filesystem::path& Folder() const { return folder_; }
  const HostPaths& Paths() const { return *paths_; }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<HostPaths> paths_;
  std::shared_ptr<const HostPaths> previous_;
};

}  // namespace platform::testing
