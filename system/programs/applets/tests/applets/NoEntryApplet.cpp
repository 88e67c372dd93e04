// A library named .cpl that exports no CPlApplet.
#include "platform/Modules.h"

VOLTORA_EXPORT int NotAnApplet() { return 7; }
