#include "root/DeviceRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/HostFile.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::DeviceRoot;
using platform::testing::ScopedDeviceRoot;

TEST(DeviceRoot, AFreshRootGetsItsFoldersAndDefaults) {
  ScopedDeviceRoot scoped;
  auto root = DeviceRoot::Current();
  EXPECT_EQ(root->Path(), scoped.Path());
  EXPECT_FALSE(root->Problem().has_value());
  for (const char* folder : {"Windows", "Program Files", "My Documents", "Temp", "Windows/Start Menu"}) {
    EXPECT_TRUE(std::filesystem::is_directory(scoped.Path() / folder)) << folder;
  }
  EXPECT_TRUE(std::filesystem::exists(root->ConfigFile()));
  EXPECT_EQ(root->Config().GetInt("screen", "width", 0), 240);
  EXPECT_EQ(root->Config().GetOr("system", "os_version", ""), "4.21.1088");
  struct stat info {};
  ASSERT_EQ(::stat(root->RunDir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DeviceRoot, AnUnreadableConfigIsReportedAndKept) {
  const char* broken = "[screen]\nwidth=480\nthis line is broken\n";
  ScopedDeviceRoot scoped(broken);
  auto root = DeviceRoot::Current();
  ASSERT_TRUE(root->Problem().has_value());
  EXPECT_NE(root->Problem()->message.find("line 3"), std::string::npos) << root->Problem()->message;
  EXPECT_EQ(root->Config().GetInt("screen", "width", 0), 240);            // defaults in force
  EXPECT_EQ(platform::ReadHostFile(root->ConfigFile()).value(), broken);  // never overwritten
}

TEST(DeviceRoot, UseBumpsTheGeneration) {
  ScopedDeviceRoot first;
  const auto a = DeviceRoot::Current()->Generation();
  ScopedDeviceRoot second;
  EXPECT_GT(DeviceRoot::Current()->Generation(), a);
  EXPECT_EQ(DeviceRoot::Current()->Path(), second.Path());
}

TEST(HostFile, ReplaceIsWholeAndLeavesNoTemporaries) {
  ScopedDeviceRoot scoped;
  const auto file = scoped.Path() / "Temp" / "state.txt";
  ASSERT_TRUE(platform::ReplaceHostFile(file, "one").ok());
  ASSERT_TRUE(platform::ReplaceHostFile(file, "two").ok());
  EXPECT_EQ(platform::ReadHostFile(file).value(), "two");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(platform::ReplaceHostFile(scoped.Path() / "missing" / "x", "y").ok());
}

}  // namespace
