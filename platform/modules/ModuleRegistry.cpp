/*
 * Keeps the process's loaded modules with their reference counts and runs their entry points. Load
 * finds the file (the platform library for its own names, LocateModule otherwise), reuses a module
 * already open for the same file, or opens, registers and attaches a new one; Free counts down
 * and, on the last reference, detaches and removes it. Where both locks are taken, loaderLock_
 * comes first, and entry points are called with only the loader lock held, so an entry point can
 * call Find, Load or Free on its own thread.
 */
#include "modules/ModuleRegistry.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "files/ProgramPath.h"
#include "modules/ModuleLocator.h"
#include "modules/PlatformModule.h"
#include "platform/WideText.h"

namespace platform {
namespace {

std::u16string_view FileNameOf(std::u16string_view path) {
  // Both separators count: "\Windows\a.dll" and "lib/a.dll" both give "a.dll", and a name with
  // neither is returned whole.
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

ModuleRegistry& ModuleRegistry::Instance() {
  // Never destroyed: modules may still be loaded while static objects of
  // the program are torn down, and their code must stay mapped until exit.
  static ModuleRegistry* registry = new ModuleRegistry();
  return *registry;
}

Result<HMODULE> ModuleRegistry::Load(std::u16string_view name) {
  std::lock_guard loader(loaderLock_);
  const PlatformModuleName* platformModule = FindPlatformModule(name);
  auto file =
      platformModule != nullptr ? LocatePlatformModule(*platformModule) : LocateModule(name, ProgramDevicePath());
  if (!file) return file.error();
  struct stat info {};
  // stat's device and inode identify the file, so two paths to the same file reach one module;
  // anything but a regular file counts as no module.
  if (::stat(file->host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return MakeError(ERROR_MOD_NOT_FOUND, "no module file at " + file->host.string());
  }
  // The platform entry is part of the identity, so the platform library opened as coredll.dll and
  // as commctrl.dll shares one file but stays two modules, each with its own ordinals.
  const FileIdentity identity{info.st_dev, info.st_ino, platformModule};
  {
    std::lock_guard table(tableLock_);
    for (const auto& module : modules_) {
      if (module->Identity() == identity) {
        // A repeat load only counts up; the entry point is not called again.
        ++references_[module->Handle()];
        return module->Handle();
      }
    }
  }
  if (!LooksLikeSharedObject(file->host)) {
    return MakeError(ERROR_BAD_EXE_FORMAT, file->host.string() + " is not a shared library");
  }
  auto opened =
      LoadedModule::Open(file->host, std::move(file->device), identity,
                         platformModule != nullptr ? platformModule->ordinals : std::span<const PlatformOrdinal>{});
  if (!opened) return opened.error();
  std::shared_ptr<LoadedModule> module = std::move(*opened);
  const HMODULE handle = module->Handle();
  {
    std::lock_guard table(tableLock_);
    modules_.push_back(module);
  }
  // references_ is guarded by the loader lock, held here, so it is written outside the table lock.
  references_[handle] = 1;
  // The module is in the table while it attaches, so that its DllMain can
  // already read its own resources through its handle.
  if (const auto entry = module->Entry(); entry != nullptr && entry(handle, DLL_PROCESS_ATTACH, nullptr) == FALSE) {
    // A refused attach removes the module's table entry and its count with no DLL_PROCESS_DETACH
    // call.
    Remove(handle);
    return MakeError(ERROR_DLL_INIT_FAILED, Utf16ToUtf8(module->DevicePath()) + " refused to attach");
  }
  return handle;
}

Result<void> ModuleRegistry::Free(HMODULE handle) {
  std::lock_guard loader(loaderLock_);
  auto module = Find(handle);
  // Find(nullptr) gives the program, so a null handle has to be refused on its own.
  if (!module || handle == nullptr) return MakeError(ERROR_INVALID_HANDLE, "not a loaded module");
  if (module->IsProgram()) return {};
  auto count = references_.find(handle);
  // After two loads, the first free takes the count from 2 to 1 and returns; the second reaches 0
  // and goes on to detach.
  if (count == references_.end() || --count->second > 0) return {};
  // A reference the entry point takes while detaching keeps it loaded.
  if (const auto entry = module->Entry(); entry != nullptr) entry(handle, DLL_PROCESS_DETACH, nullptr);
  // The count is found again because the entry point may have loaded modules or added references,
  // and an insert into the map can invalidate the earlier iterator; a count above 0 keeps the
  // module.
  if (count = references_.find(handle); count != references_.end() && count->second == 0) Remove(handle);
  return {};
}

void ModuleRegistry::Remove(HMODULE handle) {
  references_.erase(handle);
  std::shared_ptr<LoadedModule> last;
  {
    std::lock_guard table(tableLock_);
    const auto it =
        std::find_if(modules_.begin(), modules_.end(), [&](const auto& m) { return m->Handle() == handle; });
    if (it == modules_.end()) return;
    last = std::move(*it);
    modules_.erase(it);
  }
  // The shared object closes here, outside the table lock, unless a
  // lookup on another thread still holds it.
}

std::shared_ptr<LoadedModule> ModuleRegistry::Find(HMODULE handle) {
  // Program takes the table lock itself, so it is called before this function takes it.
  if (handle == nullptr) return Program();
  std::lock_guard table(tableLock_);
  if (program_ && program_->Handle() == handle) return program_;
  for (const auto& module : modules_) {
    if (module->Handle() == handle) return module;
  }
  return nullptr;
}

std::shared_ptr<LoadedModule> ModuleRegistry::FindByName(std::u16string_view name) {
  std::u16string wanted(name);
  const bool isPath = wanted.find_first_of(u"\\/") != std::u16string::npos;
  if (FileNameOf(wanted).find(u'.') == std::u16string_view::npos) wanted += u".dll";
  std::lock_guard table(tableLock_);
  for (const auto& module : modules_) {
    const std::u16string_view have =
        isPath ? std::u16string_view(module->DevicePath()) : FileNameOf(module->DevicePath());
    if (CompareWideNoCase(have, wanted) == 0) return module;
  }
  return nullptr;
}

std::shared_ptr<LoadedModule> ModuleRegistry::Program() {
  std::lock_guard table(tableLock_);
  if (!program_) {
    // Opened on the first call and kept; if opening fails, null is returned and the next call
    // tries again.
    auto program = LoadedModule::OpenProgram(u"");
    if (program) program_ = std::move(*program);
  }
  return program_;
}

std::shared_ptr<LoadedModule> ModuleRegistry::FindByAddress(const void* address) {
  {
    std::lock_guard table(tableLock_);
    for (const auto& module : modules_) {
      if (module->Contains(address)) return module;
    }
  }
  // The table mutex is not recursive and Program locks it, so the loop's lock is released before
  // this call.
  auto program = Program();
  return program && program->Contains(address) ? program : nullptr;
}

Result<void> ModuleRegistry::AddReference(HMODULE handle) {
  std::lock_guard loader(loaderLock_);
  auto module = Find(handle);
  if (!module || handle == nullptr) return MakeError(ERROR_INVALID_HANDLE, "not a loaded module");
  // The program is never counted, matching Free, which never unloads it.
  if (!module->IsProgram()) ++references_[handle];
  return {};
}

void ModuleRegistry::NotifyThreadStart() { NotifyThreads(DLL_THREAD_ATTACH); }
void ModuleRegistry::NotifyThreadEnd() { NotifyThreads(DLL_THREAD_DETACH); }

void ModuleRegistry::NotifyThreads(DWORD reason) {
  std::lock_guard loader(loaderLock_);
  std::vector<std::shared_ptr<LoadedModule>> modules;
  {
    std::lock_guard table(tableLock_);
    // Works on a copy so entry points run without the table lock; the held loader lock keeps Load
    // and Free on other threads from changing the set meanwhile.
    modules = modules_;
  }
  // Attach in load order, detach in reverse, as the handheld does.
  if (reason == DLL_THREAD_DETACH) std::reverse(modules.begin(), modules.end());
  for (const auto& module : modules) {
    if (module->Entry() != nullptr && module->WantsThreadCalls()) module->Entry()(module->Handle(), reason, nullptr);
  }
}

}  // namespace platform
