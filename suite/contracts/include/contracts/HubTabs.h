#pragma once
// The hub's tabs, the feature kinds its plug-ins serve, and the slots of
// the plug-in libraries that serve them. These numbers cross deliverables:
// the Today bars start the hub with a tab switch, a second start posts
// WM_HUB_SELECT with a tab, and every plug-in receives a FeatureKind.

#include <platform/Types.h>
#include <platform/WindowMessages.h>

// The hub's private message: wParam is the HubTab to activate.
inline constexpr UINT WM_HUB_SELECT = WM_USER + 32;

// The tab index, also the index of the tab's icon in the icon strip.
enum HubTab : int {
  kTabStore = 0,
  kTabTime = 1,
  kTabClean = 2,
  kTabAlert = 3,
  kTabAdjust = 4,
  kTabLight = 5,
  kTabHelp = 6,
  kTabSettings = 7,
};
inline constexpr int kTabCount = 8;
// "No tab requested" from the command line and in WM_HUB_SELECT.
inline constexpr int kNoTabRequest = 8;
// The active tab before any feature tab was activated.
inline constexpr int kNoActiveTab = 255;

// The feature window a plug-in is asked for.
enum FeatureKind : int {
  kFeatureLight = 0,
  kFeatureStore = 1,
  kFeatureClean = 2,
  kFeatureAdjust = 3,
  kFeatureAlert = 4,
  kFeatureTime = 5,
};
inline constexpr int kFeatureCount = 6;

// The plug-in libraries, in the order they are torn down.
enum PluginSlot : int {
  kSlotTapstrip = 0,
  kSlotGaugelet = 1,
  kSlotLight = 2,
  kSlotTime = 3,
};
inline constexpr int kSlotCount = 4;

// The library file name of each slot, loaded from the hub's own folder.
inline constexpr const char16_t* kPluginFiles[kSlotCount] = {u"Tapstrip.dll", u"Gaugelet.dll", u"VimoLight.dll",
                                                             u"VimoTime.dll"};

// What activating a feature tab asks for.
struct FeatureTab {
  int kind;
  int slot;
};

// The feature and slot of tabs 0-5; false for Help, Settings and anything
// else.
constexpr bool FeatureOfTab(int tab, FeatureTab* feature) {
  constexpr FeatureTab kFeatures[6] = {{kFeatureStore, kSlotGaugelet},  {kFeatureTime, kSlotTime},
                                       {kFeatureClean, kSlotTapstrip},  {kFeatureAlert, kSlotTapstrip},
                                       {kFeatureAdjust, kSlotTapstrip}, {kFeatureLight, kSlotLight}};
  if (tab < 0 || tab >= 6) return false;
  *feature = kFeatures[tab];
  return true;
}
