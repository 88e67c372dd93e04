/*
 * Exports ProbeAnswer, which returns 7, for the install probe to call.
 */
#include "platform/Modules.h"

VOLTORA_EXPORT int ProbeAnswer() { return 7; }
