/*
 * Keeps this process's screen: an installed one if set, else a standalone frame buffer built from
 * the device root's configuration and rebuilt when the root's generation changes. One mutex guards
 * both shared pointers and the generation.
 */
#include "gdi/Screen.h"

#include <mutex>

#include "root/DeviceRoot.h"
#include "root/ScreenSetting.h"

namespace platform {
namespace {

std::mutex screenLock;
std::shared_ptr<Screen> installedScreen;
std::shared_ptr<Screen> standalone;
std::uint64_t standaloneGeneration = 0;

constexpr int kDefaultWidth = 240;
constexpr int kDefaultHeight = 320;

std::shared_ptr<Screen> MakeStandalone(const IniFile& config) {
  // The device's rule, so a program sees the screen the device would give it.
  const ScreenSetting screen = ConfiguredScreen(config, nullptr);
  auto frame = Surface::Create(screen.width, screen.height, 32);
  // A size the surface rejects, such as a side over kMaxSide, falls back to 240x320 at 32 bits.
  if (!frame) frame = Surface::Create(kDefaultWidth, kDefaultHeight, 32);
  return Screen::Create(std::move(frame.value()), screen.dpi).value();
}

}  // namespace

std::shared_ptr<Screen> Screen::Current() {
  // The root is fetched before screenLock is taken.
  auto root = DeviceRoot::Current();
  std::lock_guard guard(screenLock);
  if (installedScreen) return installedScreen;
  // A standalone screen made under an older root generation is replaced; callers still holding the
  // old one keep its frame through their shared pointer.
  if (!standalone || standaloneGeneration != root->Generation()) {
    standalone = MakeStandalone(root->Config());
    standaloneGeneration = root->Generation();
  }
  return standalone;
}

void Screen::Install(std::shared_ptr<Screen> screen) {
  std::lock_guard guard(screenLock);
  installedScreen = std::move(screen);
}

Result<std::shared_ptr<Screen>> Screen::Create(std::shared_ptr<Surface> frame, int dpi) {
  if (!frame || frame->Monochrome() || dpi <= 0) return MakeError(ERROR_INVALID_PARAMETER, "invalid screen");
  return std::shared_ptr<Screen>(new Screen(std::move(frame), dpi));
}

// For example, 26 at 192 dpi gives (4992 + 48) / 96 = 52.
int ScaleToScreen(int value96) { return ScaleToDpi(value96, Screen::Current()->Dpi()); }

}  // namespace platform
