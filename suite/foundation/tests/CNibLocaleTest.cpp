/*
 * Tests CNibLocale, which picks a language number and maps base resource IDs to localized ones.
 * The number is either stored under kKey and kValue or, when nothing is stored, taken from the
 * device's system locale. ScopedDeviceRoot gives each case a device configured with the given
 * owner locale. LocalizedName turns a localized ID into a resource name, or into null when the ID
 * no longer fits the 16 bits of a resource ID.
 */
#include "foundation/CNibLocale.h"

#include <gtest/gtest.h>
#include <platform/Modules.h>

#include <string>

#include "testsupport/ScopedDeviceRoot.h"

namespace {

// Minimal owner configuration: the locale under test and a fixed timezone.
std::string ConfigFor(const char* locale) { return std::string("[owner]\nlocale=") + locale + "\ntimezone=UTC\n"; }

TEST(CNibLocale, WithoutAStoredValueTheSystemLanguageDecides) {
  struct Case {
    const char* locale;
    DWORD language;
    UINT id101;
  };
  // German gives 7, Spanish 10, French 12, Italian 16, Catalan 3 and Chinese (Taiwan) 4; any other
  // locale gets 9, which leaves IDs unchanged.
  const Case cases[] = {
      {"de_DE", 7, 7101}, {"es_ES", 10, 10101}, {"fr_FR", 12, 12101}, {"it_IT", 16, 16101}, {"ca_ES", 3, 3101},
      {"zh_TW", 4, 4101}, {"en_US", 9, 101},    {"ja_JP", 9, 101},    {"pt_BR", 9, 101},
  };
  for (const Case& c : cases) {
    const std::string config = ConfigFor(c.locale);
    platform::testing::ScopedDeviceRoot root(config.c_str());
    CNibLocale locale;
    locale.Load();
    EXPECT_EQ(locale.language, c.language) << c.locale;
    EXPECT_EQ(locale.LocalizedId(101), c.id101) << c.locale;
    DWORD stored = 0;
    // Load reads the system language without storing it.
    EXPECT_FALSE(CNibRegistry().ReadDword(CNibLocale::kKey, CNibLocale::kValue, &stored)) << "not written back";
  }
}

TEST(CNibLocale, AStoredLanguageIsTakenAsItIs) {
  struct Case {
    DWORD stored;
    UINT id101;
  };
  // A stored value is used as it is, even outside the table: 5 maps 101 to 5101, while 300 and 9
  // leave it at 101.
  const Case cases[] = {{7, 7101}, {5, 5101}, {300, 101}, {9, 101}};
  for (const Case& c : cases) {
    platform::testing::ScopedDeviceRoot root(ConfigFor("fr_FR").c_str());
    CNibLocale writer;
    EXPECT_TRUE(writer.Save(c.stored));
    CNibLocale reader;
    reader.Load();
    EXPECT_EQ(reader.language, c.stored);
    EXPECT_EQ(reader.LocalizedId(101), c.id101) << c.stored;
  }
}

// A stored 99 is no language of the suite: its IDs pass the 16 bits of a
// resource ID, and the resource name for them is none rather than one cut
// to another resource's ID.
TEST(CNibLocale, IdsBeyondSixteenBitsNameNoResource) {
  struct Case {
    DWORD language;
    UINT base;
    UINT id;
    bool named;
  };
  // With 99 and base 101 the ID is 99101, past 65535, so there is no name; 65101 still fits, 65600
  // does not, and a base of 1001 is never shifted.
  const Case cases[] = {{99, 101, 99101, false}, {65, 101, 65101, true}, {65, 600, 65600, false},
                        {7, 103, 7103, true},    {99, 1001, 1001, true}, {300, 101, 101, true}};
  for (const Case& c : cases) {
    CNibLocale locale;
    locale.language = c.language;
    EXPECT_EQ(locale.LocalizedId(c.base), c.id) << c.language << " " << c.base;
    const LPCWSTR name = locale.LocalizedName(c.base);
    if (c.named) {
      EXPECT_EQ(name, MAKEINTRESOURCE(c.id)) << c.language << " " << c.base;
    } else {
      EXPECT_EQ(name, nullptr) << c.language << " " << c.base;
    }
  }
}

// LocalizedId adds language times 1000 to bases up to 1000: French 12 turns 1000 into 13000 and 0
// into 12000. 1001 stays as it is for any language, and language 256 leaves 101 alone.
TEST(CNibLocale, LocalizedIdRule) {
  CNibLocale locale;
  locale.language = kLanguageFrench;
  EXPECT_EQ(locale.LocalizedId(1000), 13000u);
  for (UINT lang : {3u, 4u, 7u, 9u, 10u, 12u, 16u}) {
    EXPECT_EQ(locale.LocalizedId(1001, lang), 1001u);
  }
  EXPECT_EQ(locale.LocalizedId(101, kLanguageGerman), 7101u);
  EXPECT_EQ(locale.LocalizedId(101, 256), 101u);
  EXPECT_EQ(locale.LocalizedId(0), 12000u);
}

}  // namespace
