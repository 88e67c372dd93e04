#include "cplmain/ProgramEnder.h"

#include <signal.h>
#include <unistd.h>

namespace platform::cplmain {

bool EndProgramProcess(DWORD processId) {
  // Process ids the device reports are the host's; 0 and 1 are never a
  // program of the device, and ending this process would end the page that
  // asked.
  if (processId <= 1 || static_cast<pid_t>(processId) == getpid()) return false;
  return kill(static_cast<pid_t>(processId), SIGTERM) == 0;
}

}  // namespace platform::cplmain
