// The hub looks right: the whole screen of a running hub showing Vimo Light
// (the real VimoLight.dll) matches committed golden pictures in portrait
// and landscape at 96 and 192 dpi. The pictures are also the screenshots of
// docs/images/.
//
// To accept a deliberate change, run with VOLTORA_UPDATE_GOLDENS=1; it
// writes suite/hub/tests/golden/*.png and docs/images/*.png. On a mismatch the
// rendering is written to <build>/suite/hub/golden-actual/.
#include <gtest/gtest.h>
#include <platform/Window.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "HubTestApp.h"
#include "PaneGeometry.h"
#include "PluginRecorder.h"
#include "foundation/DpiScale.h"
#include "root/DeviceRoot.h"

namespace {

using toolkit_test::RgbImage;

struct ScreenCase {
  const char* name;
  int width, height, dpi;
};

class HubScreen : public hub_test::HubAppTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  HubScreen() { screen_ = platform::ScreenInfo{GetParam().width, GetParam().height, GetParam().dpi}; }

  void SetUp() override {
    HubAppTest::SetUp();
    const std::filesystem::path windows = platform::DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(VIMOLIGHT_LIBRARY, windows / "VimoLight.dll",
                               std::filesystem::copy_options::overwrite_existing);
    app_ = StartApp(u"-vl");
    ASSERT_NE(app_->Window(), nullptr);
    Loop(*app_);
  }

  RgbImage Rendered() {
    RgbImage image;
    image.width = GetParam().width;
    image.height = GetParam().height;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const COLORREF pixel = Screen().Pixel(POINT{x, y});
        image.pixels.insert(image.pixels.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
      }
    }
    return image;
  }

  // Where text may differ a little between FreeType builds: the visible
  // tabs' labels and Vimo Light's reminder.
  std::vector<RECT> TextBoxes() {
    std::vector<RECT> boxes;
    const CHubPane& pane = app_->Pane();
    POINT origin{0, 0};
    ClientToScreen(pane.hwndPane, &origin);
    const PaneGeometry geometry(pane.orientation);
    for (int v = 0; v < geometry.VisibleCount(); ++v) {
      const PaneTabPlace place = geometry.TabPlace(v);
      boxes.push_back(RECT{origin.x + place.labelX - DpiScale(40), origin.y + place.line1Top - DpiScale(3),
                           origin.x + place.labelX + DpiScale(40), origin.y + place.line2Top + DpiScale(17)});
    }
    POINT light{0, 0};
    ClientToScreen(pane.Plugins().Window(kFeatureLight), &light);
    boxes.push_back(RECT{light.x, light.y + 98, light.x + DpiScale(240), light.y + 100 + DpiScale(40)});
    return boxes;
  }
};

TEST_P(HubScreen, MatchesItsGoldenPicture) {
  const std::string file = std::string("hub-") + GetParam().name + ".png";
  const char* build = std::getenv("VOLTORA_BUILD_DIR");
  const toolkit_test::GoldenPlace place{
      std::filesystem::path(HUB_TEST_SOURCES) / "golden" / file, std::filesystem::path(VOLTORA_DOCS_IMAGES) / file,
      std::filesystem::path(build != nullptr ? build : ".") / "suite" / "hub" / "golden-actual" / file};
  EXPECT_EQ(toolkit_test::CheckGolden(place, Rendered(), TextBoxes()), "");
}

TEST_P(HubScreen, ShowsNoKeyColourAndHighlightsVimoLight) {
  for (int y = 0; y < GetParam().height; ++y) {
    for (int x = 0; x < GetParam().width; ++x)
      ASSERT_NE(Screen().Pixel(POINT{x, y}), RGB(255, 0, 255)) << x << "," << y;
  }
  // Vimo Light is tab 5: in portrait column 2, row 1, in view, its cell
  // outlined in orange; in landscape it is below the five visible tabs and
  // nothing is highlighted.
  const CHubPane& pane = app_->Pane();
  const PaneGeometry geometry(pane.orientation);
  const int visible = kTabLight - pane.firstVisible;
  if (visible >= geometry.VisibleCount()) {
    EXPECT_EQ(pane.orientation, PaneOrientation::kLandscape);
    return;
  }
  const RECT cell = geometry.TabPlace(visible).cell;
  POINT bottom{cell.left + DpiScale(40), cell.bottom - DpiScale(2)};
  ClientToScreen(pane.hwndPane, &bottom);
  EXPECT_EQ(Screen().Pixel(bottom), CHubPane::kHighlight);
}

INSTANTIATE_TEST_SUITE_P(Screens, HubScreen,
                         ::testing::Values(ScreenCase{"portrait-96dpi", 240, 320, 96},
                                           ScreenCase{"landscape-96dpi", 320, 240, 96},
                                           ScreenCase{"portrait-192dpi", 480, 640, 192},
                                           ScreenCase{"landscape-192dpi", 640, 480, 192}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
