// The suite's resource convention end to end: a module with English
// resources and German translations at ID + 7000 for some of them, read
// through CNibLocale, CNibString and CNibResString.
#include <gtest/gtest.h>
#include <platform/Modules.h>
#include <platform/Resources.h>

#include <filesystem>
#include <string>

#include "LocalizedIds.h"
#include "foundation/CNibLocale.h"
#include "foundation/CNibResString.h"
#include "foundation/CNibString.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

// Each test runs with a device root whose owner section sets the locale to de_DE, and with the
// test module copied into that root's Windows folder.
class LocalizedResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must come before LoadLibrary, which resolves the device path \Windows\Localized.dll
    // inside the scoped root.
    std::filesystem::copy_file(std::filesystem::path(VOLTORA_TEST_MODULES) / "Localized.dll",
                               root.Path() / "Windows" / "Localized.dll");
    module = LoadLibrary(u"\\Windows\\Localized.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    // Points the CNibString singleton at this module, so the string loads in the tests read its
    // resources.
    ASSERT_TRUE(CNibString::Instance()->SetResourceInstance(module));
  }
  void TearDown() override {
    // The singleton is deleted before the module it was given is freed.
    CNibString::DeleteInstance();
    if (module != nullptr) FreeLibrary(module);
  }

  platform::testing::ScopedDeviceRoot root{"[owner]\nlocale=de_DE\n"};
  HMODULE module = nullptr;
};

TEST_F(LocalizedResourcesTest, GermanStringsAreFoundAtTheirOffsetWithoutFallingBackToEnglish) {
  CNibLocale locale;
  locale.Load();
  ASSERT_EQ(locale.language, static_cast<DWORD>(kLanguageGerman));
  // For German, LocalizedId adds 7000 to a translatable ID, so 101 becomes 7101.
  EXPECT_EQ(locale.LocalizedId(101), 7101u);

  CNibResString charging(locale.LocalizedId(IDS_CHARGING));
  ASSERT_NE(charging.text, nullptr);
  EXPECT_EQ(std::u16string(charging.text), u"Lädt");

  CNibResString untranslated;
  // The module has no German entry at this ID's offset, so Load returns E_FAIL and leaves text
  // null instead of falling back to the English string.
  EXPECT_EQ(untranslated.Load(locale.LocalizedId(IDS_UNTRANSLATED)), E_FAIL);
  EXPECT_EQ(untranslated.text, nullptr);

  // LocalizedId leaves such an ID as it is, so the English text is found.
  CNibResString fixed(locale.LocalizedId(IDS_FIXED));  // above 1000: never translated
  ASSERT_NE(fixed.text, nullptr);
  EXPECT_EQ(std::u16string(fixed.text), u"Never translated");

  WCHAR buffer[32] = {};
  // LoadString takes the buffer size in characters and returns the number copied: 4 for "Voll".
  EXPECT_EQ(CNibString::Instance()->LoadString(buffer, locale.LocalizedId(IDS_FULL), 32), 4);
  EXPECT_EQ(std::u16string(buffer), u"Voll");
}

TEST_F(LocalizedResourcesTest, ASecondLoadKeepsTheFirstText) {
  // Without LocalizedId the plain English ID is read.
  CNibResString text(IDS_CHARGING);
  ASSERT_NE(text.text, nullptr);
  // A CNibResString that already holds text keeps it and answers S_FALSE; Free must come first for
  // Load to take another ID.
  EXPECT_EQ(text.Load(IDS_FULL), S_FALSE);
  EXPECT_EQ(std::u16string(text.text), u"Charging");
  text.Free();
  EXPECT_EQ(text.Load(IDS_FULL), S_OK);
  EXPECT_EQ(std::u16string(text.text), u"Full");
}

TEST_F(LocalizedResourcesTest, DialogsAndMenusFollowTheSameRule) {
  CNibLocale locale;
  locale.Load();
  for (UINT id : {static_cast<UINT>(IDD_ABOUT)}) {
    // The German ID and the English ID of the dialog both exist, but the French offset finds
    // nothing, as the module carries only German translations.
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id)), RT_DIALOG), nullptr);
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id, kLanguageEnglish)), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id, kLanguageFrench)), RT_DIALOG), nullptr);
  }
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(IDM_MAIN)), RT_MENU), nullptr);
  // Menus follow the same rule, with no Italian entry at its offset.
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(IDM_MAIN, kLanguageItalian)), RT_MENU), nullptr);
}

}  // namespace
