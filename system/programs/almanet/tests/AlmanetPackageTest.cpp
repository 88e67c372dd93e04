// The Almanet package installed into a device root as `./voltora install
// almanet` installs it (the build's `almanet` component and its manifest,
// through the CLI), then its window on a real device answering page
// requests posted from another process, and the package removed again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <contracts/Almanet.h>

#include <filesystem>
#include <string>

#include "device/tests/DeviceHarness.h"
#include "devicelink/ControlFile.h"
#include "devicelink/LinkConnection.h"
#include "platform/Window.h"
#include "window/DeviceBackend.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace platform {
namespace {

using device::ApiVerb;
using device::testing::DeviceHarness;
using device::testing::json;
namespace fs = std::filesystem;

constexpr const char* kProgram = "\\Program Files\\Quillon\\Almanet\\Almanet.exe";

std::function<bool(const json&)> AlmanetTitled(const std::string& title) {
  return [title](const json& windows) {
    int almanets = 0;
    bool titled = false;
    for (const json& window : windows) {
      if (window["class"] != "Almanet") continue;
      ++almanets;
      titled = window["title"] == title;
    }
    return almanets == 1 && titled;
  };
}

class AlmanetPackageTest : public ::testing::Test {
 protected:
  // The device root holds the platform library where installed programs
  // look for it, as the suite's installation leaves it.
  AlmanetPackageTest()
      : device_([](const fs::path& root) {
          fs::create_directories(root / "Windows");
          fs::copy_file(VOLTORA_PLATFORM_LIBRARY, root / "Windows" / fs::path(VOLTORA_PLATFORM_LIBRARY).filename());
        }) {}

  void SetUp() override {
    ASSERT_TRUE(device_.Started());
    char pattern[] = "/tmp/voltora-almanet-payload-XXXXXX";
    payload_ = ::mkdtemp(pattern);
    const auto built = registry_test::RunProcess(
        VOLTORA_CMAKE,
        {VOLTORA_CMAKE, "--install", VOLTORA_BINARY_DIR, "--component", "almanet", "--prefix", payload_.string()});
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  }
  void TearDown() override {
    WindowManager::Instance().UseBackend(std::make_shared<StandaloneScreen>());
    link::LinkConnection::UseForProcess(nullptr);
    std::error_code ignored;
    fs::remove_all(payload_, ignored);
  }

  // This process joins the device, as a launcher in a program would.
  void Join() {
    auto connection = link::LinkConnection::Connect(link::ControlFile::SocketIn(device_.Root() / ".run").string());
    ASSERT_TRUE(connection) << connection.error().message;
    link::LinkConnection::UseForProcess(connection.value());
    WindowManager::Instance().UseBackend(std::make_shared<DeviceBackend>(connection.value()));
  }

  DeviceHarness device_;
  fs::path payload_;
};

TEST_F(AlmanetPackageTest, InstalledItAnswersPageRequestsAndUninstalledItIsGone) {
  const auto installed = device_.Cli({"install", payload_.string()});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  const fs::path root = device_.Root();
  EXPECT_TRUE(fs::is_regular_file(root / "Windows" / "alhelp.htp"));
  EXPECT_TRUE(fs::is_regular_file(root / "Program Files" / "Quillon" / "Almanet" / "Almanet.exe"));
  EXPECT_TRUE(fs::is_regular_file(root / "Program Files" / "Quillon" / "Almanet" / "Almanet.dll"));
  const auto key = device_.Cli({"reg", "query", "HKLM\\Software\\Apps\\Quillon Almanet", "InstallDir"});
  EXPECT_EQ(key.exitCode, 0) << key.err;
  // The CLI writes strings escaped, a backslash doubled.
  EXPECT_NE(key.out.find(R"(sz:"\\Program Files\\Quillon\\Almanet")"), std::string::npos) << key.out;

  ASSERT_TRUE(device_.Call(ApiVerb::kLaunch, json{{"path", kProgram}}));
  ASSERT_TRUE(device_.WaitFor(AlmanetTitled("Weather 1"))) << device_.Windows().dump();

  Join();
  HWND almanet = FindWindow(kAlmanetWindowClass, nullptr);
  ASSERT_NE(almanet, nullptr);
  struct Request {
    WPARAM code;
    const char* page;
  };
  for (const Request r : {Request{2006, "Tech News"}, Request{3001, "Stock Page 2"}, Request{4000, "Links"},
                          Request{1001, "Weather 2"}, Request{12345, "Weather 1"}, Request{2012, "Gaming News"}}) {
    ASSERT_TRUE(PostMessage(almanet, WM_USER, r.code, 0));
    EXPECT_TRUE(device_.WaitFor(AlmanetTitled(r.page))) << r.code << ": " << device_.Windows().dump();
  }

  // A second start asks the running one for its page and ends.
  const auto again = device_.Call(ApiVerb::kLaunch, json{{"path", kProgram}, {"args", "2003"}});
  ASSERT_TRUE(again);
  EXPECT_EQ(device_.WaitForExit(again->value("pid", 0)), 0);
  EXPECT_TRUE(device_.WaitFor(AlmanetTitled("Business News"))) << device_.Windows().dump();

  const auto removed = device_.Cli({"uninstall", "Software\\Apps\\Quillon Almanet"});
  ASSERT_EQ(removed.exitCode, 0) << removed.out << removed.err;
  EXPECT_FALSE(fs::exists(root / "Windows" / "alhelp.htp")) << "the help file was the package's";
  EXPECT_FALSE(fs::exists(root / "Program Files" / "Quillon" / "Almanet"));
  EXPECT_NE(device_.Cli({"reg", "query", "HKLM\\Software\\Apps\\Quillon Almanet"}).exitCode, 0);
}

}  // namespace
}  // namespace platform
