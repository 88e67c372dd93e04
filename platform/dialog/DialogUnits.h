#pragma once
// Dialog units, measured on the real font: the base width is the average
// width of the 52 Latin letters, rounded, and the base height the font's
// cell height. A horizontal dialog unit is a quarter of the base width, a
// vertical one an eighth of the base height.

#include "platform/Dialogs.h"

namespace platform::dialog {

SIZE MeasureBaseUnits(HFONT font);
RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits);

}  // namespace platform::dialog
