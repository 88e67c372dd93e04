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

class CommandLine : public ::testing::Test {
 protected:
  // Prepends the program name as argv[0] and runs the built voltora-cli with VOLTORA_ROOT set to
  // root_'s path, so every run works on this test's device root.
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "voltora-cli");
    return registry_test::RunProcess(BuiltProgram("platform/cli/voltora-cli"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}});
  }
  ScopedDeviceRoot root_;
};

TEST_F(CommandLine, ArgumentsThatAreNotUtf8AreRefusedBeforeAnythingIsDone) {
  // Each case puts a byte sequence that is not UTF-8 into a different subcommand or argument,
  // including a sequence cut short and an encoded surrogate. The last case puts it in the --root
  // option before the subcommand.
  const std::vector<std::vector<std::string>> cases = {
      {"reg", "set", "HKCU\\Software\\Q", "V", "--sz", "caf\xe9"},
      {"reg", "set", "HKCU\\Software\\Q\xff", "V", "--dword", "1"},
      {"key", "\xff"},
      {"button", "App1\xc3"},
      {"launch", "\\Windows\\x.exe", "\xed\xa0\x80"},
      {"--root", "/tmp/\xff", "windows"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    // A refused argument gives exit code 2, which tells it apart from the exit code 1 of an
    // operation that failed.
    EXPECT_EQ(result.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(result.err.find("is not UTF-8 text; nothing was done."), std::string::npos) << result.err;
  }
  // Nothing was stored in place of the bytes.
  const ProcessResult query = Run({"reg", "query", "HKCU\\Software\\Q"});
  // Exit code 1 shows the key was not found, so the first case's set stored nothing.
  EXPECT_EQ(query.exitCode, 1) << query.out;
}

TEST_F(CommandLine, OutputGoesOnlyToANewOrRegularFile) {
  const auto folder = root_.Path() / "Temp";
  const auto secret = folder / "secret.txt";
  std::ofstream(secret) << "keep me\n";
  const auto link = folder / "link.txt";
  // The symbolic link points at a file with content, so the test can show an export neither
  // follows the link nor overwrites its target.
  std::filesystem::create_symlink(secret, link);
  const auto fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto sub = folder / "sub";
  std::filesystem::create_directory(sub);
  struct Case {
    std::filesystem::path target;
    std::string what;
  } cases[] = {{link, "is a symbolic link"}, {fifo, "is a FIFO"}, {sub, "is a folder"}};
  for (const Case& c : cases) {
    const ProcessResult result = Run({"reg", "export", "HKCU", c.target.string()});
    EXPECT_EQ(result.exitCode, 1) << c.target;
    EXPECT_NE(result.err.find(c.target.string() + " " + c.what), std::string::npos) << result.err;
  }
  // After the refusals, every target is as it was: the link is still a link, the secret keeps its
  // text, the FIFO remains, and the folder is empty.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(platform::ReadHostFile(secret).value(), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_empty(sub));

  // A regular file is replaced and a new one made; - is standard output.
  const auto plain = folder / "plain.txt";
  // The file is seeded with old content so the check below shows the export replaced it.
  std::ofstream(plain) << "old";
  for (const auto& target : {plain, folder / "new.txt"}) {
    const ProcessResult result = Run({"reg", "export", "HKCU", target.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(platform::ReadHostFile(target).value().find("[HKEY_CURRENT_USER]"), std::string::npos);
  }
  // A target of "-" sends the export to standard output instead of a file.
  const ProcessResult out = Run({"reg", "export", "HKCU", "-"});
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_NE(out.out.find("[HKEY_CURRENT_USER]"), std::string::npos) << out.out;
}

}  // namespace
