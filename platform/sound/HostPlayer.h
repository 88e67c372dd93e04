#pragma once
// The host program that plays a WAV file: device.ini [sound] player =
// auto (the default: paplay, else aplay, found on PATH), none, or the
// absolute path of a program that takes the file as its last argument.
// Programs are started with an argument vector, never through a shell.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

// The argument vector that plays file at volume (0xFFFF is full), or
// nothing when the device has no player.
std::optional<std::vector<std::string>> PlayerCommand(const std::filesystem::path& file, DWORD volume);

// Starts the command with its output discarded; the child's pid.
Result<pid_t> StartPlayer(const std::vector<std::string>& command);

// Waits until the child has ended without reaping it, so that its pid
// cannot be reused while another thread may still signal it.
void WaitForPlayerEnd(pid_t child);
// Reaps the ended child; "played", "stopped" or "failed: ...".
std::string ReapPlayer(pid_t child);

}  // namespace platform
