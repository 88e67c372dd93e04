#include "cplmain/ProgramEnder.h"

#include "platform/Handles.h"
#include "platform/Processes.h"

namespace platform::cplmain {

bool EndProgramProcess(DWORD processId) {
  // 0 and 1 are never a program of the device, and ending this process
  // would end the page that asked.
  if (processId <= 1 || processId == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (process == nullptr) return false;
  const BOOL ended = TerminateProcess(process, 1);
  CloseHandle(process);
  return ended != FALSE;
}

}  // namespace platform::cplmain
