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

// Copies the built Localized.dll into the faked device's Windows folder, loads it, and makes it
// the resource instance of the CNibString singleton. The device root sets the owner's locale to
// German.
class LocalizedResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must exist before LoadLibrary, which finds the module through the device path under
    // root.
    std::filesystem::copy_file(std::filesystem::path(VOLTORA_TEST_MODULES) / "Localized.dll",
                               root.Path() / "Windows" / "Localized.dll");
    module = LoadLibrary(u"\\Windows\\Localized.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    ASSERT_TRUE(CNibString::Instance()->SetResourceInstance(module));
  }
  void TearDown() override {
    // The singleton is dropped before the module is freed, so the next test starts without a
    // resource instance.
    CNibString::DeleteInstance();
    if (module != nullptr) FreeLibrary(module);
  }

  // Declared before module, so it is built first and is in place when SetUp runs.
  platform::testing::ScopedDeviceRoot root{"[owner]\nlocale=de_DE\n"};
  HMODULE module = nullptr;
};

TEST_F(LocalizedResourcesTest, GermanStringsAreFoundAtTheirOffsetWithoutFallingBackToEnglish) {
  CNibLocale locale;
  locale.Load();
  ASSERT_EQ(locale.language, static_cast<DWORD>(kLanguageGerman));
  // German IDs sit at ID + 7000, so 101 becomes 7101.
  EXPECT_EQ(locale.LocalizedId(101), 7101u);

  CNibResString charging(locale.LocalizedId(IDS_CHARGING));
  ASSERT_NE(charging.text, nullptr);
  EXPECT_EQ(std::u16string(charging.text), u"Lädt");

  CNibResString untranslated;
  // The German ID is missing, so Load fails with E_FAIL and the English text is not used in its
  // place.
  EXPECT_EQ(untranslated.Load(locale.LocalizedId(IDS_UNTRANSLATED)), E_FAIL);
  EXPECT_EQ(untranslated.text, nullptr);

  CNibResString fixed(locale.LocalizedId(IDS_FIXED));  // above 1000: never translated
  ASSERT_NE(fixed.text, nullptr);
  EXPECT_EQ(std::u16string(fixed.text), u"Never translated");

  WCHAR buffer[32] = {};
  // LoadString returns the count of characters copied, 4 for this text.
  EXPECT_EQ(CNibString::Instance()->LoadString(buffer, locale.LocalizedId(IDS_FULL), 32), 4);
  EXPECT_EQ(std::u16string(buffer), u"Voll");
}

TEST_F(LocalizedResourcesTest, ASecondLoadKeepsTheFirstText) {
  // No locale is applied here, so the plain ID gives the English text.
  CNibResString text(IDS_CHARGING);
  ASSERT_NE(text.text, nullptr);
  // A second Load on a loaded object returns S_FALSE and keeps the first text; after Free, Load
  // works again with S_OK.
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
    // The dialog exists at the German offset and at the English ID, but not at the French one.
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id)), RT_DIALOG), nullptr);
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id, kLanguageEnglish)), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(id, kLanguageFrench)), RT_DIALOG), nullptr);
  }
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(IDM_MAIN)), RT_MENU), nullptr);
  // The menu exists for German but not at the Italian offset.
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(locale.LocalizedId(IDM_MAIN, kLanguageItalian)), RT_MENU), nullptr);
}

// Every file reads its own strings: the program and a module with the
// foundation compiled in both have string 50, each with its own text, and
// neither has set a resource instance.
TEST(OwnModuleStrings, EachFileReadsItsOwnStringsNotTheProgramsOrAnothers) {
  // An empty configuration leaves the locale at its default.
  platform::testing::ScopedDeviceRoot root{""};
  std::filesystem::copy_file(OWN_STRINGS_MODULE, root.Path() / "Windows" / "OwnStrings.dll");
  // Clears any resource instance left by another test, so neither file has one set.
  CNibString::DeleteInstance();
  HMODULE module = LoadLibrary(u"\\Windows\\OwnStrings.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  // OwnString is the module's export that reads a string from the module itself; it takes the ID,
  // a buffer and its size and returns the length.
  const auto own = reinterpret_cast<int (*)(UINT, WCHAR*, int)>(GetProcAddress(module, "OwnString"));
  ASSERT_NE(own, nullptr);

  struct Case {
    UINT id;
    const char16_t* program;  // null: the program has no such string
    const char16_t* module;
  };
  const Case cases[] = {{50, u"Text of the program", u"Text of the module"}, {51, nullptr, u"Only in the module"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CNibResString fromProgram;
    if (c.program == nullptr) {
      // ID 51 exists only in the module, so reading it from the program fails with E_FAIL.
      EXPECT_EQ(fromProgram.Load(c.id), E_FAIL);
    } else {
      ASSERT_EQ(fromProgram.Load(c.id), S_OK);
      EXPECT_EQ(std::u16string(fromProgram.text), c.program);
    }
    WCHAR buffer[64] = {};
    ASSERT_GT(own(c.id, buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), c.module);
  }

  // The program's choice of resource module is its own: the module still
  // reads from itself.
  WCHAR buffer[64] = {};
  // Even with the program's own module set as the resource instance, the module still reads string
  // 50 from itself.
  ASSERT_TRUE(CNibString::Instance()->SetResourceInstance(GetModuleHandle(nullptr)));
  ASSERT_GT(own(50, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), u"Text of the module");
  CNibString::DeleteInstance();
  FreeLibrary(module);
}

}  // namespace
