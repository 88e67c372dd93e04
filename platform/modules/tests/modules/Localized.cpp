// A module with resources and one export, for the resource tests.
#include "platform/Modules.h"

VOLTORA_EXPORT int LocalizedAnswer() { return 42; }
