// cplmain.cpl as the control panel and the suite's applet listing see it:
// the library loaded from \Windows and driven through CPlApplet.
#include <gtest/gtest.h>

#include <filesystem>

#include "PageTestKit.h"
#include "applets/AppletCatalog.h"
#include "applets/AppletLibrary.h"
#include "platform/Modules.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform::cplmain::testing {
namespace {

using platform::programs::AppletCatalog;
using platform::programs::AppletError;
using platform::programs::AppletLibrary;

// Checks the built cplmain.cpl three ways. The first is through AppletLibrary, which opens it by
// device path and inquires each page. The second is through its raw CPlApplet entry, and the third
// through AppletCatalog, which builds the control panel's list. Each test relies on the fixture
// having copied the library into the device root first. kApplets holds the six pages that exist,
// with the index, shown name and identifier name that every way is checked against.
struct AppletCase {
  int index;
  const char16_t* name;
  const char16_t* idName;
};

// Indexes run from 0 to 16 with gaps; only index 16 has an identifier name, Clock, unlike its
// shown name.
constexpr AppletCase kApplets[] = {
    {3, u"Power", u"Power"}, {4, u"Memory", u"Memory"}, {6, u"Backlight", u"Backlight"},
    {8, u"Today", u"Today"}, {13, u"About", u"About"},  {16, u"Date and Time", u"Clock"},
};

class CplMainLibrary : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    const auto windows = DeviceRoot::Current()->Path() / "Windows";
    std::filesystem::create_directories(windows);
    // This copy is what makes the device path \Windows\cplmain.cpl used below resolve.
    std::filesystem::copy_file(VOLTORA_CPLMAIN, windows / "cplmain.cpl");
  }
};

TEST_F(CplMainLibrary, EveryPageAnswersItsInquiryWithNameAndIcon) {
  AppletError error{};
  auto library = AppletLibrary::Open(u"\\Windows\\cplmain.cpl", nullptr, &error);
  ASSERT_TRUE(library);
  // The count spans 0 to 16, gaps included, so only six of the seventeen indexes answer an
  // inquiry.
  EXPECT_EQ(library->Count(), 17);
  for (const AppletCase& applet : kApplets) {
    const auto* info = library->Inquire(applet.index);
    ASSERT_NE(info, nullptr) << applet.index;
    EXPECT_EQ(info->name, applet.name);
    EXPECT_NE(info->icon, nullptr) << applet.index;
    EXPECT_EQ(info->data, applet.index);
  }
}

TEST_F(CplMainLibrary, NumbersThatAreNoPageAreNotThere) {
  AppletError error{};
  auto library = AppletLibrary::Open(u"\\Windows\\cplmain.cpl", nullptr, &error);
  ASSERT_TRUE(library);
  // Every gap, and 17 one past the count, gives no info; running a gap fails too.
  for (int index : {0, 1, 2, 5, 7, 9, 12, 14, 15, 17}) EXPECT_EQ(library->Inquire(index), nullptr) << index;
  EXPECT_FALSE(library->Run(5, nullptr));
}

TEST_F(CplMainLibrary, GivesTheIdentifierNamesListsMatchIconsBy) {
  HMODULE module = LoadLibrary(u"\\Windows\\cplmain.cpl");
  ASSERT_NE(module, nullptr);
  const auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(module, "CPlApplet"));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry(nullptr, CPL_INIT, 0, 0), 1);
  for (const AppletCase& applet : kApplets) {
    WCHAR name[260] = {};
    EXPECT_EQ(entry(nullptr, CPL_IDNAME, applet.index, reinterpret_cast<LPARAM>(name)), 0);
    EXPECT_EQ(std::u16string(name), applet.idName);
  }
  WCHAR untouched[260] = {u'x', 0};
  // An index without a page must fail and leave the buffer's single x untouched.
  EXPECT_NE(entry(nullptr, CPL_IDNAME, 5, reinterpret_cast<LPARAM>(untouched)), 0);
  EXPECT_EQ(std::u16string(untouched), u"x");
  entry(nullptr, CPL_EXIT, 0, 0);
  FreeLibrary(module);
}

TEST_F(CplMainLibrary, TheControlPanelListsThePagesInTheirOrder) {
  AppletCatalog catalog = AppletCatalog::Read(nullptr);
  ASSERT_EQ(catalog.Entries().size(), std::size(kApplets));
  for (std::size_t i = 0; i < std::size(kApplets); ++i) {
    EXPECT_EQ(catalog.Entries()[i].info.name, kApplets[i].name);
    // Each entry launches as cplmain.cpl,<index>, for example cplmain.cpl,16 for Date and Time.
    EXPECT_EQ(AppletCatalog::CommandLine(catalog.Entries()[i]),
              u"cplmain.cpl," + platform::Utf8ToUtf16(std::to_string(kApplets[i].index)));
  }
}

}  // namespace
}  // namespace platform::cplmain::testing
