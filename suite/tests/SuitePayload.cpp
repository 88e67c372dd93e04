/*
 * Builds a temporary payload folder once per test program by running CMake's install for the
 * device and package components, and installs that folder into a device root with the CLI. A
 * function-local static Payload does the build on the first SuitePayload call, and its destructor
 * removes the folder when the program exits. InstallSuite asks SuitePayload for the folder, then
 * runs the CLI against it. Failures travel as text: SuitePayload returns an empty path with the
 * reason, and InstallSuite returns that reason or the CLI's output.
 */
#include "SuitePayload.h"

#include <stdlib.h>

#include "registry/tests/ChildProcess.h"

namespace suite_test {
namespace {

struct Payload {
  std::filesystem::path folder;
  std::string problem;

  Payload() {
    // mkdtemp rewrites the trailing XXXXXX in place, so this must be a writable array; afterwards
    // it holds the new folder's name.
    char pattern[] = "/tmp/voltora-suite-payload-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      problem = "cannot make a payload folder";
      return;
    }
    folder = pattern;
    // Both components go into the same prefix in turn; the first failure stops the loop with
    // problem set.
    for (const char* component : {"device", "package"}) {
      auto result =
          registry_test::RunProcess(VOLTORA_CMAKE_COMMAND, {VOLTORA_CMAKE_COMMAND, "--install", VOLTORA_BINARY_DIR,
                                                            "--component", component, "--prefix", folder.string()});
      if (result.exitCode != 0) {
        problem = "cmake --install of the " + std::string(component) + " component: " + result.out + result.err;
        return;
      }
    }
  }
  ~Payload() {
    std::error_code ignored;
    // Errors go into ignored, so nothing throws from a destructor that runs at exit.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

const std::filesystem::path& SuitePayload(std::string* problem) {
  static Payload payload;
  // A static, so the returned reference outlives the call.
  static const std::filesystem::path none;
  if (!payload.problem.empty()) {
    if (problem != nullptr) *problem = payload.problem;
    return none;
  }
  return payload.folder;
}

std::string InstallSuite(const std::filesystem::path& root) {
  std::string problem;
  const auto& payload = SuitePayload(&problem);
  // An empty path is the failure sign; problem then holds the reason.
  if (payload.empty()) return problem;
  auto result = registry_test::RunProcess(VOLTORA_CLI_PROGRAM,
                                          {VOLTORA_CLI_PROGRAM, "--root", root.string(), "install", payload.string()});
  if (result.exitCode != 0) return "voltora-cli install: " + result.out + result.err;
  return {};
}

}  // namespace suite_test
