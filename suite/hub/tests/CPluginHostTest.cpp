// The hub's plug-in host drives real feature libraries (the recording test
// library installed under the plug-ins' names) in the contract's order, and
// copes with libraries that are missing, broken or incomplete.
#include "CPluginHost.h"

#include <gtest/gtest.h>
#include <platform/Window.h>

#include <string>
#include <vector>

#include "PluginRecorder.h"
#include "WindowTestKit.h"
#include "foundation/DpiScale.h"

namespace {

using Calls = std::vector<std::string>;
using hub_test::FailCreate;
using hub_test::InstallPlugin;
using hub_test::TakePluginCalls;

// Each test gets a fresh plug-in recorder, a visible top-level window at (0, 26), 240 x 294, that
// the host parents feature windows to, and a host that loads libraries from \Windows\.
class PluginHost : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The screen metrics are read before the host places any feature window, so the sizes it
    // derives from them, such as the 240 x 214 feature area, match this screen.
    ReadScreenMetrics();
    // Calls recorded by an earlier test would otherwise show up in this test's first
    // TakePluginCalls.
    hub_test::ResetPluginRecorder();
    hub_ = platform::testing::CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    ASSERT_NE(hub_, nullptr);
  }
  void TearDown() override {
    // The host is torn down while the hub window still exists, and its VmoDestroy and detach calls
    // are then dropped by the reset below.
    host_.Teardown();
    hub_test::ResetPluginRecorder();
    WindowTest::TearDown();
  }

  // Activates a tab as the hub does: the tab's slot and kind.
  HWND ActivateTab(int tab) {
    // FeatureOfTab fills in the slot and kind for a tab; a tab without a feature fails the test
    // here and activates a zeroed feature.
    FeatureTab feature{};
    EXPECT_TRUE(FeatureOfTab(tab, &feature));
    return host_.Activate(hub_, feature.slot, feature.kind);
  }

  HWND hub_ = nullptr;
  // The directory the host looks in is where InstallPlugin and WriteWindowsFile put their files.
  CPluginHost host_{u"\\Windows\\"};
};

// Three tabs of one library share one load: a single attach, one VmoCreate per kind (2, 3 and 4),
// and at teardown a single VmoDestroy and detach, after which the slot holds no module.
TEST_F(PluginHost, TapstripServesThreeKindsFromOneLoad) {
  InstallPlugin("RecordingPlugin.dll", "Tapstrip.dll");
  EXPECT_NE(ActivateTab(kTabClean), nullptr);
  EXPECT_NE(ActivateTab(kTabAdjust), nullptr);
  EXPECT_NE(ActivateTab(kTabAlert), nullptr);
  EXPECT_EQ(TakePluginCalls(), (Calls{"Tapstrip.dll attach 0", "Tapstrip.dll VmoCreate 2", "Tapstrip.dll VmoCreate 3",
                                      "Tapstrip.dll VmoCreate 4"}));
  host_.Teardown();
  EXPECT_EQ(TakePluginCalls(), (Calls{"Tapstrip.dll VmoDestroy 0", "Tapstrip.dll detach 0"}));
  EXPECT_EQ(host_.Module(kSlotTapstrip), nullptr);
}

// A tab that already has a window gets it back with no library calls, and activating it hides the
// window of the tab shown before.
TEST_F(PluginHost, SecondActivationShowsTheStoredWindowWithoutCreatingAgain) {
  InstallPlugin("RecordingPlugin.dll", "Tapstrip.dll");
  const HWND clean = ActivateTab(kTabClean);
  const HWND alert = ActivateTab(kTabAlert);
  TakePluginCalls();

  EXPECT_EQ(ActivateTab(kTabClean), clean);
  EXPECT_TRUE(TakePluginCalls().empty());
  EXPECT_TRUE(IsWindowVisible(clean));
  EXPECT_FALSE(IsWindowVisible(alert));
  // The feature area: the hub's client area at (0, 0), 240 x 214.
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(clean, &rect));
  POINT origin{rect.left, rect.top};
  // The window's screen position is turned into the hub's client coordinates to compare it with
  // the feature area.
  ScreenToClient(hub_, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  EXPECT_EQ(rect.right - rect.left, 240);
  EXPECT_EQ(rect.bottom - rect.top, 214);
  EXPECT_EQ(GetParent(clean), hub_);
}

// While VimoTime has no window, each activation calls VmoInit and then VmoCreate 5. Once a window
// exists, activating again calls nothing: two activations after the failure yield one VmoInit and
// one VmoCreate.
TEST_F(PluginHost, VimoTimeIsInitialisedBeforeEachAttemptWhileItHasNoWindow) {
  InstallPlugin("RecordingPlugin.dll", "VimoTime.dll");
  FailCreate("VimoTime.dll", true);
  EXPECT_EQ(ActivateTab(kTabTime), nullptr);
  EXPECT_EQ(ActivateTab(kTabTime), nullptr);
  EXPECT_EQ(TakePluginCalls(), (Calls{"VimoTime.dll attach 0", "VimoTime.dll VmoInit 0", "VimoTime.dll VmoCreate 5",
                                      "VimoTime.dll VmoInit 0", "VimoTime.dll VmoCreate 5"}));

  FailCreate("VimoTime.dll", false);
  EXPECT_NE(ActivateTab(kTabTime), nullptr);
  EXPECT_NE(ActivateTab(kTabTime), nullptr);
  EXPECT_EQ(TakePluginCalls(), (Calls{"VimoTime.dll VmoInit 0", "VimoTime.dll VmoCreate 5"}));

  host_.Teardown();
  // VimoTime alone gets VTUninitialize, between VmoDestroy and detach.
  EXPECT_EQ(TakePluginCalls(),
            (Calls{"VimoTime.dll VmoDestroy 0", "VimoTime.dll VTUninitialize 0", "VimoTime.dll detach 0"}));
}

// Gaugelet, Tapstrip and VimoLight are created with kinds 1, 2 and 0 and never see VmoInit.
TEST_F(PluginHost, OnlyVimoTimeIsInitialised) {
  InstallPlugin("RecordingPlugin.dll", "Gaugelet.dll");
  InstallPlugin("RecordingPlugin.dll", "Tapstrip.dll");
  InstallPlugin("RecordingPlugin.dll", "VimoLight.dll");
  ActivateTab(kTabStore);
  ActivateTab(kTabClean);
  ActivateTab(kTabLight);
  EXPECT_EQ(TakePluginCalls(),
            (Calls{"Gaugelet.dll attach 0", "Gaugelet.dll VmoCreate 1", "Tapstrip.dll attach 0",
                   "Tapstrip.dll VmoCreate 2", "VimoLight.dll attach 0", "VimoLight.dll VmoCreate 0"}));
}

// A missing library makes the activation return null and leaves the slot empty, but still hides
// the previous tab's window; once the file exists, the next activation attaches it and creates its
// window.
TEST_F(PluginHost, MissingLibraryLeavesTheAreaEmptyAndIsLoadedOnALaterActivation) {
  InstallPlugin("RecordingPlugin.dll", "Tapstrip.dll");
  const HWND clean = ActivateTab(kTabClean);
  ASSERT_TRUE(IsWindowVisible(clean));

  EXPECT_EQ(ActivateTab(kTabLight), nullptr);
  EXPECT_EQ(host_.Module(kSlotLight), nullptr);
  EXPECT_FALSE(IsWindowVisible(clean));

  InstallPlugin("RecordingPlugin.dll", "VimoLight.dll");
  TakePluginCalls();
  const HWND light = ActivateTab(kTabLight);
  EXPECT_NE(light, nullptr);
  EXPECT_TRUE(IsWindowVisible(light));
  EXPECT_EQ(TakePluginCalls(), (Calls{"VimoLight.dll attach 0", "VimoLight.dll VmoCreate 0"}));
}

// Teardown follows slot order (Gaugelet, VimoLight, VimoTime), whatever the activation order was.
// Tapstrip, never loaded, gets no calls, and a second Teardown finds nothing left to do.
TEST_F(PluginHost, TeardownGoesInSlotOrderAndNeverTouchesALibraryNeverActivated) {
  for (const char* name : {"Tapstrip.dll", "Gaugelet.dll", "VimoLight.dll", "VimoTime.dll"}) {
    InstallPlugin("RecordingPlugin.dll", name);
  }
  // Activated in reverse slot order; Tapstrip never.
  ActivateTab(kTabTime);
  ActivateTab(kTabLight);
  ActivateTab(kTabStore);
  TakePluginCalls();

  host_.Teardown();
  EXPECT_EQ(TakePluginCalls(),
            (Calls{"Gaugelet.dll VmoDestroy 0", "Gaugelet.dll detach 0", "VimoLight.dll VmoDestroy 0",
                   "VimoLight.dll detach 0", "VimoTime.dll VmoDestroy 0", "VimoTime.dll VTUninitialize 0",
                   "VimoTime.dll detach 0"}));
  host_.Teardown();
  EXPECT_TRUE(TakePluginCalls().empty());
}

// A library that cannot serve its tab: what one activation calls, whether
// the library stays loaded, and what the exit calls.
struct BadLibraryCase {
  const char* name;
  const char* installedAs;
  int tab;
  // The three ways a library can fail: not loadable, loadable without the exports needed for a
  // window, or loadable with a VmoCreate that returns nothing.
  enum class Install { kNotALibrary, kMissingExports, kCreateFails } install;
  // The calls one activation makes, whether the slot keeps a module afterwards, and what teardown
  // calls after Tapstrip's own calls.
  Calls activation;
  bool loaded;
  Calls teardown;
};

class BadLibrary : public PluginHost, public ::testing::WithParamInterface<BadLibraryCase> {};

TEST_P(BadLibrary, LeavesTheFeatureAreaEmptyAndIsTriedAgain) {
  const BadLibraryCase& c = GetParam();
  InstallPlugin("RecordingPlugin.dll", "Tapstrip.dll");
  // Tapstrip's window is shown first, so the test can check that a failing activation still hides
  // it.
  const HWND clean = ActivateTab(kTabClean);
  switch (c.install) {
    case BadLibraryCase::Install::kNotALibrary:
      // A file with a library's opening bytes but nothing else cannot be loaded, so nothing is
      // attached and the slot stays empty.
      hub_test::WriteWindowsFile(c.installedAs, "MZ this is not a library\n");
      break;
    case BadLibraryCase::Install::kMissingExports:
      // The partial library loads and attaches, but without the needed exports no window is
      // created.
      InstallPlugin("PartialPlugin.dll", c.installedAs);
      break;
    case BadLibraryCase::Install::kCreateFails:
      InstallPlugin("RecordingPlugin.dll", c.installedAs);
      FailCreate(c.installedAs, true);
      break;
  }
  TakePluginCalls();

  EXPECT_EQ(ActivateTab(c.tab), nullptr);
  EXPECT_EQ(TakePluginCalls(), c.activation);
  EXPECT_EQ(host_.Module(c.tab == kTabStore   ? kSlotGaugelet
                         : c.tab == kTabLight ? kSlotLight
                                              : kSlotTime) != nullptr,
            c.loaded);
  EXPECT_FALSE(IsWindowVisible(clean));

  // The next activation tries again, without loading a second time.
  EXPECT_EQ(ActivateTab(c.tab), nullptr);
  // A library that stayed loaded is not attached again, so the second activation expects the same
  // calls without the leading attach. For example, {attach, VmoInit} becomes {VmoInit}. The empty
  // list of an unloadable file stays empty.
  Calls again = c.activation;
  if (!again.empty() && again.front().ends_with("attach 0")) again.erase(again.begin());
  EXPECT_EQ(TakePluginCalls(), again);

  host_.Teardown();
  // Tapstrip comes first in slot order, so its calls come before those of the failing library.
  Calls teardown{"Tapstrip.dll VmoDestroy 0", "Tapstrip.dll detach 0"};
  teardown.insert(teardown.end(), c.teardown.begin(), c.teardown.end());
  EXPECT_EQ(TakePluginCalls(), teardown);
}

// A library that loaded is destroyed and detached at teardown even when it never made a window;
// the unloadable file adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLibrary,
    ::testing::Values(
        BadLibraryCase{"NotALibrary", "VimoLight.dll", kTabLight, BadLibraryCase::Install::kNotALibrary, {}, false, {}},
        BadLibraryCase{"MissingExports",
                       "Gaugelet.dll",
                       kTabStore,
                       BadLibraryCase::Install::kMissingExports,
                       {"Gaugelet.dll attach 0"},
                       true,
                       {"Gaugelet.dll VmoDestroy 0", "Gaugelet.dll detach 0"}},
        BadLibraryCase{"MissingExportsOfVimoTime",
                       "VimoTime.dll",
                       kTabTime,
                       BadLibraryCase::Install::kMissingExports,
                       {"VimoTime.dll attach 0", "VimoTime.dll VmoInit 0"},
                       true,
                       {"VimoTime.dll VmoDestroy 0", "VimoTime.dll VTUninitialize 0", "VimoTime.dll detach 0"}},
        BadLibraryCase{"CreateReturnsNothing",
                       "Gaugelet.dll",
                       kTabStore,
                       BadLibraryCase::Install::kCreateFails,
                       {"Gaugelet.dll attach 0", "Gaugelet.dll VmoCreate 1"},
                       true,
                       {"Gaugelet.dll VmoDestroy 0", "Gaugelet.dll detach 0"}}),
    [](const ::testing::TestParamInfo<BadLibraryCase>& info) { return std::string(info.param.name); });

}  // namespace
