// Gaugelet.dll's entry point and exports: the Today item (ordinals 240 and
// 241), the gauges other programs draw (ordinals 1 and 2), and the hub's
// plug-in exports for its store tab.
#include <platform/Modules.h>
#include <platform/Today.h>
#include <platform/Window.h>

#include "BatteryBank.h"
#include "GaugeletContext.h"
#include "GaugeletItem.h"
#include "StoreView.h"
#include "contracts/PluginContract.h"
#include "foundation/CNibString.h"
#include "foundation/CNibUtility.h"

using gaugelet::GaugeletContext;
using gaugelet::GaugeletItem;

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) GaugeletContext::Attach(instance);
  if (reason == DLL_PROCESS_DETACH) {
    UnregisterClass(gaugelet::kItemClass, instance);
    gaugelet::StoreView::Release();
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

// Ordinal 1: the battery gauge drawn into another program's DC at a point
// (moved by the size's offset, as the caller sees), with a display mode and
// a text colour. The displayed level code; 102 without a point.
VOLTORA_EXPORT int DrawBatteryGauge(HDC dc, int size, POINT* at, int mode, COLORREF text) {
  if (at == nullptr) return gaugelet::kLevelUnknown;
  if (size == gaugelet::kBig) at->x += 30;
  if (size == gaugelet::kTiny) {
    at->x += 3;
    at->y -= 2;
  }
  if (dc == nullptr || size < gaugelet::kBig || size > gaugelet::kTiny) return gaugelet::kLevelUnknown;
  GaugeletContext& context = GaugeletContext::Current();
  context.Meters().Load(dc, context.Pictures());
  auto* battery = static_cast<gaugelet::BatteryBank*>(context.BankOf(gaugelet::BankKind::kBattery, nullptr));
  if (battery == nullptr) return gaugelet::kLevelUnknown;
  battery->Sample();
  gaugelet::DrawArgs args;
  args.dc = dc;
  args.cell = RECT{at->x, at->y, at->x + 49, at->y + 43};
  args.font = context.NormalFont();
  args.text = text;
  args.size = static_cast<gaugelet::BankSize>(size);
  args.slot = gaugelet::kSlotCount;
  args.mode = mode;
  return battery->Draw(args);
}

// The hub's store tab: the store view as a child of the hub window, made
// hidden for the hub to place and show (an existing one is brought to the
// front). The settings are read again for the graphs' zooms and the
// install folder of the logs.
VOLTORA_EXPORT HWND VmoCreate(HWND hub, int) {
  GaugeletContext& context = GaugeletContext::Current();
  context.Settings().Load();
  return gaugelet::StoreView::Instance().Open(hub, gaugelet::StoreView::Placement::kHubPage);
}

VOLTORA_EXPORT BOOL VmoInit() { return TRUE; }

VOLTORA_EXPORT BOOL VmoShow(BOOL) { return TRUE; }

// The view goes with the hub window; one still standing is ended here.
VOLTORA_EXPORT BOOL VmoDestroy() {
  gaugelet::StoreView::Release();
  return TRUE;
}
