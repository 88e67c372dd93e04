/*
 * Holds one process-wide DeviceRoot behind rootLock. Current creates it lazily at DefaultPath, Use
 * replaces it with a root at a given path, and Forget drops it so the next Current resolves it
 * again. DeviceRootFolder reads the path without creating a root. Each new root takes the next
 * value of nextGeneration under the lock, then Prepare builds its folders and loads or writes
 * device.ini before the root is published. Callers holding a shared_ptr keep a usable object after
 * the root is replaced.
 */
#include "root/DeviceRoot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "base/HostFile.h"
#include "platform/HostRoot.h"

namespace platform {
namespace {

std::mutex rootLock;
std::shared_ptr<const DeviceRoot> currentRoot;
// Starts at 1, and Use assigns its real number before publishing, so no published root keeps the 0
// that Use passes to the constructor.
std::uint64_t nextGeneration = 1;

// The folders every handheld has.
const char* const kFolders[] = {
    "Windows", "Windows/Start Menu", "Windows/Start Menu/Programs", "Program Files", "My Documents", "Temp", ".run"};

}  // namespace

const char* DeviceRoot::DefaultConfigText() {
  return R"(; Voltora device settings, read when a program of the device starts.
[screen]
; 240x320 at 96 dpi, or 480x640 at 192 dpi
width=240
height=320
dpi=96
; portrait or landscape
orientation=portrait

[system]
; the OS version programs see: major.minor.build
os_version=4.21.1088
model=Pocket PC

[owner]
; the owner's locale, such as de_DE; empty follows the host's LANG
locale=
; the owner's time zone, such as Europe/Berlin; empty follows the host
timezone=

[sensors]
; host, or the device path of a battery script
battery=host

[storage]
; host folders shown as \Storage Card, \Storage Card2, ...
card1=
)";
}

std::filesystem::path DeviceRoot::DefaultPath() {
  // An empty VOLTORA_ROOT counts as unset.
  if (const char* root = std::getenv("VOLTORA_ROOT"); root != nullptr && *root != '\0') {
    return std::filesystem::path(root);
  }
  std::filesystem::path base;
  // XDG_DATA_HOME is used only when it is absolute. Otherwise HOME/.local/share is used, and /tmp
  // when HOME is empty too; for example, HOME=/home/u gives /home/u/.local/share/voltora/device.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = "/tmp";
  }
  return base / "voltora" / "device";
}

DeviceRoot::DeviceRoot(std::filesystem::path path, std::uint64_t generation)
    : path_(std::move(path)), generation_(generation) {}

void DeviceRoot::Prepare() {
  std::error_code ec;
  // Normalising leaves a trailing separator as an empty filename; "/r/dev/" becomes "/r/dev" on
  // the next line, so Path() has no trailing slash.
  path_ = std::filesystem::absolute(path_, ec).lexically_normal();
  if (!path_.empty() && path_.filename().empty()) path_ = path_.parent_path();
  // Checked before creating, so only a folder this call creates is set to 0700; an existing root
  // keeps its mode.
  const bool fresh = !std::filesystem::exists(path_, ec);
  std::filesystem::create_directories(path_, ec);
  // Even when the folder cannot be made, the root gets the default settings, so Config() stays
  // usable and Problem() explains the failure.
  if (ec) {
    problem_ = MakeError(ERROR_PATH_NOT_FOUND, "cannot create the device root " + path_.string() + ": " + ec.message());
    config_ = IniFile::Parse(DefaultConfigText()).value();
    return;
  }
  if (fresh) ::chmod(path_.c_str(), 0700);
  // create_directory makes only the last component, so kFolders lists each parent before its
  // children.
  for (const char* folder : kFolders) {
    std::filesystem::create_directory(path_ / folder, ec);
  }
  ::chmod(RunDir().c_str(), 0700);
  // A link there, even one to nothing, is the owner's to fix; it is never
  // replaced by a fresh file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(ConfigFile(), ec))) {
    // A failed write is recorded, but loading is still attempted.
    if (auto written = ReplaceHostFile(ConfigFile(), DefaultConfigText()); !written) problem_ = written.error();
  }
  auto loaded = IniFile::Load(ConfigFile());
  if (loaded) {
    config_ = std::move(loaded.value());
  } else {
    problem_ = loaded.error();
    // A device.ini that will not load is left on disk as it is; this process uses the defaults
    // instead.
    config_ = IniFile::Parse(DefaultConfigText()).value();
  }
}

std::shared_ptr<const DeviceRoot> DeviceRoot::Current() {
  std::lock_guard lock(rootLock);
  if (!currentRoot) {
    // Created under the lock, so concurrent first calls share one root and one generation.
    auto root = std::shared_ptr<DeviceRoot>(new DeviceRoot(DefaultPath(), nextGeneration++));
    root->Prepare();
    currentRoot = std::move(root);
  }
  return currentRoot;
}

std::shared_ptr<const DeviceRoot> DeviceRoot::Use(const std::filesystem::path& path) {
  // Constructed outside the lock. Numbering and Prepare happen inside it, so generations follow
  // the order in which roots are published.
  auto root = std::shared_ptr<DeviceRoot>(new DeviceRoot(path, 0));
  std::lock_guard lock(rootLock);
  root->generation_ = nextGeneration++;
  root->Prepare();
  currentRoot = root;
  return root;
}

std::filesystem::path DeviceRootFolder() {
  {
    std::lock_guard lock(rootLock);
    // The path is copied while the lock is held; with no root yet, the default is computed without
    // creating one.
    if (currentRoot) return currentRoot->Path();
  }
  return DeviceRoot::DefaultPath();
}

void DeviceRoot::Forget() {
  std::lock_guard lock(rootLock);
  // Holders of the old root keep it; only later lookups see the change.
  currentRoot.reset();
}

}  // namespace platform
