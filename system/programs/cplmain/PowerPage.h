#pragma once
// Power (applet 3): the main battery's level, state and the power source,
// read with GetSystemPowerStatusEx2 and refreshed every two seconds of
// device time. A battery the device's battery script plays is labelled so.

#include <string>

#include "cplmain/PageFrame.h"
#include "platform/Power.h"

namespace platform::cplmain {

inline constexpr UINT kPowerRefreshMs = 2000;

struct PowerTexts {
  std::u16string percent;  // "87%" or "Unknown"
  std::u16string state;    // "High, charging"
  std::u16string source;   // "External power"
};
PowerTexts DescribePower(const SYSTEM_POWER_STATUS_EX2& status);

const PageDescription& PowerPage();

}  // namespace platform::cplmain
