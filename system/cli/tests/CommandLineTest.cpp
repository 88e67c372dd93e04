// voltora-cli's rules for every subcommand: arguments are UTF-8, output
// files are regular files, and only installing makes a device root.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/HostFile.h"
#include "registry/tests/ChildProcess.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using registry_test::BuiltProgram;
using registry_test::ProcessResult;

// Run puts only the program name in front, so each test gives the subcommand and options such as
// --root itself.
class CommandLine : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "voltora-cli");
    return registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}});
  }
  ScopedDeviceRoot root_;
};

TEST_F(CommandLine, ArgumentsThatAreNotUtf8AreRefusedBeforeAnythingIsDone) {
  const std::vector<std::vector<std::string>> cases = {
      {"reg", "set", "HKCU\\Software\\Q", "V", "--sz", "caf\xe9"},
      {"reg", "set", "HKCU\\Software\\Q\xff", "V", "--dword", "1"},
      {"key", "\xff"},
      {"button", "App1\xc3"},
      {"launch", "\\Windows\\x.exe", "\xed\xa0\x80"},
      {"--root", "/tmp/\xff", "windows"},
  };
  // Each case carries bytes that are not UTF-8 in a different argument position, the global --root
  // option included. Every one must exit 2 with the same message.
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(result.err.find("is not UTF-8 text; nothing was done."), std::string::npos) << result.err;
  }
  // Nothing was stored in place of the bytes.
  const ProcessResult query = Run({"reg", "query", "HKCU\\Software\\Q"});
  // Exit 1 means key Q does not exist, although reg set creates a missing key whenever it runs.
  EXPECT_EQ(query.exitCode, 1) << query.out;
}

TEST_F(CommandLine, OutputGoesOnlyToANewOrRegularFile) {
  const auto folder = root_.Path() / "Temp";
  const auto secret = folder / "secret.txt";
  std::ofstream(secret) << "keep me\n";
  const auto link = folder / "link.txt";
  // The link points at secret, so writing through it would replace secret's contents.
  std::filesystem::create_symlink(secret, link);
  const auto fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto sub = folder / "sub";
  std::filesystem::create_directory(sub);
  struct Case {
    std::filesystem::path target;
    std::string what;
  } cases[] = {{link, "is a symbolic link"}, {fifo, "is a FIFO"}, {sub, "is a folder"}};
  // Each refused target exits 1, and the message names the target and what kind of thing it is.
  for (const Case& c : cases) {
    const ProcessResult result = Run({"reg", "export", "HKCU", c.target.string()});
    EXPECT_EQ(result.exitCode, 1) << c.target;
    EXPECT_NE(result.err.find(c.target.string() + " " + c.what), std::string::npos) << result.err;
  }
  // After the refusals, the link, its target's contents, the FIFO and the empty folder are all
  // unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(platform::ReadHostFile(secret).value(), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_empty(sub));

  // A regular file is replaced and a new one made; - is standard output.
  const auto plain = folder / "plain.txt";
  std::ofstream(plain) << "old";
  // plain is replaced and new.txt is created; both must then hold the HKCU section header.
  for (const auto& target : {plain, folder / "new.txt"}) {
    const ProcessResult result = Run({"reg", "export", "HKCU", target.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(platform::ReadHostFile(target).value().find("[HKEY_CURRENT_USER]"), std::string::npos);
  }
  const ProcessResult out = Run({"reg", "export", "HKCU", "-"});
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_NE(out.out.find("[HKEY_CURRENT_USER]"), std::string::npos) << out.out;
}

TEST_F(CommandLine, OnlyInstallingMakesADeviceRoot) {
  const auto missing = root_.Path() / "Temp" / "typo";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of the message
  } cases[] = {
      {{"reg", "query", "HKCU\\Software"}, 1, "there is no device root at " + missing.string()},
      {{"reg", "set", "HKCU\\Software\\Q", "V", "--dword", "1"}, 1, "there is no device root"},
      {{"reg", "frobnicate"}, 1, "there is no device root"},
      {{"windows"}, 1, "there is no device root"},
      {{"tap", "1"}, 1, "there is no device root"},
      {{"status"}, 1, "there is no device root"},
      {{"uninstall"}, 1, "there is no device root"},
      {{"nonsense"}, 2, "there is no subcommand"},
  };
  // Each case puts --root with the missing folder ahead of the subcommand.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--root", missing.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // No case may create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(missing)) << c.args[0];
  }
  // The root of $VOLTORA_ROOT follows the same rule.
  const ProcessResult result =
      registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), {"voltora-cli", "reg", "query", "HKCU"},
                                {{"VOLTORA_ROOT", missing.string()}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(missing));

  // Installing makes it, even when the payload is not there to install.
  const ProcessResult install = Run({"--root", missing.string(), "install", (missing / "no-payload").string()});
  EXPECT_EQ(install.exitCode, 1);
  EXPECT_TRUE(std::filesystem::is_directory(missing));
  EXPECT_EQ(install.out, "");
}

TEST_F(CommandLine, InstalledIsSaidOnlyOfAPackageWhollyInPlace) {
  const auto payload = root_.Path() / "Temp" / "payload";
  std::filesystem::create_directories(payload / "Program Files" / "Maker" / "App");
  std::ofstream(payload / "package.ini")
      << "[package]\nname = Test Package\ninstall_dir = \\Program Files\\Maker\\App\n"
         "registry_key = Software\\Apps\\Maker App\n";
  std::ofstream(payload / "Program Files" / "Maker" / "App" / "App.exe") << "program";
  std::ofstream(payload / "Program Files" / "Maker" / "App" / "Other.exe") << "program";
  // A folder stands where one of the files belongs, so that file cannot be placed.
  std::filesystem::create_directories(root_.Path() / "Program Files" / "Maker" / "App" / "App.exe" / "inside");
  // One file cannot be placed, so install exits 1, never says "installed", and names the package
  // as incomplete.
  ProcessResult result = Run({"install", payload.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out.find("installed"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("Test Package was not installed completely"), std::string::npos) << result.err;

  std::filesystem::remove_all(root_.Path() / "Program Files" / "Maker" / "App" / "App.exe");
  // With the blocking folder gone, the same payload installs fully and exits 0.
  result = Run({"install", payload.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Test Package installed"), std::string::npos) << result.out;
}

TEST_F(CommandLine, StatusTellsWhetherADeviceRuns) {
  // With a root but no running device, status exits 1 and says so on standard output.
  const ProcessResult result = Run({"status"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "no device is running on " + root_.Path().string() + "\n");
}

}  // namespace
