/*
 * Builds a private temporary folder laid out like the host's sysfs, procfs and /etc, and points a
 * fresh HostPaths at it. The paths are installed for the fixture's lifetime; the destructor
 * restores the previous paths and deletes the folder.
 */
#include "SensorFixture.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform::testing {

ScopedHostPaths::ScopedHostPaths() {
  // mkdtemp replaces the XXXXXX in place in the string's buffer; the tests cannot run without the
  // folder, so a failure aborts.
  std::string pattern = (std::filesystem::temp_directory_path() / "voltora-host-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder_ = pattern;
  paths_ = std::make_shared<HostPaths>();
  paths_->powerSupply = folder_ / "sys/class/power_supply";
  paths_->backlight = folder_ / "sys/class/backlight";
  paths_->net = folder_ / "sys/class/net";
  paths_->proc = folder_ / "proc";
  paths_->resolvConf = folder_ / "etc/resolv.conf";
  paths_->leaseFolders = {folder_ / "leases"};
  // Only these two folders exist up front; any other file is created by Write, which makes its
  // parent folders.
  std::filesystem::create_directories(paths_->powerSupply);
  std::filesystem::create_directories(paths_->net);
  previous_ = InstallHostPaths(paths_);
}

ScopedHostPaths::~ScopedHostPaths() {
  InstallHostPaths(previous_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ec);
}

void ScopedHostPaths::Write(const std::filesystem::path& relative, std::string_view text) const {
  const auto path = folder_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace platform::testing
