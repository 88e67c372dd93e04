/*
 * Holds the single table of voltora-cli subcommands, each with its name, a one-line summary and
 * its entry function. The table is a function-local static array, built on the first call and
 * handed out as a span. Only install is marked RootUse::kCreate; every other entry takes the
 * default kExisting.
 */
#include "cli/CardCommand.h"
#include "cli/DeviceCommands.h"
#include "cli/InstallCommand.h"
#include "cli/RegCommand.h"
#include "cli/Subcommand.h"
#include "cli/TimeCommand.h"

namespace platform::cli {

std::span<const Subcommand> Subcommands() {
  static const Subcommand kSubcommands[] = {
      {"reg", "read and change the device registry", &RunReg},
      {"tap", "tap the running device's screen at X Y", &RunTap},
      {"drag", "drag the pen from X1 Y1 to X2 Y2", &RunDrag},
      {"key", "press a key (Up, Action, A, F1, ...)", &RunKey},
      {"button", "press a hardware button (App1-App4, the pad), optionally held", &RunButton},
      {"rotate", "turn the screen a quarter", &RunRotate},
      {"power", "turn the display off or on", &RunPower},
      {"screenshot", "save the screen as a PNG file", &RunScreenshot},
      {"windows", "list the top-level windows, front to back", &RunWindows},
      {"launch", "start a program of the device by its device path", &RunLaunch},
      {"stop", "stop the running device", &RunStop},
      {"status", "say whether a device runs on the root, and where its viewer is", &RunStatus},
      {"time", "show or set the device's date and time", &RunTime},
      {"card", "list, insert or eject the storage cards of device.ini", &RunCard},
      {"install", "install a package's payload folder into the device root", &RunInstall, RootUse::kCreate},
      {"uninstall", "remove an installed package (the suite's by default)", &RunUninstall},
  };
  // The span views the static array, so it stays valid for the rest of the program.
  return kSubcommands;
}

}  // namespace platform::cli
