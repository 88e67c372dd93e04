#include "ProgramLauncher.h"

#include <platform/Processes.h>

#include <string>

BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine) {
  // CreateProcess may write into the command line on the handheld, so it
  // gets a copy of its own.
  std::u16string line = commandLine != nullptr ? std::u16string(commandLine) : std::u16string();
  PROCESS_INFORMATION started{};
  if (!CreateProcess(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
    return FALSE;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return TRUE;
}
