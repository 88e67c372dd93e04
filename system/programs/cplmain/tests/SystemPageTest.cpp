// The About page: the version and model the device's settings give, and
// the device's screen.
#include <gtest/gtest.h>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/SystemPage.h"

namespace platform::cplmain::testing {
namespace {

// Checks the version text two ways: DescribeVersion alone on a filled OSVERSIONINFO, and the
// page's first tab after UseConfig supplies the settings. There, os_version 5.2.1235 shows as
// major 5, minor 2 and build 1235, and the owner locale de_DE shows as its language and country
// name above the time zone.
TEST(DescribeVersion, MajorMinorAndBuild) {
  OSVERSIONINFO version{};
  version.dwMajorVersion = 5;
  version.dwMinorVersion = 1;
  version.dwBuildNumber = 2000;
  EXPECT_EQ(DescribeVersion(version), u"Version 5.1 (Build 2000)");
}

class SystemPageTest : public PageTest {};

TEST_F(SystemPageTest, GeneralShowsTheDevicesVersionModelAndOwner) {
  UseConfig("[system]\nos_version=5.2.1235\nmodel=Field Unit 7\n[owner]\nlocale=de_DE\ntimezone=Europe/Berlin\n");
  Open(SystemPage());
  EXPECT_EQ(Text(0, IDC_SYSTEM_VERSION), u"Version 5.2 (Build 1235)");
  EXPECT_EQ(Text(0, IDC_SYSTEM_MODEL), u"Field Unit 7");
  EXPECT_EQ(Text(0, IDC_SYSTEM_OWNER), u"German (Germany)\nEurope/Berlin");
  // The processor text is only checked to be non-empty.
  EXPECT_FALSE(Text(0, IDC_SYSTEM_PROCESSOR).empty());
}

TEST_F(SystemPageTest, TheSecondTabShowsTheScreen) {
  // Tab 1 is opened directly by passing its index to Open, and this test gives no config of its
  // own.
  Open(SystemPage(), 1);
  EXPECT_EQ(Text(1, IDC_DEVICE_SCREEN), u"240 \u00d7 320 at 96 dpi");
  EXPECT_FALSE(Text(1, IDC_DEVICE_NAME).empty());
}

}  // namespace
}  // namespace platform::cplmain::testing
