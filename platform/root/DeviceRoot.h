#pragma once
// The device root: the folder on the host that holds the handheld's files,
// its registry database and device.ini. Every process of one device uses the
// same root, named by $VOLTORA_ROOT (default ~/.local/share/voltora/device).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/Result.h"
#include "root/IniFile.h"

namespace platform {

class DeviceRoot {
 public:
  // The root of this process, created on first use: its folders (mode 0700)
  // and a device.ini of defaults when there is none. Thread-safe; the object
  // stays valid for the holder even if the root is replaced.
  static std::shared_ptr<const DeviceRoot> Current();
  // Makes path the root of this process from now on (tests and the CLI's
  // --root use it). Parts that cache per-root state compare Generation().
  static std::shared_ptr<const DeviceRoot> Use(const std::filesystem::path& path);
  // Forgets the root of this process; the next Current() resolves it again.
  static void Forget();
  // Where the root is when nothing names it: $VOLTORA_ROOT or the default.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& Path() const { return path_; }
  // device.ini as read; the defaults when it is missing or unreadable.
  const IniFile& Config() const { return config_; }
  // Why the root could not be prepared or device.ini not read, if so.
  // An unreadable device.ini is kept as it is, never overwritten.
  const std::optional<Error>& Problem() const { return problem_; }
  std::filesystem::path RegistryFile() const { return path_ / "registry.db"; }
  std::filesystem::path ConfigFile() const { return path_ / "device.ini"; }
  // The device's clock offset from the host (clock/DeviceTime.h); kept
  // across soft resets, as the handheld's clock keeps running through them.
  std::filesystem::path ClockFile() const { return path_ / "clock.ini"; }
  // Per-boot state shared by the device's processes (the boot tick, sockets).
  std::filesystem::path RunDir() const { return path_ / ".run"; }
  std::uint64_t Generation() const { return generation_; }

  // The text of a fresh device.ini.
  static const char* DefaultConfigText();

 private:
  DeviceRoot(std::filesystem::path path, std::uint64_t generation);
  void Prepare();

  std::filesystem::path path_;
  IniFile config_;
  std::optional<Error> problem_;
  std::uint64_t generation_;
};

}  // namespace platform
