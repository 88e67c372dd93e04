// Vimo Light as the hub drives it: the library loaded from the device
// root, its surface a real child dialog of a hub window on the standalone
// screen, its Switch button tapped on the screen, the warning light's
// one-second timer run by the manual clock.
#include <gtest/gtest.h>
#include <platform/Dialogs.h>
#include <platform/Modules.h>
#include <platform/Resources.h>
#include <platform/Window.h>

#include <filesystem>
#include <string>

#include "WindowTestKit.h"
#include "contracts/PluginContract.h"
#include "foundation/CNibLocale.h"
#include "root/DeviceRoot.h"

namespace {

// The surface paints plain white, black or red, so the tests compare pixels for equality.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The hub sits 26 pixels below the screen's top, so a surface point (x, y) is read at screen (x, y
// + 26); Ground reads (5, 31).
constexpr int kHubTop = 26;
// Must equal IDC_SWITCH of VimoLightIds.h; the number is repeated here rather than taken from that
// header.
constexpr int kSwitch = 1001;

class VimoLight : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The built library is copied into the device root's Windows folder, where LoadLibrary of
    // "\Windows\VimoLight.dll" looks; overwriting replaces a copy left by an earlier test.
    const std::filesystem::path windows = platform::DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(VIMOLIGHT_LIBRARY, windows / "VimoLight.dll",
                               std::filesystem::copy_options::overwrite_existing);
    hub_ = platform::testing::CreateRecorded(0, WS_VISIBLE, 0, kHubTop, 240, 294);
  }
  void TearDown() override {
    // Freeing the library runs its detach, which destroys a surface still alive, before the window
    // test's own teardown.
    Unload();
    WindowTest::TearDown();
  }

  void Load() {
    module_ = LoadLibrary(u"\\Windows\\VimoLight.dll");
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<VmoCreateProc>(GetProcAddress(module_, kVmoCreate));
    show_ = reinterpret_cast<VmoShowProc>(GetProcAddress(module_, kVmoShow));
    destroy_ = reinterpret_cast<VmoDestroyProc>(GetProcAddress(module_, kVmoDestroy));
    init_ = reinterpret_cast<VmoInitProc>(GetProcAddress(module_, kVmoInit));
    // Every test needs all four exports; Create, Show, Destroy and Init must each resolve.
    ASSERT_TRUE(create_ && show_ && destroy_ && init_);
  }
  void Unload() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }

  // Creates the surface and places it in the feature area as the hub does.
  HWND Surface() {
    // The second argument is the feature kind, which the library ignores.
    const HWND light = create_(hub_, 0);
    EXPECT_NE(light, nullptr);
    // The surface fills the hub's width and 214 of its 294 pixels, as the hub lays out its feature
    // area.
    MoveWindow(light, 0, 0, 240, 214, TRUE);
    ShowWindow(light, SW_SHOW);
    // Pumping lets the dialog paint before any pixel is read.
    platform::testing::Pump();
    return light;
  }
  // A tap in the middle of the surface's Switch button.
  void Press(HWND light) {
    const HWND button = GetDlgItem(light, kSwitch);
    ASSERT_NE(button, nullptr);
    RECT frame{};
    GetWindowRect(button, &frame);
    // GetWindowRect gives screen coordinates, so the button's centre can be tapped directly.
    Screen().Tap(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
    platform::testing::Pump();
  }
  void Tick() {
    // 1000 ms equals kPeriodMs, so exactly one timer tick fires.
    Clock().Advance(1000);
    platform::testing::Pump();
  }

  // A point of the surface away from the reminder.
  COLORREF Ground() { return Screen().Pixel(POINT{5, kHubTop + 5}); }
  // Whether some pixel of the reminder's lines has colour.
  bool TextShows(COLORREF colour) {
    // Rows kTextTop to kTextTop + 40 below the surface's top, across the whole width because the
    // centred text moves with its length.
    for (int y = kHubTop + 100; y < kHubTop + 140; ++y) {
      for (int x = 0; x < 240; ++x) {
        if (Screen().Pixel(POINT{x, y}) == colour) return true;
      }
    }
    return false;
  }

  HWND hub_ = nullptr;
  HMODULE module_ = nullptr;
  VmoCreateProc create_ = nullptr;
  VmoShowProc show_ = nullptr;
  VmoDestroyProc destroy_ = nullptr;
  VmoInitProc init_ = nullptr;
};

TEST_F(VimoLight, ShowsASteadyWhiteSurfaceWithTheReminderInBlack) {
  Load();
  Surface();
  EXPECT_EQ(Ground(), kWhite);
  EXPECT_TRUE(TextShows(kBlack));
}

TEST_F(VimoLight, SurfaceIsTheLibrarysDialogWithItsSwitchButtonBelowTheReminder) {
  Load();
  const HWND light = Surface();
  WCHAR className[32] = {};
  GetClassName(light, className, 32);
  // The surface is a dialog made from the library's template, not a window class of its own.
  EXPECT_EQ(std::u16string(className), u"Dialog");
  const HWND button = GetDlgItem(light, kSwitch);
  ASSERT_NE(button, nullptr);
  WCHAR label[16] = {};
  GetWindowText(button, label, 16);
  EXPECT_EQ(std::u16string(label), u"Switch");
  EXPECT_TRUE(IsWindowVisible(button));
  RECT frame{};
  GetWindowRect(button, &frame);
  // The button lies below the reminder's band and inside the surface's 214-pixel height.
  EXPECT_GE(frame.top, kHubTop + 140);
  EXPECT_LE(frame.bottom, kHubTop + 214);
  // The button keeps its own look over the surface's white.
  bool framed = false;
  // A black pixel on the button's top edge shows that it draws its own frame over the white
  // background.
  for (int x = frame.left; x < frame.right; ++x) framed = framed || Screen().Pixel(POINT{x, frame.top}) == kBlack;
  EXPECT_TRUE(framed);
}

// The second press stops the timer before it first fires, so the later ticks change nothing and
// the steady white remains.
TEST_F(VimoLight, SwitchPressedTwiceBeforeTheFirstTickStaysWhite) {
  Load();
  const HWND light = Surface();
  Press(light);
  Press(light);
  Tick();
  Tick();
  EXPECT_EQ(Ground(), kWhite);
  EXPECT_TRUE(TextShows(kBlack));
}

TEST_F(VimoLight, WarningLightAlternatesEachSecondAndKeepsItsPhaseAcrossStops) {
  Load();
  const HWND light = Surface();
  Press(light);
  // Nothing changes before the first tick.
  Clock().Advance(999);
  platform::testing::Pump();
  EXPECT_EQ(Ground(), kWhite);

  Clock().Advance(1);
  platform::testing::Pump();
  EXPECT_EQ(Ground(), kBlack);
  EXPECT_TRUE(TextShows(kWhite));
  Tick();
  // After a black phase comes red with black text.
  EXPECT_EQ(Ground(), kRed);
  EXPECT_TRUE(TextShows(kBlack));
  Tick();
  EXPECT_EQ(Ground(), kBlack);

  // Stopped: white at once. Started again: the phase goes on, so red.
  Press(light);
  EXPECT_EQ(Ground(), kWhite);
  Press(light);
  Tick();
  EXPECT_EQ(Ground(), kRed);
}

TEST_F(VimoLight, CreateReturnsTheSameSurfaceAndShowFollowsIt) {
  Load();
  // Before any Create there is no surface, so Show reports FALSE; Init always answers TRUE.
  EXPECT_FALSE(show_(TRUE));
  EXPECT_TRUE(init_());
  const HWND light = Surface();
  // A second Create, even with another feature kind, gives back the same window, still a child of
  // the hub.
  EXPECT_EQ(create_(hub_, 3), light);
  EXPECT_EQ(GetParent(light), hub_);
  EXPECT_TRUE(show_(FALSE));
  EXPECT_FALSE(IsWindowVisible(light));
  EXPECT_TRUE(show_(TRUE));
  EXPECT_TRUE(IsWindowVisible(light));
  EXPECT_TRUE(destroy_());
  // After Destroy the surface is forgotten, so Show reports FALSE again.
  EXPECT_FALSE(show_(TRUE));
}

struct LanguageCase {
  const char* name;
  DWORD language;
  const char16_t* text;  // null: no translation
};

class VimoLightLanguage : public VimoLight, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(VimoLightLanguage, ReminderIsTranslatedIntoTheSuitesFiveLanguagesOnly) {
  CNibLocale locale;
  // The language is saved before Load because Attach reads the suite's language when the library
  // is loaded.
  locale.Save(GetParam().language);
  Load();
  WCHAR text[100] = {};
  // 105 is IDS_LIGHT_MESSAGE; a length of 0 means this language has no translated string.
  const int length = LoadString(module_, locale.LocalizedId(105), text, 100);
  if (GetParam().text == nullptr) {
    EXPECT_EQ(length, 0);
  } else {
    EXPECT_EQ(std::u16string(text), std::u16string(GetParam().text));
  }
  Surface();
  // Without a translation the reminder stays empty, so no black text is drawn on the white
  // surface.
  EXPECT_EQ(TextShows(kBlack), GetParam().text != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, VimoLightLanguage,
    ::testing::Values(
        LanguageCase{"English", kLanguageEnglish, u"Please ensure the backlight\nis set to maximum brightness"},
        LanguageCase{"German", kLanguageGerman, u"Bitte die Beleuchtung auf\nmaximale Helligkeit stellen"},
        LanguageCase{"Spanish", kLanguageSpanish, u"Asegúrese de que la luz de fondo\nestá al máximo brillo"},
        LanguageCase{"French", kLanguageFrench, u"Veuillez régler le rétroéclairage\nsur la luminosité maximale"},
        LanguageCase{"Italian", kLanguageItalian,
                     u"Assicurarsi che la retroilluminazione\nsia alla massima luminosità"},
        LanguageCase{"Catalan", kLanguageCatalan, nullptr}, LanguageCase{"Chinese", kLanguageChinese, nullptr}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

}  // namespace
