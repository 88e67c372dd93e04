#pragma once
// A temporary device root for a benchmark, so that measuring never touches
// the user's device; device.ini holds the text given.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "root/DeviceRoot.h"

class BenchRoot {
 public:
  explicit BenchRoot(const char* config) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::ofstream(path_ / "device.ini") << config;
    platform::DeviceRoot::Use(path_);
  }
  ~BenchRoot() {
    platform::DeviceRoot::Forget();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
