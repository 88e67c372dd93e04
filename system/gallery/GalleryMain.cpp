// voltora-gallery FOLDER: draws every scene of the gallery on a standalone
// screen at 96 and at 192 dpi and writes each as FOLDER/<scene>-<dpi>.png.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "GalleryScenes.h"
#include "PngWriter.h"
#include "platform/Gdi.h"
#include "root/DeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

using platform::ScreenInfo;
using platform::StandaloneScreen;

// Reads every screen pixel row by row into three bytes each, the top-down RGB layout WritePng
// takes. It then prints the written path, or reports the error and returns false.
bool Shoot(const StandaloneScreen& screen, const ScreenInfo& info, const std::filesystem::path& file) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 3);
  for (int y = 0; y < info.height; ++y) {
    for (int x = 0; x < info.width; ++x) {
      const COLORREF pixel = screen.Pixel(POINT{x, y});
      rgb.push_back(GetRValue(pixel));
      rgb.push_back(GetGValue(pixel));
      rgb.push_back(GetBValue(pixel));
    }
  }
  const std::string error = platform::gallery::WritePng(file, info.width, info.height, rgb);
  if (!error.empty()) {
    std::fprintf(stderr, "voltora-gallery: %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 marks wrong usage, and 1 marks a failure while running.
  if (argc != 2) {
    std::fprintf(stderr, "usage: voltora-gallery FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "voltora-gallery: %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  // The scenes run on a device root of their own, so drawing them never
  // touches the user's device.
  std::string pattern = (std::filesystem::temp_directory_path() / "voltora-gallery-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's path, which
  // serves as the device root and is removed at the end.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "voltora-gallery: no temporary device root\n");
    return 1;
  }
  platform::DeviceRoot::Use(pattern);
  bool ok = true;
  for (const int dpi : {96, 192}) {
    // Sizes scale from 240 by 320 at 96 dpi, giving 480 by 640 at 192.
    const ScreenInfo info{240 * dpi / 96, 320 * dpi / 96, dpi};
    auto screen = std::make_shared<StandaloneScreen>(info);
    // Each dpi gets a fresh screen as the window manager's backend before its scenes draw.
    platform::WindowManager::Instance().UseBackend(screen);
    for (const auto& scene : platform::gallery::Scenes()) {
      const std::filesystem::path file = folder / (std::string(scene.name) + "-" + std::to_string(dpi) + ".png");
      bool captured = false;
      // captured stays false when a scene returns without calling capture, so a scene that cannot
      // build fails the run, though later scenes still run.
      scene.show([&] { captured = Shoot(*screen, info, file); });
      ok = ok && captured;
    }
  }
  // The device root is forgotten before its folder is deleted.
  platform::DeviceRoot::Forget();
  std::filesystem::remove_all(pattern, error);
  return ok ? 0 : 1;
}
