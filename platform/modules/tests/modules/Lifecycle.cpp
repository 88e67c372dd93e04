// A module that reports every call of its entry point to the program that
// loaded it (through the program's exported RecordModuleCall), and keeps a
// counter whose value shows whether its globals are fresh.
#include "platform/Modules.h"

namespace {

using Recorder = void (*)(const char* module, DWORD reason);

int counter = 0;
HMODULE pictures = nullptr;
const char* moduleName = MODULE_NAME;

void Record(DWORD reason) {
  if (const auto record = reinterpret_cast<Recorder>(GetProcAddress(GetModuleHandle(nullptr), "RecordModuleCall"))) {
    record(moduleName, reason);
  }
}

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  Record(reason);
  if (reason == DLL_PROCESS_ATTACH) {
    // The module's own resources and exports are usable while it attaches.
    if (GetProcAddress(instance, "NextCount") == nullptr) return FALSE;
    // Like the Today items, it loads its picture library while attaching
    // and frees it while detaching; the library may be absent.
    if (ATTACH_RESULT) pictures = LoadLibrary(u"Pictures.dll");
    return ATTACH_RESULT;
  }
  if (reason == DLL_PROCESS_DETACH && pictures != nullptr) FreeLibrary(pictures);
  return TRUE;
}

VOLTORA_EXPORT int NextCount() { return ++counter; }

VOLTORA_EXPORT BOOL StopThreadCalls() { return DisableThreadLibraryCalls(GetModuleHandle(MODULE_WIDE_NAME)); }
