// Two modules built from this file share a static library; each must get
// its own copy of that library's globals.
#include "TwinState.h"
#include "platform/Modules.h"

VOLTORA_EXPORT int Bump() { return BumpSharedCounter(); }
