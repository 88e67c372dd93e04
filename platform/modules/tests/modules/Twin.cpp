// Two modules built from this file share a static library; each must get
// its own copy of that library's globals.
#include "platform/Modules.h"
#include "TwinState.h"

VOLTORA_EXPORT int Bump() { return BumpSharedCounter(); }
