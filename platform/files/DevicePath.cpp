#include "files/DevicePath.h"

#include <vector>

#include "files/HostName.h"
#include "files/PathResolver.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

struct Volume {
  std::filesystem::path host;
  std::u16string name;  // empty for the device root
};

// The path relative to base when it lies under base ("." for base itself).
std::optional<std::filesystem::path> Below(const std::filesystem::path& path, const std::filesystem::path& base) {
  std::filesystem::path relative = path.lexically_relative(base);
  if (relative.empty()) return std::nullopt;
  const std::filesystem::path& first = *relative.begin();
  if (first == "..") return std::nullopt;
  return relative;
}

std::filesystem::path Normal(const std::filesystem::path& path) {
  std::filesystem::path normal = path.lexically_normal();
  if (normal.filename().empty() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

Result<std::filesystem::path> HostPathOf(std::u16string_view devicePath, PathUse use) {
  auto resolved = ResolveDevicePath(devicePath, use);
  if (!resolved) return resolved.error();
  return std::move(resolved->host);
}

std::optional<std::u16string> DevicePathOf(const std::filesystem::path& hostPath) {
  if (!hostPath.is_absolute()) return std::nullopt;
  const std::filesystem::path path = Normal(hostPath);

  // Cards first: a card's folder may lie inside the root, and then the card
  // is the nearer volume. Each volume is tried as written and with its
  // links resolved, since host paths such as /proc/self/exe come resolved.
  std::vector<Volume> volumes;
  for (StorageCard& card : StorageCards()) volumes.push_back(Volume{std::move(card.hostFolder), std::move(card.name)});
  volumes.push_back(Volume{Normal(DeviceRoot::Current()->Path()), u""});
  const std::size_t given = volumes.size();
  for (std::size_t i = 0; i < given; ++i) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(volumes[i].host, ec);
    if (!ec && canonical != volumes[i].host) volumes.push_back(Volume{Normal(canonical), volumes[i].name});
  }

  const Volume* best = nullptr;
  std::filesystem::path relative;
  for (const Volume& volume : volumes) {
    auto below = Below(path, volume.host);
    if (!below) continue;
    if (best == nullptr || volume.host.native().size() > best->host.native().size()) {
      best = &volume;
      relative = std::move(*below);
    }
  }
  if (best == nullptr) return std::nullopt;

  std::u16string device;
  if (!best->name.empty()) device.append(u"\\").append(best->name);
  if (relative != ".") {
    bool first = true;
    for (const std::filesystem::path& component : relative) {
      auto name = DeviceNameOf(component.native());
      if (!name) return std::nullopt;
      if (first && best->name.empty() && IsHostOnlyRootName(*name)) return std::nullopt;
      first = false;
      device.append(u"\\").append(*name);
    }
  }
  if (device.empty()) return std::u16string(1, u'\\');
  if (device.size() >= MAX_PATH) return std::nullopt;
  return device;
}

}  // namespace platform
