#pragma once
// The suite's package as `./voltora install` makes it: the build's `device`
// and `package` install components placed into a payload folder, which the
// CLI's `install` puts into a device root.

#include <filesystem>
#include <string>

namespace suite_test {

// The payload folder of this build, made on first use (once per test
// program) and removed at exit; empty, with the reason in *problem, when
// CMake could not install it.
const std::filesystem::path& SuitePayload(std::string* problem);

// Installs the payload into root with `voltora-cli --root ROOT install`;
// the empty string on success, else the CLI's output.
std::string InstallSuite(const std::filesystem::path& root);

// The hub program's device path in the installed suite.
inline constexpr const char* kHub = "\\Program Files\\Quillon\\Voltina\\Vimo.exe";

}  // namespace suite_test
