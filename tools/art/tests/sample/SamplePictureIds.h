#pragma once
// Resource ids of the sample picture library, shared by its resource script
// and the code that reads it: 96-dpi pictures at 1xx, their
// high-resolution variants at 2xx.

#define IDB_ARROW_STRIP 101
#define IDB_ARROW_STRIP_HI 201
#define IDP_BATTERY_ICON 102
#define IDP_BATTERY_ICON_HI 202
