/*
 * Creates a unique temporary folder, optionally writes device.ini into it and installs it as the
 * device root. Destruction drops the root, forgets it and deletes the folder.
 */
#include "testsupport/ScopedDeviceRoot.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform::testing {

ScopedDeviceRoot::ScopedDeviceRoot(const char* config) {
  std::string pattern = (std::filesystem::temp_directory_path() / "voltora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  if (config != nullptr) std::ofstream(path_ / "device.ini") << config;
  root_ = DeviceRoot::Use(path_);
}

ScopedDeviceRoot::~ScopedDeviceRoot() {
  root_.reset();
  DeviceRoot::Forget();
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace platform::testing
