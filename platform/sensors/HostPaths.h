#pragma once
// Where the host's readings are: the sysfs and procfs folders and the
// network files the sensors read. Production code reads the real paths;
// tests point them at fixture folders that stand in for them.

#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

struct HostPaths {
  std::filesystem::path powerSupply = "/sys/class/power_supply";
  std::filesystem::path backlight = "/sys/class/backlight";
  std::filesystem::path net = "/sys/class/net";
  // /proc: meminfo, self/status, net/dev and net/route are read below it.
  std::filesystem::path proc = "/proc";
  std::filesystem::path resolvConf = "/etc/resolv.conf";
  // Folders searched for DHCP leases, in this order.
  std::vector<std::filesystem::path> leaseFolders = {"/run/systemd/netif/leases", "/var/lib/dhcp", "/var/lib/dhclient",
                                                     "/var/lib/NetworkManager"};
};

// The paths of this process. Thread-safe; the object stays valid for its
// holder when another set is installed.
std::shared_ptr<const HostPaths> CurrentHostPaths();
// Replaces them and returns the previous set; null restores the real paths.
std::shared_ptr<const HostPaths> InstallHostPaths(std::shared_ptr<const HostPaths> paths);

}  // namespace platform
