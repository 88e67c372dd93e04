// Renders each scene of the gallery to a PNG under the build folder
// (gallery/complex/NAME.png) for people to look at, and checks that each
// drew something of its own.

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ComplexScenes.h"
#include "ControlsTestSupport.h"

namespace platform::testing {
namespace {

std::filesystem::path OutputFolder() {
  // VOLTORA_BUILD_DIR chooses the root of the output. Without it, files go under the current
  // directory.
  const char* build = std::getenv("VOLTORA_BUILD_DIR");
  return std::filesystem::path(build != nullptr ? build : ".") / "gallery" / "complex";
}

// Builds scenes on a fresh parent, captures the whole screen to a PNG, and counts the distinct
// colours as a sign that the scene drew.
class ComplexScenesTest : public WindowTest {
 protected:
  // A white page below the title band, as a program's window would be.
  HWND Parent() {
    // The parent sits at y = 26 and is 240 by 294. Only WM_ERASEBKGND is answered, with the window
    // colour, so the background adds just one colour to the count.
    return CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                          [](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                            if (message != WM_ERASEBKGND) return std::nullopt;
                            RECT client{};
                            GetClientRect(window, &client);
                            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_WINDOW));
                            return 1;
                          });
  }
  // Writes the screen to NAME.png and returns how many colours it shows.
  int Capture(const std::string& name) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Three bytes per pixel in row-major order. Pixel (1, 2) on a 240-wide screen starts at (2 *
    // 240 + 1) * 3 = 1443.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // A set, so each colour is counted once however many pixels use it.
    std::set<COLORREF> colours;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF colour = Screen().Pixel(POINT{x, y});
        colours.insert(colour);
        std::uint8_t* p =
            &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
        p[0] = GetRValue(colour);
        p[1] = GetGValue(colour);
        p[2] = GetBValue(colour);
      }
    }
    std::error_code ignored;
    // Errors creating the folder are ignored here. A failure shows up instead as the failed write
    // below, with the file named.
    std::filesystem::create_directories(OutputFolder(), ignored);
    const std::filesystem::path file = OutputFolder() / (name + ".png");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive the stride from the width and RGB format. No colour map
    // is given because the format has none.
    EXPECT_TRUE(png_image_write_to_file(&png, file.c_str(), 0, rgb.data(), 0, nullptr)) << file;
    EXPECT_TRUE(std::filesystem::exists(file));
    return static_cast<int>(colours.size());
  }
};

TEST_F(ComplexScenesTest, RendersEachScene) {
  struct Scene {
    const char* name;
    std::function<HWND(HWND)> build;
  };
  // The menu scenes are left out here because their capture must run inside whileOpen, while the
  // menu is still open.
  const std::vector<Scene> scenes = {
      {"combo", BuildComboScene},       {"combo-open", BuildOpenComboScene}, {"tabs", BuildTabScene},
      {"listview", BuildListViewScene}, {"menubar", BuildMenuBarScene},
  };
  for (const Scene& scene : scenes) {
    HWND parent = Parent();
    HWND built = scene.build(parent);
    ASSERT_TRUE(IsWindow(built)) << scene.name;
    // Messages are dispatched so every window of the scene has painted before the screen is read.
    Pump();
    EXPECT_GE(Capture(scene.name), 4) << scene.name;
    // The parent and its scene are destroyed, and the pump clears them from the screen, so the
    // next scene's capture does not include them.
    DestroyWindow(parent);
    Pump();
  }
}

TEST_F(ComplexScenesTest, RendersThePopupMenuWhileItIsOpen) {
  HWND parent = Parent();
  int colours = 0;
  // The capture runs inside the menu's idle handler while the menu is shown. When
  // BuildPopupMenuScene returns, colours has already been set.
  HWND owner = BuildPopupMenuScene(parent, [&] { colours = Capture("popup-menu"); });
  EXPECT_TRUE(IsWindow(owner));
  // Text, highlight-free menu, the gauges' green and red, the frame.
  EXPECT_GE(colours, 5);
}

TEST_F(ComplexScenesTest, RendersTheCascadingMenuWithThreeLevelsOpen) {
  HWND parent = Parent();
  int colours = 0;
  int popups = 0;
  HWND owner = BuildCascadeMenuScene(parent, [&] {
    colours = Capture("cascade-menu");
    // Counts the visible top-level windows of class PopupMenuWindow while the menu is open. The
    // lambda captures nothing, so the counter travels through the LPARAM.
    EnumWindows(
        [](HWND window, LPARAM count) {
          WCHAR name[32] = {};
          GetClassName(window, name, 32);
          if (std::u16string(name) == u"PopupMenuWindow" && IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&popups));
  });
  EXPECT_TRUE(IsWindow(owner));
  // One window per open level: the main menu, Power and Schemes.
  EXPECT_EQ(popups, 3);
  // Menu face, text, highlight, grayed text and the separator's shadow.
  EXPECT_GE(colours, 5);
}

}  // namespace
}  // namespace platform::testing
