#pragma once
// Modules: the suite's shared libraries (Gaugelet.dll, ...) and the running
// program. A module is an ELF shared library under its device name that
// exports its functions by name with C linkage and carries a resource table
// with its ordinal table. Module handles are opaque; a handle stays valid
// until the last FreeLibrary of that module.

#include "platform/Errors.h"
#include "platform/Types.h"

// An export's address. It is cast to the export's real type before use; a
// type without parameters or result is the one function pointers can be
// cast from without a compiler warning about incompatible types.
using FARPROC = void (*)();
using ULONG_PTR = std::uintptr_t;

// Marks a function a module exports: C linkage, visible outside the module
// (modules are built with hidden symbols by default).
#define VOLTORA_EXPORT extern "C" __attribute__((visibility("default")))

// A module's entry point is `VOLTORA_EXPORT BOOL DllMain(HINSTANCE, DWORD
// reason, LPVOID)`, found by name. It is called with these reasons.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Resource names and export ordinals below 0x10000 travel as pointer values.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// Loads the module at a device path ("\Windows\Gaugelet.dll"), or a bare
// file name ("ossvcs.dll") looked for in the program's folder and then in
// \Windows. A module already loaded gets one more reference and no second
// attach. Fails with NULL and ERROR_MOD_NOT_FOUND (no such file, or a
// library it needs is missing), ERROR_BAD_EXE_FORMAT (not a shared library,
// or its resource table is corrupt), ERROR_PROC_NOT_FOUND (a symbol it
// imports is missing) or ERROR_DLL_INIT_FAILED (its DllMain refused).
HMODULE LoadLibrary(LPCWSTR fileName);
// Drops a reference; the last one calls DllMain(DLL_PROCESS_DETACH) and
// unloads the module before returning. FALSE with ERROR_INVALID_HANDLE for
// a handle that is not a loaded module. The program's handle is never
// unloaded.
BOOL FreeLibrary(HMODULE module);
// An export by name, or by ordinal (MAKEINTRESOURCEA(240)) through the
// module's ordinal table. Only the module's own exports are found, never
// those of the libraries it uses. NULL with ERROR_PROC_NOT_FOUND when
// missing. A null module is the program.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The same with a wide name, as the handheld's own call takes it.
FARPROC GetProcAddress(HMODULE module, LPCWSTR procName);
// The handle of a loaded module by file name or device path (without case;
// ".dll" is assumed when the name has no extension), without a reference.
// NULL gives the program. NULL with ERROR_MOD_NOT_FOUND when not loaded.
HMODULE GetModuleHandle(LPCWSTR moduleName);
// GetModuleHandleEx flags. FROM_ADDRESS: moduleName is an address inside
// the module wanted (code or data of a loaded module or of the program).
// UNCHANGED_REFCOUNT: the handle comes without a reference; otherwise the
// caller frees it with FreeLibrary, as after LoadLibrary.
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4
// The module by name (as GetModuleHandle) or by an address inside it. FALSE
// with ERROR_INVALID_PARAMETER for a null result pointer or another flag,
// ERROR_MOD_NOT_FOUND when no loaded module (and not the program) has the
// name or holds the address; *module is then null.
BOOL GetModuleHandleEx(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// The device path of a module. For a loaded module, the path it was loaded
// from, as its names are spelled on disk. For a null module, the running
// program: its device path when its executable lies under the device root
// or a card; else $VOLTORA_PROGRAM_PATH, which the device sets for the
// programs it starts; else \Windows\<executable name>. Returns the length
// copied without the terminator; when the path does not fit, copies
// capacity - 1 characters and the terminator, returns capacity and sets
// ERROR_INSUFFICIENT_BUFFER. A handle that is not a loaded module: 0 with
// ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD capacity);
// Stops DLL_THREAD_ATTACH/DETACH calls to the module for threads started
// from now on.
BOOL DisableThreadLibraryCalls(HMODULE module);
