/*
 * Holds one process-wide HostPaths set behind a mutex; readers get a shared pointer that keeps
 * their set alive after a replacement, and installing null brings back the default paths.
 */
#include "sensors/HostPaths.h"

#include <mutex>

namespace platform {
namespace {

std::mutex lock;
std::shared_ptr<const HostPaths>& Installed() {
  // Allocated once and never deleted, so the holder stays usable even while other statics are
  // being destroyed.
  static auto* paths = new std::shared_ptr<const HostPaths>(std::make_shared<HostPaths>());
  return *paths;
}

}  // namespace

std::shared_ptr<const HostPaths> CurrentHostPaths() {
  std::lock_guard guard(lock);
  return Installed();
}

std::shared_ptr<const HostPaths> InstallHostPaths(std::shared_ptr<const HostPaths> paths) {
  std::lock_guard guard(lock);
  auto previous = std::move(Installed());
  Installed() = paths ? std::move(paths) : std::make_shared<HostPaths>();
  return previous;
}

}  // namespace platform
