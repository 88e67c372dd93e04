#pragma once
// Two storage cards for a device root: host folders "a" and "b" in a fresh
// folder of /tmp, gone with this object. Taking a folder away takes its
// card out of the device.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gaugelet::testing {

class TwoCardFolders {
 public:
  TwoCardFolders() {
    char pattern[] = "/tmp/voltora-cards-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::create_directories(path_ / "a");
    std::filesystem::create_directories(path_ / "b");
  }
  ~TwoCardFolders() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TwoCardFolders(const TwoCardFolders&) = delete;
  TwoCardFolders& operator=(const TwoCardFolders&) = delete;

  std::filesystem::path operator/(const char* card) const { return path_ / card; }
  // The [storage] section of device.ini that names both.
  std::string Config() const {
    return "[storage]\ncard1 = " + (path_ / "a").string() + "\ncard2 = " + (path_ / "b").string() + "\n";
  }

 private:
  std::filesystem::path path_;
};

}  // namespace gaugelet::testing
