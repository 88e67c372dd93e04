#pragma once
// The subcommands of voltora-cli. Each lives in its own files and is listed
// once in the table of Subcommands.cpp; main finds it there by name.

#include <span>
#include <string>
#include <string_view>

namespace platform::cli {

// Exit codes every subcommand uses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the command was understood but did not succeed
inline constexpr int kExitUsage = 2;   // the command line was wrong

// Whether a subcommand may make the device root. Only installing makes one
// (`./voltora run` installs first); every other subcommand needs a root that
// is there, so a mistyped --root makes nothing and says so.
enum class RootUse { kExisting, kCreate };

struct Subcommand {
  std::string_view name;
  std::string_view summary;  // one line for the list of subcommands
  // Runs with the arguments after the subcommand's name; returns the exit code.
  int (*run)(std::span<const std::string> args);
  RootUse root = RootUse::kExisting;
};

std::span<const Subcommand> Subcommands();

}  // namespace platform::cli
