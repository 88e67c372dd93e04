/*
 * Runs install and uninstall through the package installer and reports either outcome the same
 * way. A hard error and each problem go to standard error. Exit 0 and the "installed" or "removed"
 * line come only when every file was placed; otherwise the count of files that were placed is
 * reported with a failing exit.
 */
#include "cli/InstallCommand.h"

#include <cstdio>

#include "cli/Subcommand.h"
#include "installer/PackageInstaller.h"
#include "platform/WideText.h"

namespace platform::cli {

namespace {

// The key uninstall removes when no REGISTRY_KEY argument is given.
constexpr char16_t kSuiteRegistryKey[] = u"Software\\Apps\\Quillon Voltora";

int Report(const Result<installer::InstallReport>& result, const char* done) {
  if (!result) {
    std::fprintf(stderr, "voltora-cli: %s\n", result.error().message.c_str());
    return kExitFailed;
  }
  for (const std::string& problem : result->problems) std::fprintf(stderr, "voltora-cli: %s\n", problem.c_str());
  const std::string name = Utf16ToUtf8(result->manifest.name);
  // "installed" is said only of a package that is wholly in place.
  if (!result->failures.AllPlaced()) {
    std::fprintf(stderr, "voltora-cli: %s was not %s completely (%zu files were); see the problems above\n",
                 name.c_str(), done, result->filesPlaced);
    return kExitFailed;
  }
  std::printf("%s %s: %zu files, %s\n", name.c_str(), done, result->filesPlaced,
              Utf16ToUtf8(result->manifest.installDir).c_str());
  return kExitOk;
}

}  // namespace

int RunInstall(std::span<const std::string> args) {
  if (args.size() != 1) {
    std::fputs("usage: voltora-cli install PAYLOAD_FOLDER\n", stderr);
    return kExitUsage;
  }
  return Report(installer::InstallPackage(args[0]), "installed");
}

int RunUninstall(std::span<const std::string> args) {
  if (args.size() > 1) {
    std::fputs("usage: voltora-cli uninstall [REGISTRY_KEY]\n", stderr);
    return kExitUsage;
  }
  // A key given on the command line is converted from UTF-8 to UTF-16 for the installer.
  return Report(installer::UninstallPackage(args.empty() ? std::u16string(kSuiteRegistryKey) : Utf8ToUtf16(args[0])),
                "removed");
}

}  // namespace platform::cli
