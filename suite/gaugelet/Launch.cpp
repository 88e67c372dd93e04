/*
 * Starts a program with a command line and closes its process and thread handles right away. A
 * failure is reported on stderr with the last error and returns false.
 */
#include "Launch.h"

#include <platform/Errors.h>
#include <platform/Handles.h>
#include <platform/Processes.h>

#include <cstdio>

namespace gaugelet {

bool RunProgram(const std::u16string& program, const std::u16string& commandLine) {
  // CreateProcess may write into the command-line buffer, so it gets a mutable copy.
  std::u16string line = commandLine;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    std::fprintf(stderr, "Gaugelet: a program could not be started (error %u)\n",
                 static_cast<unsigned>(GetLastError()));
    return false;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

}  // namespace gaugelet
