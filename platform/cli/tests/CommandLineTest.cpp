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
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "voltora-cli");
    return registry_test::RunProcess(BuiltProgram("platform/cli/voltora-cli"), args,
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
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(result.err.find("is not UTF-8 text; nothing was done."), std::string::npos) << result.err;
  }
  // Nothing was stored in place of the bytes.
  const ProcessResult query = Run({"reg", "query", "HKCU\\Software\\Q"});
  EXPECT_EQ(query.exitCode, 1) << query.out;
}

}  // namespace
