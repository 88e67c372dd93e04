#pragma once
// The hub's side of the plug-in contract (contracts/PluginContract.h): loads a
// feature library on the first activation of one of its tabs, asks it for
// the feature window, keeps that window for the rest of the run, shows one
// feature window at a time in the feature area, and tears the libraries
// down in slot order at exit.
//
// A library that is missing or cannot be loaded, an export that is
// missing and a VmoCreate that returns 0 leave the feature area empty; the
// next activation of that tab tries again (the load too). Only the UI
// thread uses the host.

#include <platform/Modules.h>
#include <platform/Types.h>

#include <string>

#include "contracts/HubTabs.h"
#include "contracts/PluginContract.h"

class CPluginHost {
 public:
  // folder is the device folder the libraries are loaded from, with its
  // trailing backslash (the hub's own folder).
  explicit CPluginHost(std::u16string folder);
  // Tears down what is still loaded.
  virtual ~CPluginHost();
  CPluginHost(const CPluginHost&) = delete;
  CPluginHost& operator=(const CPluginHost&) = delete;

  // Activates feature kind of library slot for the hub window: loads the
  // library if it is not loaded, asks it for the kind's window if there is
  // none yet (VmoInit first for VimoTime.dll), hides every feature window,
  // and shows the kind's window in the feature area, in front. Returns the
  // kind's window, or null when there is none.
  HWND Activate(HWND hub, int slot, int kind);

  // For slot 0..3 in order, when loaded: VmoDestroy, for VimoTime.dll
  // VTUninitialize, then unload. Called at exit, after the hub window (and
  // with it every feature window) is gone. A second call does nothing.
  void Teardown();

  HWND Window(int kind) const;
  HMODULE Module(int slot) const;

 private:
  // Steps 3 and 4 of an activation: load, look up, initialise, create.
  void LoadAndCreate(HWND hub, int slot, int kind);
  void HideAll() const;

  std::u16string folder_;
  HMODULE modules[kSlotCount] = {};
  VmoCreateProc fnCreate[kSlotCount] = {};
  VmoInitProc fnInit[kSlotCount] = {};
  VmoShowProc fnShow[kSlotCount] = {};
  VmoDestroyProc fnDestroy[kSlotCount] = {};
  HWND windows[kFeatureCount] = {};
};
