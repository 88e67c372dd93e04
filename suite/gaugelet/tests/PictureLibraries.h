#pragma once
// The built picture libraries, put into a device root's \Windows as the
// package installs them.

#include <filesystem>

#include "root/DeviceRoot.h"

namespace gaugelet::testing {

inline void InstallPictureLibraries() {
  const std::filesystem::path windows = platform::DeviceRoot::Current()->Path() / "Windows";
  std::filesystem::create_directories(windows);
  for (const char* library : {GAUGELET_PICTURES_LO, GAUGELET_PICTURES_HI})
    std::filesystem::copy_file(library, windows / std::filesystem::path(library).filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace gaugelet::testing
