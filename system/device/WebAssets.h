#pragma once
// The web viewer's files (system/device/web/), compiled into the device.

#include <span>
#include <string_view>

namespace platform::device {

struct WebAsset {
  std::string_view name;  // file name, such as "viewer.js"
  std::string_view type;  // its content type
  std::string_view content;
};

std::span<const WebAsset> WebAssets();

}  // namespace platform::device
