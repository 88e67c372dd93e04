/*
 * Tests for the device root, the shared screen rule and host file replacement. Each test builds a
 * ScopedDeviceRoot, sometimes from given device.ini text, and reads it back through
 * DeviceRoot::Current. The tests check five things. A fresh root gets its folders, its defaults
 * and a private run folder. A config that is broken or not a regular file is reported, left
 * untouched and replaced in memory by defaults. ConfiguredScreen and Screen::Current follow the
 * same rule. Installing a new root raises its generation. ReplaceHostFile swaps whole contents
 * without leaving stray files.
 */
#include "root/DeviceRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "base/HostFile.h"
#include "gdi/Screen.h"
#include "root/ScreenSetting.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::DeviceRoot;
using platform::testing::ScopedDeviceRoot;

TEST(DeviceRoot, AFreshRootGetsItsFoldersAndDefaults) {
  ScopedDeviceRoot scoped;
  auto root = DeviceRoot::Current();
  EXPECT_EQ(root->Path(), scoped.Path());
  EXPECT_FALSE(root->Problem().has_value());
  // Each folder is checked on its own, including the nested Start Menu, and its name is streamed
  // into the failure so a missing one is named.
  for (const char* folder : {"Windows", "Program Files", "My Documents", "Temp", "Windows/Start Menu"}) {
    EXPECT_TRUE(std::filesystem::is_directory(scoped.Path() / folder)) << folder;
  }
  EXPECT_TRUE(std::filesystem::exists(root->ConfigFile()));
  EXPECT_EQ(root->Config().GetInt("screen", "width", 0), 240);
  EXPECT_EQ(root->Config().GetOr("system", "os_version", ""), "4.21.1088");
  // The run folder must be private: masking st_mode with 0777 drops the file-type bits, leaving
  // only permission bits, which must be owner-only 0700.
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

TEST(DeviceRoot, AConfigThatIsNotARegularFileIsRefusedUnread) {
  // mkdtemp edits the X's in place, so the pattern must be a writable char array, not a string
  // literal.
  char pattern[] = "/tmp/voltora-root-test-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  const auto secret = root / "secret.txt";
  // This secret sits beside the config; if the config were followed as a link, its words could
  // leak into the problem message.
  std::ofstream(secret) << "hunter2 is the password\n";
  const auto config = root / "device.ini";
  // Each case turns device.ini into something other than a regular file and gives the phrase that
  // must follow the config's path in the message.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string what;
  } cases[] = {
      {"a link to a secret", [&] { std::filesystem::create_symlink(secret, config); }, "is a symbolic link"},
      {"a link to nothing", [&] { std::filesystem::create_symlink(root / "gone", config); }, "is a symbolic link"},
      {"a folder", [&] { std::filesystem::create_directory(config); }, "is a folder"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, "is a FIFO"},
  };
  for (const Case& c : cases) {
    c.make();
    // The entry's type is taken before Use so the test can prove Use neither replaced nor rewrote
    // it.
    const auto type = std::filesystem::symlink_status(config).type();
    auto used = DeviceRoot::Use(root);
    ASSERT_TRUE(used->Problem().has_value()) << c.name;
    const std::string& message = used->Problem()->message;
    EXPECT_NE(message.find(config.string() + " " + c.what), std::string::npos) << message;
    // Neither word of the secret may appear, showing the link target was never read into the
    // message.
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
    EXPECT_EQ(message.find("password"), std::string::npos) << message;
    EXPECT_EQ(used->Config().GetInt("screen", "width", 0), 240) << c.name;  // the defaults
    EXPECT_EQ(std::filesystem::symlink_status(config).type(), type) << c.name << " was replaced";
    // Each of the makers fails on an existing path, so the entry is removed before the next case
    // creates it afresh.
    std::filesystem::remove(config);
  }
  // The secret still holds its text, so nothing was written through the first link.
  EXPECT_EQ(platform::ReadHostFile(secret).value(), "hunter2 is the password\n");
  // The roots installed with Use point at this folder, so Forget runs before the folder is
  // deleted.
  DeviceRoot::Forget();
  std::filesystem::remove_all(root);
}

// The cases are: empty text gives the defaults; landscape turns 240x320 into 320x240; a square
// 240x240 lies within range; 4096 sides or dpi 480 fall back with a warning. The last case shows
// landscape still turns the fallback.
TEST(ScreenSetting, OneRuleForEveryProcess) {
  struct Case {
    const char* config;
    int width, height, dpi;
    bool warned;
  } cases[] = {
      {"", 240, 320, 96, false},
      {"[screen]\nwidth=240\nheight=320\ndpi=96\norientation=landscape\n", 320, 240, 96, false},
      {"[screen]\nwidth=480\nheight=640\ndpi=192\n", 480, 640, 192, false},
      {"[screen]\nwidth=480\nheight=800\ndpi=192\n", 480, 800, 192, false},
      {"[screen]\nwidth=240\nheight=240\ndpi=96\n", 240, 240, 96, false},
      {"[screen]\nwidth=4096\nheight=4096\ndpi=96\n", 240, 320, 96, true},
      {"[screen]\nwidth=240\nheight=320\ndpi=480\n", 240, 320, 96, true},
      {"[screen]\nwidth=-5\nheight=99999\ndpi=0\norientation=landscape\n", 320, 240, 96, true},
  };
  for (const Case& c : cases) {
    auto ini = platform::IniFile::Parse(c.config);
    // ASSERT stops here because the code below dereferences the parsed file.
    ASSERT_TRUE(ini) << c.config;
    std::string warning;
    const platform::ScreenSetting screen = platform::ConfiguredScreen(*ini, &warning);
    EXPECT_EQ(screen.width, c.width) << c.config;
    EXPECT_EQ(screen.height, c.height) << c.config;
    EXPECT_EQ(screen.dpi, c.dpi) << c.config;
    // Only whether a warning was given is checked, not its wording.
    EXPECT_EQ(!warning.empty(), c.warned) << c.config;
  }
  // A process on its own draws to the screen the device would have.
  ScopedDeviceRoot scoped("[screen]\nwidth=4096\nheight=4096\ndpi=96\n");
  // The config asks for 4096x4096, so the standalone screen must show the same 240x320 fallback.
  EXPECT_EQ(platform::Screen::Current()->Width(), 240);
  EXPECT_EQ(platform::Screen::Current()->Height(), 320);
}

// A second scoped root must become Current with its own path and a strictly greater generation.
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
  // After two replaces, Temp must hold only state.txt, so no temporary file of the replace
  // survives.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
  // A missing parent folder makes the replace fail; it does not create the folder.
  EXPECT_FALSE(platform::ReplaceHostFile(scoped.Path() / "missing" / "x", "y").ok());
}

}  // namespace
