#pragma once
// A fresh device root in a temporary folder for the life of a test. The
// process forgets it afterwards, so the next root is resolved anew.

#include <filesystem>
#include <memory>

#include "root/DeviceRoot.h"

namespace platform::testing {

class ScopedDeviceRoot {
 public:
  // config, when given, is written as device.ini before the root is used.
  explicit ScopedDeviceRoot(const char* config = nullptr);
  ~ScopedDeviceRoot();
  ScopedDeviceRoot(const ScopedDeviceRoot&) = delete;
  ScopedDeviceRoot& operator=(const ScopedDeviceRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::shared_ptr<const DeviceRoot> Root() const { return root_; }

 private:
  std::filesystem::path path_;
  std::shared_ptr<const DeviceRoot> root_;
};

}  // namespace platform::testing
