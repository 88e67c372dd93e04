#pragma once
// The subcommands that drive a running device through its control API:
// tap, drag, key, button, rotate, power, screenshot, windows, launch, stop.
// The device is found through the control file in the root's .run folder.

#include <span>
#include <string>

namespace platform::cli {

int RunTap(std::span<const std::string> args);
int RunDrag(std::span<const std::string> args);
int RunKey(std::span<const std::string> args);
int RunButton(std::span<const std::string> args);
int RunRotate(std::span<const std::string> args);
int RunPower(std::span<const std::string> args);
int RunScreenshot(std::span<const std::string> args);
int RunWindows(std::span<const std::string> args);
int RunLaunch(std::span<const std::string> args);
int RunStop(std::span<const std::string> args);
// Exit 0 when a device runs on the root (with its process and viewer), 1
// when none does.
int RunStatus(std::span<const std::string> args);

}  // namespace platform::cli
