// A module whose exports are also reached by ordinal, as the Today items'
// 240 and 241 are.
#include "platform/Modules.h"

VOLTORA_EXPORT int InitializeCustomItem() { return 240; }
VOLTORA_EXPORT int CustomItemOptionsDlgProc() { return 241; }
VOLTORA_EXPORT int DrawBatteryGauge() { return 1; }
