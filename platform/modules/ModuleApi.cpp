// The handheld's module calls, over the module registry.
#include "base/HandleTable.h"
#include "files/ProgramPath.h"
#include "modules/ModuleRegistry.h"
#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

using platform::ModuleRegistry;

// Refuses a null or empty name before the registry looks for any file; otherwise the registry's
// error code becomes the last error and a failed load returns null.
HMODULE LoadLibrary(LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Load hands back the existing handle for a module already open and counts one more reference,
  // so each successful call needs its own FreeLibrary.
  auto loaded = ModuleRegistry::Instance().Load(platform::WideView(fileName));
  if (!loaded) {
    SetLastError(loaded.error().code);
    return nullptr;
  }
  return *loaded;
}

BOOL FreeLibrary(HMODULE module) {
  auto freed = ModuleRegistry::Instance().Free(module);
  if (!freed) {
    SetLastError(freed.error().code);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // Find maps a null handle to the program, so a null module looks up the program's own exports.
  auto loaded = ModuleRegistry::Instance().Find(module);
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (procName == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // A procName below 0x10000 is an ordinal carried in the pointer (MAKEINTRESOURCE) and goes
  // through the module's ordinal table; anything else is an export name.
  const FARPROC address = IS_INTRESOURCE(procName)
                              ? loaded->ExportByOrdinal(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(procName)))
                              : loaded->Export(procName);
  if (address == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}

FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) {
  // Null and ordinals pass through unchanged; only a real name is converted to UTF-8, and name
  // lives until the narrow call returns.
  if (procName == nullptr || IS_INTRESOURCE(procName)) {
    return GetProcAddress(module, reinterpret_cast<LPCSTR>(procName));
  }
  const std::string name = platform::Utf16ToUtf8(platform::WideView(procName));
  return GetProcAddress(module, name.c_str());
}

HMODULE GetModuleHandle(LPCWSTR moduleName) {
  if (moduleName == nullptr) {
    // A null name means the program itself; Program opens it on first use and may still give null.
    auto program = ModuleRegistry::Instance().Program();
    return program ? program->Handle() : nullptr;
  }
  auto module = ModuleRegistry::Instance().FindByName(platform::WideView(moduleName));
  if (!module) {
    // The program is found by its own file name or device path too.
    const std::u16string program = platform::ProgramDevicePath();
    const std::u16string_view name = platform::WideView(moduleName);
    const bool isPath = name.find(u'\\') != std::u16string_view::npos;
    const std::u16string_view programName =
        isPath ? std::u16string_view(program) : std::u16string_view(program).substr(program.rfind(u'\\') + 1);
    // The empty check keeps an empty name from matching an empty program path.
    if (!program.empty() && platform::CompareWideNoCase(programName, name) == 0) {
      return ModuleRegistry::Instance().Program()->Handle();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return module->Handle();
}

BOOL GetModuleHandleEx(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  // Only the two flags in kKnown are accepted; any other bit fails the call.
  if (module == nullptr || (flags & ~kKnown) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  HMODULE found = nullptr;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
    // With FROM_ADDRESS, moduleName carries an address inside a module, not a name; loaded modules
    // are searched first, then the program.
    auto holder = ModuleRegistry::Instance().FindByAddress(moduleName);
    if (!holder) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    found = holder->Handle();
  } else {
    found = GetModuleHandle(moduleName);
    // GetModuleHandle has already set the last error.
    if (found == nullptr) return FALSE;
  }
  // Without UNCHANGED_REFCOUNT the caller holds a reference to release with FreeLibrary;
  // AddReference does not count the program, and Free never unloads it.
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0) {
    if (auto added = ModuleRegistry::Instance().AddReference(found); !added) {
      SetLastError(added.error().code);
      return FALSE;
    }
  }
  *module = found;
  return TRUE;
}

DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD capacity) {
  auto loaded = ModuleRegistry::Instance().Find(module);
  // A process handle cast to a module names that process's program, as the
  // handheld lets a program name another's.
  std::optional<std::u16string> processPath;
  if (!loaded) {
    // The process handle table is consulted only when the handle is not a module.
    if (auto object = platform::HandleTable::Process().Get(reinterpret_cast<HANDLE>(module))) {
      processPath = object->ImagePath();
    }
  }
  if (!loaded && !processPath) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // The handle is checked before the buffer, so a bad handle reports ERROR_MOD_NOT_FOUND even when
  // fileName is null.
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (capacity == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The program's path is worked out each time: the device root it is seen
  // from can change (tests use one root after another).
  const std::u16string path = processPath           ? *processPath
                              : loaded->IsProgram() ? platform::ProgramDevicePath()
                                                    : loaded->DevicePath();
  // When the path does not fit, the result is capacity itself with ERROR_INSUFFICIENT_BUFFER;
  // otherwise it is the path's length in UTF-16 units.
  if (!platform::CopyWide(fileName, capacity, path)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return capacity;
  }
  return static_cast<DWORD>(path.size());
}

BOOL DisableThreadLibraryCalls(HMODULE module) {
  auto loaded = ModuleRegistry::Instance().Find(module);
  // The program is refused like an unknown handle.
  if (!loaded || loaded->IsProgram()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // NotifyThreads checks WantsThreadCalls before each DLL_THREAD_ATTACH or DETACH call.
  loaded->StopThreadCalls();
  return TRUE;
}
