#include "shell/ProgramStarter.h"

#include <string>

#include "kernel/ProcessCreation.h"

namespace platform::shell {

Result<int> StartProgram(std::u16string_view commandLine) {
  const std::u16string line(commandLine);
  // The process is watched and reaped by the platform whether or not a
  // handle names it; the shell keeps none.
  auto process = StartProcess(nullptr, line.c_str());
  if (!process) return process.error();
  return static_cast<int>((*process)->Pid());
}

}  // namespace platform::shell
