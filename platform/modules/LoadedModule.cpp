/*
 * Builds LoadedModule objects for a library file or for the running program, parses each one's
 * embedded resource table, and resolves exports by name or by ordinal. Open and OpenProgram differ
 * on a bad table: Open fails, while OpenProgram logs the problem and keeps an empty table.
 * ExportByOrdinal checks the fixed ordinal list first, then the table's ordinal names, and both
 * paths end in a named lookup through Export.
 */
#include "modules/LoadedModule.h"

#include <cstring>

#include "modules/ResourceTableFormat.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

namespace platform {
namespace {

// Function and object pointers have the same representation on every
// target the platform runs on; the dynamic loader hands out both as void*.
template <class Function>
Function AsFunction(void* address) {
  Function function = nullptr;
  static_assert(sizeof function == sizeof address);
  // memcpy copies the pointer's bits, which avoids a direct cast between object and function
  // pointers. The static_assert stops the build on any target where their sizes differ.
  std::memcpy(&function, &address, sizeof function);
  return function;
}

}  // namespace

LoadedModule::LoadedModule(SharedObject object, std::u16string devicePath, FileIdentity identity, bool program)
    : object_(std::move(object)), devicePath_(std::move(devicePath)), identity_(identity), program_(program) {}

Result<std::shared_ptr<LoadedModule>> LoadedModule::Open(const std::filesystem::path& hostPath,
                                                         std::u16string devicePath, FileIdentity identity,
                                                         std::span<const PlatformOrdinal> ordinals) {
  auto object = SharedObject::Open(hostPath);
  if (!object) return object.error();
  // The constructor is private, so the shared_ptr is built with new rather than make_shared.
  std::shared_ptr<LoadedModule> module(new LoadedModule(std::move(*object), std::move(devicePath), identity, false));
  module->fixedOrdinals_ = ordinals;
  const auto bytes = module->object_.DataSymbol(resource_format::kTableSymbol);
  // A module without the table symbol keeps an empty table instead of failing.
  if (!bytes.empty()) {
    auto table = ResourceTable::Parse(bytes);
    if (!table) return MakeError(table.error().code, hostPath.string() + ": " + table.error().message);
    module->resources_ = std::move(*table);
  }
  module->entry_ = AsFunction<EntryPoint>(module->object_.Symbol("DllMain"));
  return module;
}

Result<std::shared_ptr<LoadedModule>> LoadedModule::OpenProgram(std::u16string devicePath) {
  auto object = SharedObject::Program();
  if (!object) return object.error();
  std::shared_ptr<LoadedModule> module(new LoadedModule(std::move(*object), std::move(devicePath), {}, true));
  const auto bytes = module->object_.DataSymbol(resource_format::kTableSymbol);
  if (!bytes.empty()) {
    auto table = ResourceTable::Parse(bytes);
    if (table) {
      module->resources_ = std::move(*table);
    } else {
      OutputDebugString(Utf8ToUtf16("the program's resources are unusable: " + table.error().message).c_str());
    }
  }
  return module;
}

FARPROC LoadedModule::Export(const char* name) const { return AsFunction<FARPROC>(object_.Symbol(name)); }

FARPROC LoadedModule::ExportByOrdinal(WORD ordinal) const {
  for (const PlatformOrdinal& fixed : fixedOrdinals_) {
    if (fixed.ordinal == ordinal) return Export(fixed.exportName);
  }
  const auto name = resources_.OrdinalName(ordinal);
  if (!name) return nullptr;
  // The temporary string lives until the end of the full expression, so its c_str stays valid
  // during the Export call.
  return Export(std::string(*name).c_str());
}

}  // namespace platform
