/*
 * Loads the Localized.dll test module and runs each template parser on one of its resources. The
 * parsed fields are checked against the values the module's resource script sets. The Templates
 * fixture installs and loads the module before each test and frees it afterwards. Its Data helper
 * returns spans that point into the loaded module, so they are valid only within the test that
 * fetched them. Translated resources sit at 7000 plus the base id. The last test cuts every
 * template short and expects each parser to refuse the cut.
 */
#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "modules/AcceleratorTable.h"
#include "modules/DialogTemplate.h"
#include "modules/IconGroup.h"
#include "modules/LocalizedIds.h"
#include "modules/MenuTemplate.h"
#include "modules/VersionInfo.h"
#include "platform/Resources.h"

namespace {

using platform::TemplateName;
using platform::testing::ModuleTest;

class Templates : public ModuleTest {
 protected:
  // Runs the base setup first, then installs the module and loads it by name, so each test gets a
  // freshly loaded module.
  void SetUp() override {
    ModuleTest::SetUp();
    Install("Localized.dll");
    module_ = MustLoad(u"Localized.dll");
  }
  // Freeing the module ends every span Data returned, so none may be kept past the test.
  void TearDown() override { FreeLibrary(module_); }

  // Returns the resource's bytes in place, without copying. A missing resource fails the current
  // test and returns an empty span, so the caller's parse gets zero bytes.
  std::span<const BYTE> Data(WORD name, LPCWSTR type) {
    const HRSRC resource = FindResource(module_, MAKEINTRESOURCE(name), type);
    EXPECT_NE(resource, nullptr) << name;
    if (resource == nullptr) return {};
    return {static_cast<const BYTE*>(LockResource(LoadResource(module_, resource))), SizeofResource(module_, resource)};
  }

  HMODULE module_ = nullptr;
};

TEST_F(Templates, DialogsCarryTheirScriptValues) {
  auto dialog = platform::ParseDialogTemplate(Data(IDD_ABOUT, RT_DIALOG));
  ASSERT_TRUE(dialog) << dialog.error().message;
  // The expected style is the raw window-style bits plus kDialogSetFont, which goes with the font
  // and point size read below.
  EXPECT_EQ(dialog->style, 0x80000000u | 0x00C00000u | 0x80u | platform::kDialogSetFont);
  EXPECT_EQ(dialog->exStyle, 0x80000000u);
  EXPECT_EQ(std::tie(dialog->x, dialog->y, dialog->cx, dialog->cy), std::make_tuple(0, 0, 140, 80));
  EXPECT_EQ(dialog->caption, u"About Vimo");
  EXPECT_EQ(dialog->font, u"Tahoma");
  EXPECT_EQ(dialog->pointSize, 8);
  // No menu was given, so the name is empty: neither an ordinal nor text.
  EXPECT_EQ(dialog->menu, TemplateName{});
  ASSERT_EQ(dialog->items.size(), 5u);

  const auto& icon = dialog->items[0];
  EXPECT_EQ(icon.id, 0x401);
  // Predefined control classes come as ordinals, 0x82 for a static and 0x80 for a button. The tab
  // control's class comes as text.
  EXPECT_EQ(icon.windowClass, (TemplateName{0x82, {}}));
  // The icon control's text is the ordinal of the icon resource, not a string.
  EXPECT_EQ(icon.text, (TemplateName{IDI_APP, {}}));
  EXPECT_EQ(icon.style, 0x40000000u | 0x10000000u | 0x3u);
  EXPECT_EQ(std::tie(icon.x, icon.y, icon.cx, icon.cy), std::make_tuple(8, 8, 21, 20));

  EXPECT_EQ(dialog->items[1].text, (TemplateName{std::nullopt, u"Vimo Version 1.0"}));
  // 0xFFFF is -1 stored in a 16-bit id.
  EXPECT_EQ(dialog->items[2].id, 0xFFFF);
  EXPECT_EQ(dialog->items[3].id, 1);
  EXPECT_EQ(dialog->items[3].windowClass, (TemplateName{0x80, {}}));
  EXPECT_EQ(dialog->items[3].style, 0x40000000u | 0x10000000u | 0x1u | 0x00010000u);
  const auto& tabs = dialog->items[4];
  EXPECT_EQ(tabs.windowClass, (TemplateName{std::nullopt, u"SysTabControl32"}));
  EXPECT_EQ(tabs.style, 0x40000000u | 0x2u) << "`not WS_VISIBLE` takes the default away";
  EXPECT_EQ(tabs.text, TemplateName{});
}

TEST_F(Templates, TranslatedDialogsAreTheirOwnTemplates) {
  // The translation is a whole separate dialog with its own item list, not a patch over the base
  // dialog.
  auto dialog = platform::ParseDialogTemplate(Data(7000 + IDD_ABOUT, RT_DIALOG));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, u"\u00dcber Vimo");
  ASSERT_EQ(dialog->items.size(), 1u);
  EXPECT_EQ(dialog->items[0].text.text, u"OK");
}

TEST_F(Templates, MenusKeepTheirTree) {
  auto menu = platform::ParseMenuTemplate(Data(IDM_MAIN, RT_MENU));
  ASSERT_TRUE(menu) << menu.error().message;
  // Nesting is kept: the third child of Tools is itself a popup holding one checked item.
  ASSERT_EQ(menu->size(), 2u);
  const auto& tools = (*menu)[0];
  EXPECT_TRUE(tools.popup);
  EXPECT_EQ(tools.text, u"&Tools");
  ASSERT_EQ(tools.children.size(), 4u);
  EXPECT_EQ(tools.children[0].id, IDM_ABOUT);
  EXPECT_EQ(tools.children[0].text, u"&About...");
  EXPECT_TRUE(tools.children[1].separator);
  EXPECT_TRUE(tools.children[2].popup);
  ASSERT_EQ(tools.children[2].children.size(), 1u);
  EXPECT_EQ(tools.children[2].children[0].flags, platform::kMenuChecked);
  EXPECT_EQ(tools.children[3].flags, platform::kMenuGrayed);
  EXPECT_EQ(tools.children[3].id, IDM_EXIT);
  EXPECT_FALSE((*menu)[1].popup);
  EXPECT_EQ((*menu)[1].id, 9);
  EXPECT_EQ((*menu)[1].flags, platform::kMenuHelp);
}

TEST_F(Templates, MenuBarsNameTheirMenuAndButtons) {
  auto bar = platform::ParseMenuBarTemplate(Data(IDR_MENUBAR, RT_MENUBAR));
  ASSERT_TRUE(bar) << bar.error().message;
  EXPECT_EQ(bar->menuId, IDM_MAIN);
  ASSERT_EQ(bar->buttons.size(), 2u);
  EXPECT_EQ(bar->buttons[0].text, u"Tools");
  // Button 0 opens popup 0 of the menu. Button 1 has popup -1 and sends IDM_DONE instead.
  EXPECT_EQ(bar->buttons[0].popup, 0);
  EXPECT_EQ(bar->buttons[1].text, u"Done");
  EXPECT_EQ(bar->buttons[1].command, IDM_DONE);
  EXPECT_EQ(bar->buttons[1].popup, -1);
  EXPECT_EQ(bar->buttons[1].flags, platform::kMenuBarButtonDisabled);

  auto german = platform::ParseMenuBarTemplate(Data(7000 + IDR_MENUBAR, RT_MENUBAR));
  ASSERT_TRUE(german);
  EXPECT_EQ(german->menuId, 7000 + IDM_MAIN) << "a translated menu bar opens the translated menu";
}

TEST_F(Templates, AcceleratorsKeepKeysFlagsAndCommands) {
  auto table = platform::ParseAcceleratorTable(Data(IDA_MAIN, RT_ACCELERATOR));
  ASSERT_TRUE(table);
  // Each entry is flags, key, command. The flag bits are the Windows ACCEL values: 0x01 virtual
  // key, 0x04 shift, 0x08 control. So the first entry is Ctrl+A and the third is the virtual key
  // 0x70 (F1).
  const std::vector<platform::AcceleratorEntry> expected{
      {0x01 | 0x08, 'A', IDM_ABOUT}, {0x01 | 0x08, 'Q', IDM_EXIT}, {0x01, 0x70, 9}, {0x04, '?', 10}};
  EXPECT_EQ(*table, expected);
}

TEST_F(Templates, VersionInformationReadsBack) {
  auto version = platform::ParseVersionInfo(Data(1, RT_VERSION));
  ASSERT_TRUE(version) << version.error().message;
  EXPECT_EQ(version->fileVersion, (std::array<WORD, 4>{1, 2, 3, 4}));
  EXPECT_EQ(version->productVersion, (std::array<WORD, 4>{1, 0, 0, 0}));
  // File type 2 is VFT_DLL. The values compare as an ordered list, so their order matters.
  EXPECT_EQ(version->fileType, 2u);
  const std::vector<std::pair<std::u16string, std::u16string>> values{{u"CompanyName", u"Quillon"},
                                                                      {u"FileDescription", u"Localized test module"}};
  EXPECT_EQ(version->values, values);
}

TEST_F(Templates, IconGroupsListTheirImages) {
  auto group = platform::ParseIconGroup(Data(IDI_APP, RT_GROUP_ICON));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 2u);
  EXPECT_EQ((*group)[0].width, 16);
  EXPECT_EQ((*group)[1].width, 32);
  for (const auto& entry : *group) {
    EXPECT_EQ(entry.bitCount, 24);
    // Each group entry's byte count must match the size of the RT_ICON resource it names.
    EXPECT_EQ(Data(entry.id, RT_ICON).size(), entry.size);
  }
}

// Every template cut short must be refused, never read past its end.
TEST_F(Templates, TruncatedTemplatesAreRefused) {
  // Each kind pairs a resource with a captureless lambda, which converts to the plain function
  // pointer. Only whether the parse succeeded matters here.
  struct Kind {
    const char* what;
    WORD name;
    LPCWSTR type;
    bool (*parses)(std::span<const BYTE>);
  };
  const Kind kinds[] = {
      {"dialog", IDD_ABOUT, RT_DIALOG, [](std::span<const BYTE> b) { return platform::ParseDialogTemplate(b).ok(); }},
      {"menu", IDM_MAIN, RT_MENU, [](std::span<const BYTE> b) { return platform::ParseMenuTemplate(b).ok(); }},
      {"menu bar", IDR_MENUBAR, RT_MENUBAR,
       [](std::span<const BYTE> b) { return platform::ParseMenuBarTemplate(b).ok(); }},
      {"accelerators", IDA_MAIN, RT_ACCELERATOR,
       [](std::span<const BYTE> b) { return platform::ParseAcceleratorTable(b).ok(); }},
      {"version", 1, RT_VERSION, [](std::span<const BYTE> b) { return platform::ParseVersionInfo(b).ok(); }},
      {"icon group", IDI_APP, RT_GROUP_ICON, [](std::span<const BYTE> b) { return platform::ParseIconGroup(b).ok(); }},
  };
  for (const Kind& kind : kinds) {
    const auto bytes = Data(kind.name, kind.type);
    // The full template must parse first; otherwise the failing cuts below would prove nothing.
    ASSERT_TRUE(kind.parses(bytes)) << kind.what;
    const std::vector<BYTE> copy(bytes.begin(), bytes.end());
    // Trailing padding of the last item is not part of the template.
    std::size_t used = copy.size();
    while (used > 0 && kind.parses(std::span(copy).first(used - 1))) --used;
    // For example, take a 20-byte template whose last 2 bytes are padding. It parses at 19 and 18
    // bytes but not at 17, so used ends at 18, and lengths 0 through 17 must all fail.
    for (std::size_t length = 0; length < used; ++length) {
      EXPECT_FALSE(kind.parses(std::span(copy).first(length))) << kind.what << " cut to " << length;
    }
  }
}

}  // namespace
