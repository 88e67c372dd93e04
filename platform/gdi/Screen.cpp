#include "gdi/Screen.h"

#include <mutex>

#include "root/DeviceRoot.h"

namespace platform {
namespace {

std::mutex screenLock;
std::shared_ptr<Screen> installed;
std::shared_ptr<Screen> standalone;
std::uint64_t standaloneGeneration = 0;

constexpr int kDefaultWidth = 240;
constexpr int kDefaultHeight = 320;
constexpr int kDefaultDpi = 96;

std::shared_ptr<Screen> MakeStandalone(const IniFile& config) {
  long long width = config.GetInt("screen", "width", kDefaultWidth);
  long long height = config.GetInt("screen", "height", kDefaultHeight);
  long long dpi = config.GetInt("screen", "dpi", kDefaultDpi);
  // A size no handheld has is a typing error; the defaults keep the device
  // usable while device.ini is fixed.
  if (width < 16 || width > 4096 || height < 16 || height > 4096) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
  if (dpi < 48 || dpi > 480) dpi = kDefaultDpi;
  const std::string orientation = config.GetOr("screen", "orientation", "portrait");
  const bool landscape = orientation == "landscape" || orientation == "Landscape";
  if (landscape) std::swap(width, height);
  auto frame = Surface::Create(static_cast<int>(width), static_cast<int>(height), 32);
  if (!frame) frame = Surface::Create(kDefaultWidth, kDefaultHeight, 32);
  return Screen::Create(std::move(frame.value()), static_cast<int>(dpi)).value();
}

}  // namespace

std::shared_ptr<Screen> Screen::Current() {
  auto root = DeviceRoot::Current();
  std::lock_guard guard(screenLock);
  if (installed) return installed;
  if (!standalone || standaloneGeneration != root->Generation()) {
    standalone = MakeStandalone(root->Config());
    standaloneGeneration = root->Generation();
  }
  return standalone;
}

void Screen::Install(std::shared_ptr<Screen> screen) {
  std::lock_guard guard(screenLock);
  installed = std::move(screen);
}

Result<std::shared_ptr<Screen>> Screen::Create(std::shared_ptr<Surface> frame, int dpi) {
  if (!frame || frame->Monochrome() || dpi <= 0) return MakeError(ERROR_INVALID_PARAMETER, "invalid screen");
  return std::shared_ptr<Screen>(new Screen(std::move(frame), dpi));
}

int ScaleToScreen(int value96) { return (value96 * Screen::Current()->Dpi() + 48) / 96; }

}  // namespace platform
