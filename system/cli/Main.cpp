// voltora-cli: the device's command-line tools, one subcommand each.
//
//   voltora-cli [--root PATH] SUBCOMMAND [ARGS...]
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/Subcommand.h"
#include "platform/WideText.h"
#include "registry/RegistryStore.h"
#include "root/DeviceRoot.h"

namespace {

using platform::cli::Subcommands;

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: voltora-cli [--root PATH] SUBCOMMAND [ARGS...]\n"
      "\n"
      "The device root is PATH, or $VOLTORA_ROOT, or ~/.local/share/voltora/device.\n"
      "\n"
      "Subcommands:\n",
      out);
  for (const auto& subcommand : Subcommands()) {
    std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(subcommand.name.size()), subcommand.name.data(),
                 static_cast<int>(subcommand.summary.size()), subcommand.summary.data());
  }
  std::fputs("\n'voltora-cli SUBCOMMAND help' explains a subcommand.\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Every argument becomes UTF-8 text for the device, the registry or a
  // JSON request; bytes that are not UTF-8 would be replaced or refused deep
  // inside, so they are refused here, once.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!platform::IsUtf8(args[i])) {
      std::fprintf(stderr, "voltora-cli: argument %zu is not UTF-8 text; nothing was done.\n", i + 1);
      return platform::cli::kExitUsage;
    }
  }
  std::size_t first = 0;
  std::optional<std::filesystem::path> rootPath;
  if (args.size() >= 1 && args[0] == "--root") {
    if (args.size() < 2 || args[1].empty()) {
      std::fputs("voltora-cli: --root needs the path of a device root.\n", stderr);
      return platform::cli::kExitUsage;
    }
    rootPath = args[1];
    first = 2;
  }
  if (first >= args.size() || args[first] == "help" || args[first] == "--help" || args[first] == "-h") {
    PrintUsage(first >= args.size() ? stderr : stdout);
    return first >= args.size() ? platform::cli::kExitUsage : platform::cli::kExitOk;
  }
  const std::string& name = args[first];
  for (const auto& subcommand : Subcommands()) {
    if (subcommand.name != name) continue;
    const std::filesystem::path path = rootPath ? *rootPath : platform::DeviceRoot::DefaultPath();
    std::error_code ec;
    if (subcommand.root == platform::cli::RootUse::kExisting && !std::filesystem::is_directory(path, ec)) {
      std::fprintf(stderr,
                   "voltora-cli: there is no device root at %s; ./voltora run or ./voltora install makes one.\n",
                   path.c_str());
      return platform::cli::kExitFailed;
    }
    const auto root = platform::DeviceRoot::Use(path);
    // A broken device.ini does not stop the tools, but people should know.
    if (root->Problem()) {
      std::fprintf(stderr, "voltora-cli: warning: %s; the default settings are used meanwhile.\n",
                   root->Problem()->message.c_str());
    }
    const int code = subcommand.run(std::span(args).subspan(first + 1));
    std::fflush(stdout);
    // Closing the registry folds its write-ahead log into the database file.
    platform::RegistryStore::Instance().Close();
    return code;
  }
  std::fprintf(stderr, "voltora-cli: there is no subcommand \"%s\".\n\n", name.c_str());
  PrintUsage(stderr);
  return platform::cli::kExitUsage;
}
