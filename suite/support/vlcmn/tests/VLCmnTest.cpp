// VLCmn.dll as a caller binds it: loaded from the suite's folder of a
// device root whose device.ini names the OS version, its export fetched by
// ordinal.
#include <gtest/gtest.h>
#include <platform/Modules.h>
#include <platform/Version.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "contracts/VLCmnContract.h"
#include "root/DeviceRoot.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace vlcmn {
namespace {

// This is the folder Install fills under the root, and LoadLibrary resolves the path against that
// root.
constexpr char16_t kInstalled[] = u"\\Program Files\\Quillon\\Voltina\\VLCmn.dll";

// The device.ini content that sets os_version in the [system] section.
std::string VersionConfig(const std::string& version) { return "[system]\nos_version = " + version + "\n"; }

void Install(const platform::testing::ScopedDeviceRoot& root) {
  const auto folder = root.Path() / "Program Files" / "Quillon" / "Voltina";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(VLCMN_LIBRARY, folder / "VLCmn.dll");
}

GetOSVersionProc Bind(HMODULE module) {
  // Fetches the export by ordinal. The result is null if the ordinal is not exported.
  return reinterpret_cast<GetOSVersionProc>(GetProcAddress(module, MAKEINTRESOURCEA(kVLCmnGetOSVersion)));
}

// Each case needs its own root and a fresh load, because the library reads the version only when
// it is loaded. The boundaries covered are build 10999 against 11000 on 3.0, and the largest minor
// number on 3.x.
TEST(VLCmnTest, ClassifiesTheVersionTheDeviceReports) {
  const struct {
    const char* version;
    PPCVERSION generation;
  } cases[] = {
      // 3.0.0 is also the record a failed query leaves.
      {"3.0.9348", kPpc30EarlyBuild},  {"3.0.11171", kPpc3},       {"3.1.0", kPpc3},
      {"4.20.1081", kPpc4AndLater},    {"5.1.195", kPpc4AndLater}, {"2.11.0", kPpcBefore3},
      {"3.0.10999", kPpc30EarlyBuild}, {"3.0.11000", kPpc3},       {"3.0.0", kPpc30EarlyBuild},
      {"0.0.0", kPpcBefore3},          {"4.0.0", kPpc4AndLater},   {"3.4294967295.0", kPpc3},
  };
  for (const auto& c : cases) {
    platform::testing::ScopedDeviceRoot root(VersionConfig(c.version).c_str());
    Install(root);
    HMODULE module = LoadLibrary(kInstalled);
    ASSERT_NE(module, nullptr) << c.version;
    const GetOSVersionProc getOsVersion = Bind(module);
    ASSERT_NE(getOsVersion, nullptr);
    EXPECT_EQ(getOsVersion(), c.generation) << c.version;
    FreeLibrary(module);
  }
}

TEST(VLCmnTest, TheDevicesDefaultVersionIsOfTheLatestGeneration) {
  // A root with no version configuration reports a default that must classify as 4 and later.
  platform::testing::ScopedDeviceRoot root;
  Install(root);
  HMODULE module = LoadLibrary(kInstalled);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Bind(module)(), kPpc4AndLater);
  FreeLibrary(module);
}

TEST(VLCmnTest, TheVersionIsReadOnceWhenTheLibraryIsLoaded) {
  platform::testing::ScopedDeviceRoot root(VersionConfig("3.0.9348").c_str());
  Install(root);
  HMODULE module = LoadLibrary(kInstalled);
  ASSERT_NE(module, nullptr);
  // The temporary stream writes and closes the file before DeviceRoot::Use re-reads the root.
  // GetVersionEx then reports 5, yet the loaded library keeps the 3.0.9348 answer it read at load
  // time.
  std::ofstream(root.Path() / "device.ini") << VersionConfig("5.1.195");
  platform::DeviceRoot::Use(root.Path());
  OSVERSIONINFO now{};
  now.dwOSVersionInfoSize = sizeof(now);
  ASSERT_TRUE(GetVersionEx(&now));
  ASSERT_EQ(now.dwMajorVersion, 5u);  // the device reports the new version
  EXPECT_EQ(Bind(module)(), kPpc30EarlyBuild);
  FreeLibrary(module);
  // Loaded again, it reads the version anew.
  module = LoadLibrary(kInstalled);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Bind(module)(), kPpc4AndLater);
  FreeLibrary(module);
}

}  // namespace
}  // namespace vlcmn
