/*
 * The command line's subcommand table: each entry holds a name, a description and a handler.
 */
#include "cli/RegCommand.h"
#include "cli/Subcommand.h"

namespace platform::cli {

std::span<const Subcommand> Subcommands() {
  static const Subcommand kSubcommands[] = {
      {"reg", "read and change the device registry", &RunReg},
  };
  return kSubcommands;
}

}  // namespace platform::cli
