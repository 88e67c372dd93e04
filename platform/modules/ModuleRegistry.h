#pragma once
// The process's table of loaded modules. Loading, freeing and the entry
// point calls run under one loader lock, which the thread that holds it may
// take again, so that a DllMain can load or free other modules (the Today
// items load their picture libraries on attach). Lookups by handle take a
// short table lock only and return shared ownership of the module.

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "modules/LoadedModule.h"

namespace platform {

class ModuleRegistry {
 public:
  static ModuleRegistry& Instance();

  // LoadLibrary without the last-error bookkeeping.
  Result<HMODULE> Load(std::u16string_view name);
  // FreeLibrary: drops a reference, detaches and unloads on the last one.
  Result<void> Free(HMODULE handle);

  // The module behind a handle (null: the program), or null when the handle
  // is not a loaded module.
  std::shared_ptr<LoadedModule> Find(HMODULE handle);
  // A loaded module by device path or file name, compared without case.
  std::shared_ptr<LoadedModule> FindByName(std::u16string_view name);
  std::shared_ptr<LoadedModule> Program();
  // The loaded module (or the program) whose code or data holds address;
  // null for an address in none of them (a library the program links,
  // the heap, a stack).
  std::shared_ptr<LoadedModule> FindByAddress(const void* address);
  // One more reference to a loaded module, as a second LoadLibrary of it
  // would take; the program needs none.
  Result<void> AddReference(HMODULE handle);

  // Called on a thread the platform starts, before its work, and when it
  // ends: DLL_THREAD_ATTACH/DETACH to every module that has not turned them
  // off. The threads area calls these.
  void NotifyThreadStart();
  void NotifyThreadEnd();

 private:
  ModuleRegistry() = default;
  void NotifyThreads(DWORD reason);
  void Remove(HMODULE handle);

  std::recursive_mutex loaderLock_;
  std::mutex tableLock_;
  std::vector<std::shared_ptr<LoadedModule>> modules_;  // in load order, guarded by tableLock_
  std::unordered_map<HMODULE, int> references_;         // guarded by loaderLock_
  std::shared_ptr<LoadedModule> program_;               // guarded by tableLock_
};

}  // namespace platform
