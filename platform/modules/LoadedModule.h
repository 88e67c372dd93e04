#pragma once
// One loaded module, or the running program: its shared object, its
// validated resource table, its device path and its entry point. Shared
// ownership keeps the object (and so its mapped code and resources) alive
// while a lookup is using it, even if another thread frees the module.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "base/Result.h"
#include "modules/PlatformModule.h"
#include "modules/ResourceTable.h"
#include "modules/SharedObject.h"
#include "platform/Modules.h"

namespace platform {

// Which host file a module is, however its path was spelled. The platform
// library is one file under several module names, each its own module.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  const void* platformName = nullptr;
  bool operator==(const FileIdentity&) const = default;
};

class LoadedModule {
 public:
  using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

  // Opens a module file and checks its resource table; a corrupt table
  // refuses the module (ERROR_BAD_EXE_FORMAT) before any of its code runs
  // beyond the loader's own initialisers.
  // ordinals, when given, names exports by ordinal before the resource
  // table does (the platform's own modules, which have no table of their own).
  static Result<std::shared_ptr<LoadedModule>> Open(const std::filesystem::path& hostPath, std::u16string devicePath,
                                                    FileIdentity identity,
                                                    std::span<const PlatformOrdinal> ordinals = {});
  // The running program. A program whose table is corrupt still runs; it
  // has no resources, and the problem goes to the debug output.
  static Result<std::shared_ptr<LoadedModule>> OpenProgram(std::u16string devicePath);

  HMODULE Handle() const { return reinterpret_cast<HMODULE>(const_cast<LoadedModule*>(this)); }
  bool IsProgram() const { return program_; }
  const std::u16string& DevicePath() const { return devicePath_; }
  const FileIdentity& Identity() const { return identity_; }
  const ResourceTable& Resources() const { return resources_; }
  EntryPoint Entry() const { return entry_; }

  // An export of this module by name, or by ordinal through its table.
  FARPROC Export(const char* name) const;
  FARPROC ExportByOrdinal(WORD ordinal) const;
  // Whether an address lies in this module's code or data.
  bool Contains(const void* address) const { return object_.Contains(address); }

  // Thread attach and detach calls, on unless DisableThreadLibraryCalls.
  bool WantsThreadCalls() const { return threadCalls_.load(); }
  void StopThreadCalls() { threadCalls_.store(false); }

 private:
  LoadedModule(SharedObject object, std::u16string devicePath, FileIdentity identity, bool program);

  SharedObject object_;
  ResourceTable resources_;
  std::u16string devicePath_;
  FileIdentity identity_;
  bool program_;
  EntryPoint entry_ = nullptr;
  std::span<const PlatformOrdinal> fixedOrdinals_;
  std::atomic<bool> threadCalls_{true};
};

}  // namespace platform
