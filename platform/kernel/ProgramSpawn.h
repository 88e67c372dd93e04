#pragma once
// The one way a program of the device becomes a Linux process, used by
// CreateProcess in a process alone and by the device's launcher: the device
// path is resolved inside the device root, the file must be an ELF program
// with its execute bit, and it is started with an argument vector, never a
// shell: argv[0] is its host path and the whole command line is argv[1]
// (absent when empty), which the program's main hands to WinMain as it is.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/Result.h"
#include "base/UniqueFd.h"

namespace platform {

// The longest command line, in UTF-16 units (the handheld's limit).
inline constexpr std::size_t kMaxCommandLine = 32767;

struct SpawnedProgram {
  pid_t pid = 0;
  UniqueFd pidfd;             // to learn of its end; invalid if the host has none
  std::u16string devicePath;  // as the file's name is spelled on disk
};

// Errors: those of HostPathOf (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_INVALID_NAME, ERROR_ACCESS_DENIED for a way out of the root),
// ERROR_BAD_EXE_FORMAT (not an ELF program), ERROR_ACCESS_DENIED (not a
// regular file, not executable), ERROR_FILENAME_EXCED_RANGE (a command line
// over kMaxCommandLine), ERROR_INVALID_PARAMETER (a NUL in the command
// line). The child starts with no signal blocked and SIGPIPE, SIGINT,
// SIGTERM and SIGCHLD at their defaults, whatever its parent set, and with
// $VOLTORA_PROGRAM_PATH naming its device path.
Result<SpawnedProgram> SpawnProgram(std::u16string_view devicePath, std::u16string_view commandLine);

}  // namespace platform
