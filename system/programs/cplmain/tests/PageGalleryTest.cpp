// Pictures of every page and tab at 96 and 192 dpi, written to
// gallery/cplmain/<page>-<tab>-<dpi>.png under the build folder for people
// to look at; each must show its heading and the controls of its tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "PageTestKit.h"
#include "PngWriter.h"
#include "cplmain/BacklightPage.h"
#include "cplmain/DateTimePage.h"
#include "cplmain/MemoryPage.h"
#include "cplmain/PowerPage.h"
#include "cplmain/SystemPage.h"
#include "cplmain/TodayPage.h"
#include "platform/WideText.h"

namespace platform::cplmain::testing {
namespace {

// Opens each page in kPages on every one of its tabs, on a screen sized for 96 or 192 dpi. It
// copies the screen pixel by pixel into a PNG and checks that the picture holds the dark blue
// heading and some spread of colours. The two fixtures differ only in ScreenSize, so the same
// RenderAll runs twice. Set battery, locale, zone and meminfo values keep the pictures from
// depending on the host. OutputFolder uses VOLTORA_BUILD_DIR when it is set and the working folder
// otherwise.
std::filesystem::path OutputFolder() {
  const char* build = std::getenv("VOLTORA_BUILD_DIR");
  return std::filesystem::path(build != nullptr ? build : ".") / "gallery" / "cplmain";
}

struct GalleryPage {
  const char* name;
  const PageDescription& (*page)();
};

constexpr GalleryPage kPages[] = {
    {"power", PowerPage},  {"memory", MemoryPage},     {"backlight", BacklightPage},
    {"about", SystemPage}, {"datetime", DateTimePage}, {"today", TodayPage},
};

template <int kDpi>
class PageGallery : public PageTest {
 protected:
  // The 240 by 320 screen scaled by dpi/96 gives 480 by 640 at 192 dpi.
  ScreenInfo ScreenSize() const override { return ScreenInfo{240 * kDpi / 96, 320 * kDpi / 96, kDpi}; }

  void RenderAll() {
    UseConfig("[battery]\nscript = 0s 80%; 1h 10%\n[owner]\nlocale=en_US\ntimezone=Europe/Berlin\n");
    Host().Write("proc/meminfo", "MemTotal: 2048000 kB\nMemAvailable: 1024000 kB\n");
    for (const GalleryPage& gallery : kPages) {
      const PageDescription& page = gallery.page();
      for (std::size_t tab = 0; tab < page.tabs.size(); ++tab) {
        Open(page, static_cast<int>(tab));
        // Tabs count from 1 in the name, for example memory-2-192.
        const std::string name = std::string(gallery.name) + "-" + std::to_string(tab + 1) + "-" + std::to_string(kDpi);
        const std::set<COLORREF> colours = Capture(name);
        EXPECT_TRUE(colours.count(RGB(0, 0, 128)) != 0) << name << ": no heading";
        // At least four colours, so a page drawn as little more than its heading on a blank
        // background does not pass.
        EXPECT_GE(colours.size(), 4u) << name;
        // Each frame is destroyed before the next Open replaces the fixture's frame, since
        // TearDown only ends the last one.
        DestroyWindow(Frame());
        platform::testing::Pump();
      }
    }
  }

  std::set<COLORREF> Capture(const std::string& name) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::set<COLORREF> colours;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF colour = Screen().Pixel(POINT{x, y});
        colours.insert(colour);
        rgb.push_back(GetRValue(colour));
        rgb.push_back(GetGValue(colour));
        rgb.push_back(GetBValue(colour));
      }
    }
    std::error_code ignored;
    std::filesystem::create_directories(OutputFolder(), ignored);
    // An empty string means the PNG was written; a failure to create the folder above surfaces
    // here.
    const std::string problem = platform::gallery::WritePng(OutputFolder() / (name + ".png"), width, height, rgb);
    EXPECT_TRUE(problem.empty()) << problem;
    return colours;
  }
};

using PageGallery96 = PageGallery<96>;
using PageGallery192 = PageGallery<192>;

TEST_F(PageGallery96, RendersEveryTab) { RenderAll(); }
TEST_F(PageGallery192, RendersEveryTab) { RenderAll(); }

}  // namespace
}  // namespace platform::cplmain::testing
