#pragma once

#include "platform/Types.h"

namespace platform::cplmain {

// Ends the process processId of the device. False for no process, for the
// calling process itself, or when the system refused.
bool EndProgramProcess(DWORD processId);

}  // namespace platform::cplmain
