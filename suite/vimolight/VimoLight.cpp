// VimoLight.dll's entry point and its plug-in exports (contracts/PluginContract.h).
// The feature kind is ignored: the library serves Vimo Light only.
#include <platform/Modules.h>

#include "CVimoLight.h"
#include "contracts/PluginContract.h"
#include "foundation/CNibString.h"
#include "foundation/CNibUtility.h"

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) CVimoLight::Instance().Attach(instance);
  if (reason == DLL_PROCESS_DETACH) {
    CVimoLight::Instance().Detach();
    // The library's own copies of the foundation's singletons go with it.
    CNibUtility::DeleteInstance();
    CNibString::DeleteInstance();
  }
  return TRUE;
}

VOLTORA_EXPORT HWND VmoCreate(HWND hub, int) { return CVimoLight::Instance().Create(hub); }

VOLTORA_EXPORT BOOL VmoInit() { return TRUE; }

VOLTORA_EXPORT BOOL VmoShow(BOOL show) { return CVimoLight::Instance().Show(show); }

VOLTORA_EXPORT BOOL VmoDestroy() { return CVimoLight::Instance().Destroy(); }
