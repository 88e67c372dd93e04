#include "CPluginHost.h"

#include <platform/Window.h>

#include <cstdint>
#include <utility>

#include "foundation/DpiScale.h"

namespace {

template <typename Proc>
Proc Lookup(HMODULE module, const char16_t* name) {
  return reinterpret_cast<Proc>(GetProcAddress(module, name));
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
bool ValidKind(int kind) { return kind >= 0 && kind < kFeatureCount; }

}  // namespace

CPluginHost::CPluginHost(std::u16string folder) : folder_(std::move(folder)) {}

CPluginHost::~CPluginHost() { Teardown(); }

HWND CPluginHost::Activate(HWND hub, int slot, int kind) {
  if (!ValidSlot(slot) || !ValidKind(kind)) return nullptr;
  LoadAndCreate(hub, slot, kind);
  HideAll();

  HWND window = windows[kind];
  if (window == nullptr) return nullptr;
  // The feature area is the hub's client area above (portrait) or left of
  // (landscape) the tab pane.
  MoveWindow(window, 0, 0, DpiScale(240), DpiScale(214), TRUE);
  ShowWindow(window, SW_SHOW);
  // The lowest bit brings the window's owned pop-ups to the front with it.
  const auto number = reinterpret_cast<std::uintptr_t>(window);
  SetForegroundWindow(reinterpret_cast<HWND>(number | 1));
  return window;
}

void CPluginHost::LoadAndCreate(HWND hub, int slot, int kind) {
  if (modules[slot] == nullptr) {
    const std::u16string path = folder_ + kPluginFiles[slot];
    modules[slot] = LoadLibrary(path.c_str());
  }
  if (modules[slot] == nullptr || windows[kind] != nullptr) return;

  // The exports are looked up at every attempt to create a window.
  fnCreate[slot] = Lookup<VmoCreateProc>(modules[slot], kVmoCreate);
  fnInit[slot] = Lookup<VmoInitProc>(modules[slot], kVmoInit);
  fnDestroy[slot] = Lookup<VmoDestroyProc>(modules[slot], kVmoDestroy);
  fnShow[slot] = Lookup<VmoShowProc>(modules[slot], kVmoShow);
  if (slot == kSlotTime && fnInit[slot] != nullptr) fnInit[slot]();
  if (fnCreate[slot] != nullptr) windows[kind] = fnCreate[slot](hub, kind);
}

void CPluginHost::HideAll() const {
  for (HWND window : windows) {
    if (window != nullptr) ShowWindow(window, SW_HIDE);
  }
}

void CPluginHost::Teardown() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (modules[slot] == nullptr) continue;
    if (fnDestroy[slot] != nullptr) fnDestroy[slot]();
    if (slot == kSlotTime) {
      if (const auto uninitialize = Lookup<VTUninitializeProc>(modules[slot], kVTUninitialize)) uninitialize();
    }
    FreeLibrary(modules[slot]);
    modules[slot] = nullptr;
    fnCreate[slot] = nullptr;
    fnInit[slot] = nullptr;
    fnShow[slot] = nullptr;
    fnDestroy[slot] = nullptr;
  }
  // The windows went with the hub window; their numbers are never reused.
  for (HWND& window : windows) window = nullptr;
}

HWND CPluginHost::Window(int kind) const { return ValidKind(kind) ? windows[kind] : nullptr; }

HMODULE CPluginHost::Module(int slot) const { return ValidSlot(slot) ? modules[slot] : nullptr; }
