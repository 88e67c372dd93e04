// Gaugelet.dll's entry point and exports: the Today item (ordinals 240 and
// 241), the gauges other programs draw (ordinals 1 and 2), and the hub's
// plug-in exports for its store tab.
#include <platform/Modules.h>
#include <platform/Today.h>
#include <platform/Window.h>

#include "GaugeletContext.h"
#include "GaugeletItem.h"
#include "contracts/PluginContract.h"
#include "foundation/CNibString.h"
#include "foundation/CNibUtility.h"

using gaugelet::GaugeletContext;
using gaugelet::GaugeletItem;

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) GaugeletContext::Attach(instance);
  if (reason == DLL_PROCESS_DETACH) {
    UnregisterClass(gaugelet::kItemClass, instance);
    GaugeletItem::Release();
    GaugeletContext::Detach();
    CNibUtility::DeleteInstance();
    CNibString::DeleteInstance();
  }
  return TRUE;
}

VOLTORA_EXPORT HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
  return GaugeletItem::Instance().Create(item, parent);
}

// The hub's store tab. The store view is not part of this build: the hub
// shows its empty feature area.
VOLTORA_EXPORT HWND VmoCreate(HWND, int) {
  GaugeletContext& context = GaugeletContext::Current();
  context.Settings().Load();
  context.BoldFont();
  context.NormalFont();
  return nullptr;
}

VOLTORA_EXPORT BOOL VmoInit() { return TRUE; }

VOLTORA_EXPORT BOOL VmoShow(BOOL) { return TRUE; }

VOLTORA_EXPORT BOOL VmoDestroy() { return TRUE; }
